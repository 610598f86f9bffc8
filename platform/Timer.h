// The timer component: an interval in milliseconds, an enabled state and a
// tick handler. A timer belongs to its form and dies with it: destroying the
// timer cancels every tick still pending.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// Whether a new timer runs from its creation or waits to be enabled.
enum class TimerStart { Running, Stopped };

class Timer {
public:
    // A new timer has the given interval; OnTimer is set later.
    explicit Timer(std::uint32_t intervalMs = 1000, TimerStart start = TimerStart::Running);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    std::uint32_t Interval() const { return interval_; }
    bool Enabled() const { return enabled_; }

    // Setting the value it already has changes nothing; a new value restarts
    // the period from now.
    void SetInterval(std::uint32_t ms);
    void SetEnabled(bool enabled);

    std::function<void()> OnTimer;

    // Called by the backend when the period has elapsed.
    void Fire() {
        if (OnTimer) OnTimer();
    }

private:
    void Restart();

    std::uint32_t interval_;
    bool enabled_;
    std::uintptr_t backendId_ = 0;
};

}  // namespace platform
