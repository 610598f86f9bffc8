// The desktop-change watch on the simulated desktop: recorded in
// sim::Desktop, which posts the message when a test or a script changes the
// desktop.
#include "platform/DesktopChanges.h"
#include "platform/sim/SimDesktop.h"

namespace platform {

void WatchDesktopChanges(WindowHandle target, std::uint32_t message) {
    sim::Desktop::Get().desktopChangeWatchTarget = target;
    sim::Desktop::Get().desktopChangeWatchMessage = message;
}

void StopWatchingDesktopChanges() {
    sim::Desktop::Get().desktopChangeWatchTarget = 0;
    sim::Desktop::Get().desktopChangeWatchMessage = 0;
}

}  // namespace platform
