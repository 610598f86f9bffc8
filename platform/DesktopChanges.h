// Changes of the desktop under the effects that can leave an effect window
// stuck or a hook dead: the display mode or the monitors changed, a
// monitor's scale changed, the work area changed, the session was unlocked,
// the machine woke from sleep. The platform turns all of them into one
// message to the program; which one it was does not matter to it.
#pragma once
#include <cstdint>

#include "platform/Types.h"

namespace platform {

// Posts `message` (wParam and lParam 0) to `target` after such a change;
// a burst of changes that arrives together gives one message. One watch
// per process; a second call moves it to the new target. Runs on the
// calling (UI) thread.
void WatchDesktopChanges(WindowHandle target, std::uint32_t message);
void StopWatchingDesktopChanges();

}  // namespace platform
