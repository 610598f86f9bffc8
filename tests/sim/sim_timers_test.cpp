// The simulated desktop's timer rules, one scenario a row: which timer fires
// when, and in which order on a tie. Each scenario builds a few timers, may
// change them at start or from inside a tick, and lists every tick as
// "name@t" in the order the run loop fired them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Timer.h"
#include "platform/sim/SimDesktop.h"

namespace {

using platform::Timer;
constexpr platform::TimerStart kRunning = platform::TimerStart::Running;
constexpr platform::TimerStart kStopped = platform::TimerStart::Stopped;

// Each handler keeps the address of this object, so it has to stay where it is once Make has run.
// The map owns the timers: erasing a name destroys its timer, which a scenario can use from inside
// a tick.
struct Timers {
    std::map<std::string, std::unique_ptr<Timer>> byName;
    std::vector<std::string> log;

    // Created in call order, with a handler that logs and then runs `then`.
    Timer& Make(const std::string& name, std::uint32_t interval, platform::TimerStart start,
                std::function<void(Timers&)> then = {}) {
        auto timer = std::make_unique<Timer>(interval, start);
        // Taken before the pointer moves into the map. The Timer itself stays at its heap address,
        // so the reference holds until its entry is erased or replaced.
        Timer& t = *timer;
        byName[name] = std::move(timer);
        t.OnTimer = [this, name, then] {
            // Logged before `then` runs, so a tick is listed even when its action disables the
            // timer or destroys another.
            log.push_back(name + "@" + std::to_string(sim::Desktop::Get().Now()));
            if (then) then(*this);
        };
        return t;
    }
    // Throws std::out_of_range for a name that was not made or has been erased.
    Timer& operator[](const std::string& name) { return *byName.at(name); }
};

struct TimerScenario {
    const char* name;
    std::function<void(Timers&)> setUp;  // at t = 0
    // Inclusive: a timer due exactly at this time still fires, such as a@60 in a run to 60.
    std::uint64_t runTo;
    std::vector<std::string> expected;
};

// Fires each handler only once.
std::function<void(Timers&)> Once(std::function<void(Timers&)> action) {
    // Shared, because copying a std::function copies what it captured. With a flag of its own,
    // each copy could run the action once more.
    auto done = std::make_shared<bool>(false);
    return [action, done](Timers& t) {
        if (*done) return;
        *done = true;
        action(t);
    };
}

std::vector<TimerScenario> Scenarios() {
    return {
        {"TiesGoToTheTimerCreatedFirst",
         [](Timers& t) {
             t.Make("a", 30, kRunning);
             t.Make("b", 20, kRunning);
             // At 60 all three are due. c was last rearmed at 30 and b at 40, yet b fires before
             // c, so creation decides and not the time of arming.
             t.Make("c", 30, kRunning);
         },
         60, {"b@20", "a@30", "c@30", "b@40", "a@60", "b@60", "c@60"}},
        {"CreationOrderWinsOverTheOrderOfEnabling",
         [](Timers& t) {
             t.Make("first", 50, kStopped);
             t.Make("second", 50, kStopped);
             t["second"].SetEnabled(true);
             t["first"].SetEnabled(true);
         },
         100, {"first@50", "second@50", "first@100", "second@100"}},
        {"NextDueIsTheFiringTimePlusTheInterval",
         [](Timers& t) { t.Make("a", 7, kRunning); }, 21, {"a@7", "a@14", "a@21"}},
        {"SameIntervalAgainChangesNothing",
         [](Timers& t) {
             t.Make("a", 10, kRunning);
             // Setting the 10 it already has at t = 5 leaves a due at 10. A restart would have
             // moved its first tick to 5 + 10 = 15.
             t.Make("poke", 5, kRunning, Once([](Timers& all) { all["a"].SetInterval(10); }));
         },
         20, {"poke@5", "a@10", "poke@10", "poke@15", "a@20", "poke@20"}},
        {"NewIntervalRestartsFromNow",
         [](Timers& t) {
             t.Make("a", 10, kRunning);
             // At 15 a has fired once and would be due at 20. The new interval counts from the
             // call, so it fires at 15 + 20 = 35 and then at 55.
             t.Make("poke", 15, kRunning, Once([](Timers& all) { all["a"].SetInterval(20); }));
         },
         55, {"a@10", "poke@15", "poke@30", "a@35", "poke@45", "a@55"}},
        {"ReenabledTimerKeepsItsCreationOrderOnTies",
         [](Timers& t) {
             t.Make("b", 20, kRunning);
             // The switch off and on happens in a's own tick at 10, which makes it due at 20
             // together with b; b was created first and still goes first.
             t.Make("a", 10, kRunning, Once([](Timers& all) {
                        all["a"].SetEnabled(false);
                        all["a"].SetEnabled(true);
                    }));
         },
         40, {"a@10", "b@20", "a@20", "a@30", "b@40", "a@40"}},
        {"DisabledTimerNeverFires",
         [](Timers& t) {
             t.Make("off", 10, kStopped);
             // Runs without Once on purpose: a second tick would show up in the log.
             t.Make("stopped", 10, kRunning, [](Timers& all) { all["stopped"].SetEnabled(false); });
         },
         100, {"stopped@10"}},
        {"ZeroIntervalNeverFires", [](Timers& t) { t.Make("zero", 0, kRunning); }, 100, {}},
        {"TimerDestroyedByATieFiredFirstDoesNotFire",
         [](Timers& t) {
             // Both are due at 10 and killer goes first. Its second tick erases a name that is
             // already gone, which std::map accepts without effect.
             t.Make("killer", 10, kRunning, [](Timers& all) { all.byName.erase("victim"); });
             t.Make("victim", 10, kRunning);
         },
         20, {"killer@10", "killer@20"}},
        {"TimerEnabledInATickIsDueFromThatTick",
         [](Timers& t) {
             t.Make("late", 10, kStopped);
             // Counted from the tick at 25, late is due at 35 and 45; its next time, 55, lies
             // beyond the run.
             t.Make("starter", 25, kRunning, Once([](Timers& all) { all["late"].SetEnabled(true); }));
         },
         50, {"starter@25", "late@35", "late@45", "starter@50"}},
    };
}

class SimTimers : public testing::TestWithParam<TimerScenario> {
protected:
    // All tests share the one desktop, so the clock goes back to 0 here and nothing from an
    // earlier test is left. The scenario's own timers are locals of the test body and are gone
    // before TearDown resets again.
    void SetUp() override { sim::Desktop::Get().Reset(); }
    void TearDown() override { sim::Desktop::Get().Reset(); }
};

TEST_P(SimTimers, FireAsScheduled) {
    const TimerScenario& scenario = GetParam();
    Timers timers;
    scenario.setUp(timers);
    sim::Desktop::Get().RunUntil(scenario.runTo);
    EXPECT_EQ(timers.log, scenario.expected);
    // The clock ends at runTo even when no timer fires, as in the scenario with interval 0.
    EXPECT_EQ(sim::Desktop::Get().Now(), scenario.runTo);
}

// The scenario name becomes part of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rules, SimTimers, testing::ValuesIn(Scenarios()),
                         [](const auto& info) { return std::string(info.param.name); });

// Scripted input due at the same moment as a timer comes first; a later
// run picks up where the last one stopped.
TEST(SimTimersAndInput, InputAtATimersMomentComesFirstAndRunsResume) {
    sim::Desktop& desktop = sim::Desktop::Get();
    desktop.Reset();
    std::vector<std::string> log;
    Timer timer(10, kRunning);
    timer.OnTimer = [&] {
        log.push_back("tick@" + std::to_string(desktop.Now()) + " at x=" + std::to_string(desktop.pointer().x));
    };
    // Due together with the second tick. The x logged at 20 tells the order: 7 if the move came
    // first, 512 if the tick did.
    desktop.ScriptPointerMove(20, {7, 7});
    // Stops between two ticks; the timer stays due at 20 and must not restart from 15.
    desktop.RunUntil(15);
    desktop.RunUntil(20);
    EXPECT_EQ(log, (std::vector<std::string>{"tick@10 at x=512", "tick@20 at x=7"}));
    desktop.Reset();
}

}  // namespace
