// Effects that never stay stuck or dead, on the simulated desktop: after a
// change of the desktop the controller starts afresh (windows, category,
// hook), and while the effects are on a watchdog re-installs a hook that
// went deaf. Both only while the effects are on.
#include <gtest/gtest.h>

#include <set>

#include "app/Messages.h"
#include "controller/HookWatch.h"
#include "controller/MessageForm.h"
#include "tests/sim/SimFixture.h"
#include "tests/support/ControllerView.h"

namespace {

using platform::Point;
using Controller = controller::TMessageF;

class RecoveryTest : public testsupport::SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        WriteFile("Category.ini",
                  "[General]\r\nCount=1\r\nName0=Ring\r\n"
                  "[Ring]\r\nState=1\r\nCursorType=3\r\nCursorSubType=5\r\n");
        testsupport::WriteOneColourPng(file("Cursor/Img/a.png"), 4, 4, {200, 200, 200, 200});
    }

    // The program with a ring of three standing windows.
    void Start() {
        // The globals are set after the program has started and before ReloadCursor, which acts on
        // them. The ASSERT at the end leaves only this helper: a test goes on after it fails.
        StartProgram();
        *app::g_sl_SelectCursor = {app::s_ExePath + "Cursor\\Img\\a.png"};
        app::g_s_MovingMethodName = "Ring";
        app::g_i_ParaArray = {3, 100, 20, 10};
        app::ReloadCursor();
        ASSERT_EQ(Live().size(), 3u);
    }

    // Valid only once StartProgram has created the controller.
    Controller& C() { return *app::MessageF; }

    // A set of handles, so that two moments can be compared by identity and not just by number.
    std::set<platform::WindowHandle> Live() {
        std::set<platform::WindowHandle> handles;
        for (const auto& w : testsupport::ControllerView().LiveWindows()) handles.insert(w->Handle());
        return handles;
    }

    void RunFor(std::uint64_t ms) { desktop().RunUntil(desktop().Now() + ms); }
    // Runs the clock by the one millisecond to the scripted move, so a working hook has reported
    // it on return.
    void Move(Point p) {
        desktop().ScriptPointerMove(desktop().Now() + 1, p);
        RunFor(1);
    }
};

// ---------------------------------------------------------------- desktop changes

TEST_F(RecoveryTest, ADesktopChangeClearsTheWindowsReinstallsTheHookAndAppliesTheCategoryAgain) {
    Start();
    Move({100, 100});
    const std::set<platform::WindowHandle> before = Live();
    // A copy, not a reference: the counters go on in the desktop's record and are compared with
    // this moment.
    const sim::HookLibraryRecord hookBefore = desktop().hook;
    // The pointer is elsewhere now, unreported: the new hook reads it.
    desktop().SetPointer({700, 500});

    desktop().ScriptDesktopChange(desktop().Now() + 1);
    RunFor(1);

    for (platform::WindowHandle old : before) EXPECT_EQ(desktop().Find(old), nullptr) << "a window stayed";
    const std::set<platform::WindowHandle> after = Live();
    ASSERT_EQ(after.size(), 3u);
    for (platform::WindowHandle w : after) {
        EXPECT_EQ(before.count(w), 0u) << "the same window again";
        EXPECT_TRUE(desktop().Find(w)->visible);
    }
    // Exactly one disable and one enable: the hook is bound again, neither stacked on the old one
    // nor taken off and left.
    EXPECT_EQ(desktop().hook.disableCalls, hookBefore.disableCalls + 1);
    EXPECT_EQ(desktop().hook.enableCalls, hookBefore.enableCalls + 1);
    EXPECT_EQ(desktop().hook.loads, hookBefore.loads) << "the library stays loaded";
    EXPECT_TRUE(testsupport::ControllerView().HookActive());
    EXPECT_EQ(app::g_pt_MousePos, (Point{700, 500}));
    // A move after the restart shows that the new hook reports, beyond having read the position
    // once.
    Move({710, 505});
    EXPECT_EQ(app::g_pt_MousePos, (Point{710, 505}));
}

TEST_F(RecoveryTest, AfterAScaleChangeTheNewWindowsAreDrawnAtTheNewScale) {
    Start();
    for (platform::WindowHandle w : Live()) EXPECT_EQ(desktop().Find(w)->pictureSize, (platform::Size{4, 4}));
    // Changing the number alone redraws nothing; ChangeDesktop below is what tells the controller.
    // 192 dpi is twice the usual 96, so the 4 by 4 image is drawn at 8 by 8.
    desktop().monitors.front().dpi = 192;
    desktop().ChangeDesktop();
    desktop().DrainQueue();
    ASSERT_EQ(Live().size(), 3u);
    for (platform::WindowHandle w : Live()) EXPECT_EQ(desktop().Find(w)->pictureSize, (platform::Size{8, 8}));
}

