// Timers on Win32: thread timers (SetTimer without a window) whose ticks the
// UI thread's message loop dispatches to one timer procedure. The procedure
// finds the timer through a process-wide table of the live ones, so a tick
// still queued for a timer that was killed or destroyed finds nothing and is
// dropped: nothing ever fires into a dead object.
#include <unordered_map>

#include "platform/Timer.h"
#include "platform/win32/Win32Handles.h"

namespace platform {
namespace {

// Timer ids are only unique per thread; every timer lives on the UI thread.
std::unordered_map<UINT_PTR, Timer*>& LiveTimers() {
    static std::unordered_map<UINT_PTR, Timer*> timers;
    return timers;
}

void CALLBACK TimerTick(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = LiveTimers().find(id);
    if (found == LiveTimers().end()) return;
    // The handler may destroy timers, this one included: nothing of the
    // table is touched after it.
    found->second->Fire();
}

void Kill(std::uintptr_t& id) {
    if (id == 0) return;
    KillTimer(nullptr, id);
    LiveTimers().erase(id);
    id = 0;
}

}  // namespace

Timer::Timer(std::uint32_t intervalMs, TimerStart start)
    : interval_(intervalMs), enabled_(start == TimerStart::Running) { Restart(); }

Timer::~Timer() { Kill(backendId_); }

void Timer::Restart() {
    Kill(backendId_);
    // An interval of 0 stops the timer; SetTimer would make it the minimum.
    if (!enabled_ || interval_ == 0) return;
    backendId_ = SetTimer(nullptr, 0, interval_, TimerTick);
    if (backendId_ != 0) LiveTimers()[backendId_] = this;
}

}  // namespace platform
