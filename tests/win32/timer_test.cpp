// Timers on the real message loop: a running timer ticks into OnTimer; a
// disabled, zero-interval or destroyed one never does. "Never" is judged
// against a slower sentinel timer: by its first tick the timer under test
// would have ticked many times over.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/Timer.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

using platform::Timer;

constexpr std::uint32_t kFastMs = 10;
// Twenty times the fast interval, so a fast timer that was wrongly running would have had about
// twenty chances to tick.
constexpr std::uint32_t kSentinelMs = 200;
constexpr platform::TimerStart kRunning = platform::TimerStart::Running;
constexpr platform::TimerStart kStopped = platform::TimerStart::Stopped;

struct TimerCase {
    const char* name;
    std::uint32_t interval;
    platform::TimerStart start;
    // Applied after construction; nullptr makes an empty function, which the test skips.
    std::function<void(Timer&)> change;
    bool ticks;
};

class TimerTicks : public testing::TestWithParam<TimerCase> {};

TEST_P(TimerTicks, OnlyARunningTimerTicks) {
    const TimerCase& c = GetParam();
    // Declared before the timer, so it outlives the callback that refers to it.
    int ticks = 0;
    Timer timer(c.interval, c.start);
    timer.OnTimer = [&] { ++ticks; };
    if (c.change) c.change(timer);

    if (c.ticks) {
        EXPECT_TRUE(nuxotest::PumpUntil([&] { return ticks > 0; }));
    } else {
        bool sentinelTicked = false;
        Timer sentinel(kSentinelMs, kRunning);
        sentinel.OnTimer = [&] { sentinelTicked = true; };
        // An assertion, because a tick count of zero proves nothing unless the loop really ran
        // until the sentinel fired.
        ASSERT_TRUE(nuxotest::PumpUntil([&] { return sentinelTicked; }));
        EXPECT_EQ(ticks, 0);
    }
}

// The last argument turns each name into part of the test's name, so names must be unique and use
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    States, TimerTicks,
    testing::Values(TimerCase{"Running", kFastMs, kRunning, nullptr, true},
                    TimerCase{"CreatedDisabled", kFastMs, kStopped, nullptr, false},
                    TimerCase{"ZeroInterval", 0, kRunning, nullptr, false},
                    TimerCase{"SwitchedOff", kFastMs, kRunning, [](Timer& t) { t.SetEnabled(false); }, false},
                    TimerCase{"SwitchedOn", kFastMs, kStopped, [](Timer& t) { t.SetEnabled(true); }, true},
                    TimerCase{"IntervalToZero", kFastMs, kRunning, [](Timer& t) { t.SetInterval(0); }, false},
                    TimerCase{"IntervalFromZero", 0, kRunning, [](Timer& t) { t.SetInterval(kFastMs); }, true},
                    TimerCase{"SameStateAgain", kFastMs, kRunning,
                              [](Timer& t) {
                                  // Setting the values the timer already has must not stop it.
                                  t.SetEnabled(true);
                                  t.SetInterval(kFastMs);
                              },
                              true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimerLifetime, ADestroyedTimerNeverTicks) {
    int ticks = 0;
    // At 1 ms the tick is long due after the 30 ms sleep, yet no messages are pumped in that time,
    // so the callback hasn't run when the timer is destroyed.
    auto timer = std::make_unique<Timer>(1, kRunning);
    timer->OnTimer = [&] { ++ticks; };
    // Let its first tick fall due before it goes.
    Sleep(30);
    timer.reset();

    bool sentinelTicked = false;
    Timer sentinel(kSentinelMs, kRunning);
    sentinel.OnTimer = [&] { sentinelTicked = true; };
    // Pumping starts only now, so a tick left over from the destroyed timer would have its chance
    // to arrive before the count is checked.
    ASSERT_TRUE(nuxotest::PumpUntil([&] { return sentinelTicked; }));
    EXPECT_EQ(ticks, 0);
}

}  // namespace