TEST_F(RecoveryTest, ADesktopChangeBringsADeafHookBack) {
    Start();
    desktop().hook.deaf = true;
    Move({100, 100});
    // Makes sure the hook really was deaf. Otherwise the last expectation would hold without any
    // recovery.
    ASSERT_NE(app::g_pt_MousePos, (Point{100, 100}));
    // Only a few milliseconds pass in this test, far less than the watchdog's interval, so the
    // desktop change alone must bring the hook back.
    desktop().ChangeDesktop();
    desktop().DrainQueue();
    Move({120, 130});
    EXPECT_EQ(app::g_pt_MousePos, (Point{120, 130}));
}

TEST_F(RecoveryTest, WithTheEffectsOffADesktopChangeChangesNothing) {
    Start();
    app::DisableCursor();
    // Taken after DisableCursor, so that call's own work on the hook is not counted.
    const sim::HookLibraryRecord hookBefore = desktop().hook;
    desktop().ChangeDesktop();
    desktop().DrainQueue();
    EXPECT_TRUE(Live().empty());
    EXPECT_FALSE(testsupport::ControllerView().HookActive());
    EXPECT_EQ(desktop().hook.enableCalls, hookBefore.enableCalls);
    // Switched on again, everything is there as usual.
    app::EnableCursor();
    EXPECT_EQ(Live().size(), 3u);
    EXPECT_TRUE(testsupport::ControllerView().HookActive());
}

TEST_F(RecoveryTest, TheWatchEndsWithTheController) {
    Start();
    // Both watches name the controller's window as the target. They must end with it, or later
    // notices would go to a window that no longer exists; a target of 0 means that nobody is
    // listening.
    ASSERT_EQ(desktop().desktopChangeWatch.target, C().Handle());
    ASSERT_EQ(desktop().desktopChangeWatch.message, app::WM_DESKTOP_CHANGED);
    ASSERT_EQ(desktop().foregroundWatch.target, C().Handle());
    StopProgram();
    EXPECT_EQ(desktop().desktopChangeWatch.target, 0u);
    EXPECT_EQ(desktop().foregroundWatch.target, 0u);
}

// Each start afresh re-installs the hook once: the count of enables tells
// how many messages the controller took.
TEST_F(RecoveryTest, ABurstOfChangesBeforeTheMessageIsTakenStartsAfreshOnce) {
    Start();
    const int enables = desktop().hook.enableCalls;
    // The queue is not drained between the three changes, so they all fall before the first
    // message is taken and have to share it.
    for (int i = 0; i < 3; ++i) desktop().ChangeDesktop();
    desktop().DrainQueue();
    EXPECT_EQ(desktop().hook.enableCalls, enables + 1);
    // Once the message is taken, the next change gives a message of its own.
    desktop().ChangeDesktop();
    desktop().DrainQueue();
    EXPECT_EQ(desktop().hook.enableCalls, enables + 2);
}

// ---------------------------------------------------------------- the watchdog

TEST_F(RecoveryTest, TheWatchdogReinstallsADeafHookAtItsNextLookAfterAMove) {
    Start();
    // Half an interval first, so the hook goes deaf between two looks.
    RunFor(Controller::kHookWatchdogMs / 2);
    const int enables = desktop().hook.enableCalls;
    desktop().hook.deaf = true;
    Move({100, 100});
    Move({150, 120});

    // Nothing until the watchdog looks, one second after the effects came on.
    desktop().RunUntil(Controller::kHookWatchdogMs - 1);
    EXPECT_EQ(desktop().hook.enableCalls, enables);
    desktop().RunUntil(Controller::kHookWatchdogMs);
    EXPECT_EQ(desktop().hook.enableCalls, enables + 1);
    // In the simulation a new binding ends the deafness.
    EXPECT_FALSE(desktop().hook.deaf);
    EXPECT_EQ(app::g_pt_MousePos, (Point{150, 120})) << "binding read the pointer";
    Move({160, 125});
    EXPECT_EQ(app::g_pt_MousePos, (Point{160, 125}));
}

