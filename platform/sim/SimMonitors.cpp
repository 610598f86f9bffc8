// The monitors of the simulated desktop: the list sim::Desktop keeps, which
// tests set; one 96-DPI monitor equal to the screen unless they do.
#include "platform/Monitors.h"
#include "platform/sim/SimDesktop.h"

namespace platform {
namespace {
sim::Desktop& D() { return sim::Desktop::Get(); }
}  // namespace

std::vector<Monitor> Monitors() {
    if (!D().monitors.empty()) return D().monitors;
    const ScreenRect whole{0, 0, D().screen().width, D().screen().height};
    return {{whole, whole, kStandardDpi}};
}

Monitor MonitorAt(Point p) { return PickMonitorAt(Monitors(), p); }

Monitor MonitorOfRect(const ScreenRect& rect) { return PickMonitorOfRect(Monitors(), rect); }

void UsePhysicalPixels() { D().physicalPixels = true; }

}  // namespace platform
