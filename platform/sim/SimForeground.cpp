// The window in front, the full-screen state, the animation setting and the
// capture flag on the simulated desktop: read from, and recorded in,
// sim::Desktop.
#include "platform/Foreground.h"
#include "platform/Monitors.h"
#include "platform/sim/SimDesktop.h"

namespace platform {
namespace {

sim::Desktop& D() { return sim::Desktop::Get(); }

}  // namespace

ForegroundWindow QueryForegroundWindow() {
    ForegroundWindow front = D().inFront;
    front.monitor = MonitorOfRect(front.bounds).bounds;
    return front;
}

bool SystemInFullScreenState() { return D().systemFullScreen; }

bool ClientAreaAnimationsOn() { return D().animationsOn; }

bool CanHideFromCapture(std::string* reason) {
    if (D().captureHidingSupported) return true;
    if (reason) *reason = "Needs Windows 10 version 2004 or later";
    return false;
}

void SetHiddenFromCapture(WindowHandle window, bool hidden) {
    if (!D().captureHidingSupported) return;
    if (sim::WindowRecord* w = D().Find(window)) w->hiddenFromCapture = hidden;
}

struct ForegroundWatch::Listener {};

ForegroundWatch::ForegroundWatch(WindowHandle target, std::uint32_t message) { D().foregroundWatch = {target, message}; }

ForegroundWatch::~ForegroundWatch() { D().foregroundWatch = {}; }

}  // namespace platform
