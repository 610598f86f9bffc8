// The monitors of the desktop, in physical pixels: each one's full
// rectangle (its origin may be negative, left of or above the primary), its
// work area and its DPI. Where the effects speak of "the screen" they mean
// the monitor that holds a point; an image is drawn at that monitor's scale.
//
// Nothing here is cached: every call asks the system (or the simulated
// desktop) afresh, so a display or DPI change is seen by the next call.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Types.h"

namespace platform {

// The DPI at which an image is drawn at its own size.
inline constexpr std::int32_t kStandardDpi = 96;

struct Monitor {
    ScreenRect bounds;    // the full rectangle
    ScreenRect workArea;  // without the taskbar and docked bars
    std::int32_t dpi = kStandardDpi;
    friend bool operator==(const Monitor&, const Monitor&) = default;
};

// Every monitor, the primary first. Never empty: a system that reports none
// gets one of the primary screen's size at the origin.
std::vector<Monitor> Monitors();

// The monitor that holds `p`; the nearest one when p lies outside all.
Monitor MonitorAt(Point p);

// Whether `p` lies in `r` (right and bottom edges excluded).
bool Holds(const ScreenRect& r, Point p);

// The monitor that holds most of `rect`; the nearest one when it touches none.
Monitor MonitorOfRect(const ScreenRect& rect);

// A monitor's scale in percent of the standard DPI (rounded): 100 at 96 DPI,
// 150 at 144, 200 at 192. At least 1.
std::int32_t ScalePercent(std::int32_t dpi);

// A number of the program's 96-DPI layout tables (a position, a size, a
// font height) in pixels at `dpi`: v x dpi / 96, rounded to the nearest
// whole pixel with halves away from zero, as the system's MulDiv rounds. The
// one place where a layout meets a scale: the forms, their controls and
// their fonts all go through it.
std::int32_t ScaleToDpi(std::int32_t v, std::int32_t dpi);
Size ScaleToDpi(Size size, std::int32_t dpi);

// A rectangle of `size` centred in `area`; one larger than the area keeps
// its top-left corner inside it (a dialog's title bar stays in reach).
ScreenRect CentredIn(const ScreenRect& area, Size size);

// Makes the process count in physical pixels on every monitor (per-monitor
// DPI awareness) when its manifest has not done so already. Call before the
// first window is created; later calls, and a system without the setting,
// change nothing.
void UsePhysicalPixels();

// The choice of the functions above over a given list, for the backends
// that keep their own (the simulated desktop) and for tests. The first
// monitor wins a tie; an empty list gives a 96-DPI monitor of size 0.
Monitor PickMonitorAt(const std::vector<Monitor>& monitors, Point p);
Monitor PickMonitorOfRect(const std::vector<Monitor>& monitors, const ScreenRect& rect);

}  // namespace platform
