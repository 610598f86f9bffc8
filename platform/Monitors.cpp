#include "platform/Monitors.h"

#include <algorithm>
#include <limits>

namespace platform {
namespace {

// How far p lies outside r along one axis (0 inside), in int64 so that no
// distance between int32 coordinates overflows.
std::int64_t AxisGap(std::int64_t v, std::int64_t low, std::int64_t high) {
    if (v < low) return low - v;
    // Counted from the last coordinate inside: 1920 against [0, 1920) gives 1.
    if (v >= high) return v - (high - 1);
    return 0;
}

std::int64_t SquaredDistance(const ScreenRect& r, Point p) {
    const std::int64_t dx = AxisGap(p.x, r.left, r.right);
    const std::int64_t dy = AxisGap(p.y, r.top, r.bottom);
    return dx * dx + dy * dy;
}

std::int64_t Overlap(const ScreenRect& a, const ScreenRect& b) {
    const std::int64_t w = std::int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
    const std::int64_t h = std::int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
    // Rectangles apart in both directions give two negative spans, whose product alone would pass
    // for an area.
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

// Right and bottom are exclusive, so adjoining monitors never both hold a point on their shared
// edge.
bool Holds(const ScreenRect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

std::int32_t ScalePercent(std::int32_t dpi) {
    const std::int64_t percent = (std::int64_t{dpi} * 100 + kStandardDpi / 2) / kStandardDpi;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(percent, 1, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t ScaleToDpi(std::int32_t v, std::int32_t dpi) {
    const std::int64_t product = std::int64_t{v} * dpi;
    const std::int64_t half = kStandardDpi / 2;
    const std::int64_t scaled = (product < 0 ? product - half : product + half) / kStandardDpi;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(scaled, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

Size ScaleToDpi(Size size, std::int32_t dpi) { return {ScaleToDpi(size.width, dpi), ScaleToDpi(size.height, dpi)}; }

ScreenRect CentredIn(const ScreenRect& area, Size size) {
    const auto place = [](std::int32_t low, std::int32_t high, std::int32_t extent) {
        const std::int64_t start = (std::int64_t{low} + high - extent) / 2;
        return static_cast<std::int32_t>(std::max<std::int64_t>(start, low));
    };
    const std::int32_t left = place(area.left, area.right, size.width);
    const std::int32_t top = place(area.top, area.bottom, size.height);
    return {left, top, left + size.width, top + size.height};
}

Monitor PickMonitorAt(const std::vector<Monitor>& monitors, Point p) {
    const Monitor* best = nullptr;
    std::int64_t bestDistance = 0;
    for (const Monitor& m : monitors) {
        if (Holds(m.bounds, p)) return m;
        const std::int64_t d = SquaredDistance(m.bounds, p);
        // Strict, so the earlier monitor in the list wins a tie.
        if (!best || d < bestDistance) {
            best = &m;
            bestDistance = d;
        }
    }
    return best ? *best : Monitor{};
}

Monitor PickMonitorOfRect(const std::vector<Monitor>& monitors, const ScreenRect& rect) {
    const Monitor* best = nullptr;
    std::int64_t bestOverlap = 0;
    for (const Monitor& m : monitors) {
        const std::int64_t overlap = Overlap(m.bounds, rect);
        // An empty rectangle, or one that only touches an edge, overlaps by 0 and picks nothing
        // here.
        if (overlap > bestOverlap) {
            best = &m;
            bestOverlap = overlap;
        }
    }
    if (best) return *best;
    // Touching none: the monitor nearest the rectangle's centre.
    const Point centre{static_cast<std::int32_t>((std::int64_t{rect.left} + rect.right) / 2),
                       static_cast<std::int32_t>((std::int64_t{rect.top} + rect.bottom) / 2)};
    return PickMonitorAt(monitors, centre);
}

}  // namespace platform
