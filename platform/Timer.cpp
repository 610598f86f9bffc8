// What the timer component does the same on every platform: setting the
// value it already has changes nothing; a new value restarts the period.
// The backends schedule the ticks in Restart.
#include "platform/Timer.h"

namespace platform {

void Timer::SetInterval(std::uint32_t ms) {
    if (ms == interval_) return;
    interval_ = ms;
    Restart();
}

void Timer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Restart();
}

}  // namespace platform
