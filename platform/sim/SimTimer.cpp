// Timers on the simulated desktop: sim::Desktop schedules the ticks on its
// virtual clock.
#include "platform/Timer.h"
#include "platform/sim/SimDesktop.h"

namespace platform {
namespace {
sim::Desktop& D() { return sim::Desktop::Get(); }
}  // namespace

Timer::Timer(std::uint32_t intervalMs, bool enabled) : interval_(intervalMs), enabled_(enabled) {
    backendId_ = D().RegisterTimer(this);
    Restart();
}

Timer::~Timer() { D().UnregisterTimer(backendId_); }

void Timer::Restart() { D().ScheduleTimer(backendId_, enabled_, interval_); }

}  // namespace platform