TEST_F(RecoveryTest, TheWatchdogLeavesAHookAloneThatSpeaksOrHasNothingToSay) {
    Start();
    const sim::HookLibraryRecord hookBefore = desktop().hook;
    // A hook that reports every move.
    for (int i = 0; i < 30; ++i) {
        // Thirty rounds of 201 ms make about six seconds, so the watchdog looks several times
        // while moves keep being reported.
        Move({100 + i, 100});
        RunFor(200);
    }
    // A deaf hook under a pointer at rest: nothing shows it is deaf.
    desktop().hook.deaf = true;
    // Five looks with the pointer at rest. Without a move that went unreported, silence is no
    // proof of deafness.
    RunFor(5 * Controller::kHookWatchdogMs);
    EXPECT_EQ(desktop().hook.enableCalls, hookBefore.enableCalls);
    EXPECT_EQ(desktop().hook.disableCalls, hookBefore.disableCalls);
}

// One row of the table below. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct WatchCase {
    const char* name;
    sim::HookLibraryMode mode;
    bool effectsOn;
    bool watching;
};

class HookWatchdogState : public RecoveryTest, public testing::WithParamInterface<WatchCase> {};

TEST_P(HookWatchdogState, RunsOnlyWhileEffectsAreOnWithTheLibraryLoaded) {
    // Set before Start, since the library is loaded while the program starts.
    desktop().hookMode = GetParam().mode;
    Start();
    if (!GetParam().effectsOn) app::DisableCursor();
    EXPECT_EQ(testsupport::ControllerView().GetHookWatchdog().Enabled(), GetParam().watching);
    // Only the row with the effects off goes on from here. Its library is present, so the watchdog
    // must run once they are back; a row with the effects off and the library missing would fail
    // below.
    if (GetParam().effectsOn) return;
    app::EnableCursor();
    EXPECT_TRUE(testsupport::ControllerView().GetHookWatchdog().Enabled()) << "back with the effects";
}

