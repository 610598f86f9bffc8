// Windows' battery saver (energy saver): whether it is on, and word of each
// change. The controller falls quiet while it is on, if the user asks for
// that; nothing here decides anything.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/Types.h"

namespace platform {

// From its creation to its destruction, knows whether battery saver is on
// and posts `message` (wParam and lParam 0) to `target` each time the
// system reports a change. Made, run and destroyed on the UI thread.
class BatterySaverWatch {
public:
    BatterySaverWatch(WindowHandle target, std::uint32_t message);
    ~BatterySaverWatch();
    BatterySaverWatch(const BatterySaverWatch&) = delete;
    BatterySaverWatch& operator=(const BatterySaverWatch&) = delete;

    // As the system last reported it (at creation, the system's state then).
    bool On() const;

    struct Listener;  // the backend's

private:
    std::unique_ptr<Listener> listener_;
};

}  // namespace platform
