// Changes of the desktop under the effects that can leave an effect window
// stuck or a hook dead: the display mode or the monitors changed, a
// monitor's scale changed, the work area changed, the session was unlocked,
// the machine woke from sleep. The platform turns all of them into one
// message to the program; which one it was does not matter to it.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/Types.h"

namespace platform {

// From its creation to its destruction, posts `message` (wParam and lParam
// 0) to `target` after such a change. A burst of changes that comes before
// the watch has posted gives one message. Made, run and destroyed on the UI
// thread.
class DesktopChangeWatch {
public:
    DesktopChangeWatch(WindowHandle target, std::uint32_t message);
    ~DesktopChangeWatch();
    DesktopChangeWatch(const DesktopChangeWatch&) = delete;
    DesktopChangeWatch& operator=(const DesktopChangeWatch&) = delete;

    struct Listener;  // the backend's

private:
    std::unique_ptr<Listener> listener_;
};

}  // namespace platform