// What counts is the loaded library, not a successful binding: a refusing library is still
// watched, because a later try may succeed, while a missing one gives the watchdog nothing to
// bind.
INSTANTIATE_TEST_SUITE_P(
    Cases, HookWatchdogState,
    testing::Values(WatchCase{"EffectsOn", sim::HookLibraryMode::Present, true, true},
                    WatchCase{"EffectsOff", sim::HookLibraryMode::Present, false, false},
                    WatchCase{"LibraryRefusing", sim::HookLibraryMode::Refusing, true, true},
                    WatchCase{"LibraryMissing", sim::HookLibraryMode::Missing, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The secure desktop of an elevation prompt hides the pointer: that is
// neither a move nor a position at the corner.
TEST_F(RecoveryTest, APointerTheSystemHidesKeepsItsLastPositionAndTheHook) {
    Start();
    Move({300, 200});
    const int enables = desktop().hook.enableCalls;
    desktop().pointerReadable = false;
    RunFor(3 * Controller::kHookWatchdogMs);
    EXPECT_EQ(desktop().hook.enableCalls, enables) << "nothing moved as far as anyone can tell";
    // Starting afresh reads the pointer to bind: the last one known stands.
    desktop().ChangeDesktop();
    desktop().DrainQueue();
    EXPECT_EQ(desktop().hook.enableCalls, enables + 1);
    EXPECT_EQ(app::g_pt_MousePos, (Point{300, 200}));
    EXPECT_EQ(app::g_pt_LastMousePos, (Point{300, 200}));
    // Back on the user's desktop, where the pointer was all along.
    desktop().pointerReadable = true;
    RunFor(3 * Controller::kHookWatchdogMs);
    EXPECT_EQ(desktop().hook.enableCalls, enables + 1);
}

// Another program moves the pointer (SetCursorPos, never seen by a hook):
// the watchdog re-installs the hook less and less often, and a message of
// the hook brings it back to its first pace.
TEST_F(RecoveryTest, APointerMovedByAnotherProgramMakesTheWatchdogBackOff) {
    Start();
    const std::uint64_t started = desktop().Now();
    const int enables = desktop().hook.enableCalls;
    std::vector<std::uint64_t> reinstalls;
    Point p{100, 100};
    while (desktop().Now() < started + 40000) {
        ++p.x;
        desktop().SetPointer(p);  // no hook message
        const int before = desktop().hook.enableCalls;
        RunFor(250);
        if (desktop().hook.enableCalls != before) reinstalls.push_back(desktop().Now() - started);
    }
    // One second, then two, four... between the re-installs, up to the bound.
    ASSERT_GE(reinstalls.size(), 5u);
    EXPECT_LE(reinstalls.size(), 8u) << "the watchdog did not back off";
    for (std::size_t i = 2; i < reinstalls.size(); ++i)
        EXPECT_GT(reinstalls[i] - reinstalls[i - 1], reinstalls[i - 1] - reinstalls[i - 2]) << "re-install " << i;
    EXPECT_EQ(desktop().hook.enableCalls - enables, static_cast<int>(reinstalls.size()));
    EXPECT_GT(testsupport::ControllerView().GetHookWatchdog().Interval(), Controller::kHookWatchdogMs);

    // The hook speaks: back to a look a second.
    Move({400, 400});
    RunFor(controller::kHookWatchLongestMs);
    EXPECT_EQ(testsupport::ControllerView().GetHookWatchdog().Interval(), Controller::kHookWatchdogMs);
}

TEST(HookWatchStep, ReinstallsAfterAnUnheardMoveAndBacksOffWhileThatKeepsOn) {
    using controller::HookSeen;
    using controller::HookWatchState;
    using controller::PointerSeen;
    constexpr std::uint32_t first = controller::kHookWatchFirstMs;
    const HookWatchState fresh{};
    const HookWatchState reinstalled{first, true};
    const HookWatchState backedOff{8 * first, true};
    const HookWatchState longest{controller::kHookWatchLongestMs, true};
    const struct {
        const char* name;
        HookWatchState state;
        PointerSeen pointer;
        HookSeen hook;
        HookWatchState next;
        bool reinstall;
    } cases[] = {
        {"at rest", fresh, PointerSeen::AtRest, HookSeen::Silent, fresh, false},
        {"hidden pointer", fresh, PointerSeen::Unknown, HookSeen::Silent, fresh, false},
        {"heard", fresh, PointerSeen::Moved, HookSeen::Heard, fresh, false},
        {"deaf", fresh, PointerSeen::Moved, HookSeen::Silent, reinstalled, true},
        {"still deaf after a re-install", reinstalled, PointerSeen::Moved, HookSeen::Silent, {2 * first, true}, true},
        {"backing off", backedOff, PointerSeen::Moved, HookSeen::Silent, {16 * first, true}, true},
        {"at the bound", longest, PointerSeen::Moved, HookSeen::Silent, longest, true},
        {"at rest while backed off", backedOff, PointerSeen::AtRest, HookSeen::Silent, backedOff, false},
        {"hidden while backed off", backedOff, PointerSeen::Unknown, HookSeen::Silent, backedOff, false},
        {"heard while backed off", backedOff, PointerSeen::Moved, HookSeen::Heard, fresh, false},
    };
    for (const auto& c : cases) {
        const controller::HookWatchStep step = controller::LookAtHook(c.state, c.pointer, c.hook);
        EXPECT_EQ(step.next, c.next) << c.name;
        EXPECT_EQ(step.reinstall, c.reinstall) << c.name;
    }
}

// The system tells only the windows on a monitor of its new scale; the
// effects notice a change on any monitor within a second.
TEST_F(RecoveryTest, AScaleChangeOnAnotherMonitorThanThePrimaryStartsAfresh) {
    desktop().monitors.push_back({{1024, 0, 2048, 768}, {1024, 0, 2048, 768}, platform::kStandardDpi});
    Start();
    const std::set<platform::WindowHandle> before = Live();
    const int enables = desktop().hook.enableCalls;
    RunFor(2 * Controller::kMonitorCheckMs);
    EXPECT_EQ(Live(), before) << "nothing changed";

    desktop().monitors.back().dpi = 144;  // no message to the program
    RunFor(Controller::kMonitorCheckMs);
    EXPECT_EQ(desktop().hook.enableCalls, enables + 1);
    const std::set<platform::WindowHandle> after = Live();
    ASSERT_EQ(after.size(), 3u);
    for (platform::WindowHandle w : after) EXPECT_EQ(before.count(w), 0u) << "the same window again";
    // Once: the new scale is what the next looks compare with.
    RunFor(3 * Controller::kMonitorCheckMs);
    EXPECT_EQ(desktop().hook.enableCalls, enables + 1);
    EXPECT_EQ(Live(), after);
}

TEST_F(RecoveryTest, ARefusedBindingIsAskedAgainOnlyWhenThePointerMovedUnheard) {
    desktop().hookMode = sim::HookLibraryMode::Refusing;
    Start();
    // Already includes the refused attempt made at the start.
    const int enables = desktop().hook.enableCalls;
    RunFor(3 * Controller::kHookWatchdogMs);
    EXPECT_EQ(desktop().hook.enableCalls, enables) << "the pointer never moved";
    desktop().hookMode = sim::HookLibraryMode::Present;
    Move({300, 300});
    RunFor(Controller::kHookWatchdogMs);
    // The unheard move led to one new attempt, which succeeds because the library no longer
    // refuses.
    EXPECT_EQ(desktop().hook.enableCalls, enables + 1);
    EXPECT_TRUE(testsupport::ControllerView().HookActive());
}

}  // namespace
