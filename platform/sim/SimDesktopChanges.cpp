// The desktop-change watch on the simulated desktop: recorded in
// sim::Desktop, which posts the message when a test or a script changes the
// desktop.
#include "platform/DesktopChanges.h"
#include "platform/sim/SimDesktop.h"

namespace platform {

struct DesktopChangeWatch::Listener {};

DesktopChangeWatch::DesktopChangeWatch(WindowHandle target, std::uint32_t message) {
    sim::Desktop::Get().desktopChangeWatch = {target, message};
}

DesktopChangeWatch::~DesktopChangeWatch() { sim::Desktop::Get().desktopChangeWatch = {}; }

}  // namespace platform
