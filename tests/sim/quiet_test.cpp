// The effect options on the simulated desktop: quiet in full screen, excluded
// programs, following the system's animations (each with the moment quiet
// starts, ends and the category returns), hiding from capture, click ripples
// and "Clear effects"; and the pure decision behind quiet.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Messages.h"
#include "controller/MessageForm.h"
#include "controller/Quiet.h"
#include "effects/Random.h"
#include "platform/sim/PngWriter.h"
#include "tests/sim/SimFixture.h"
#include "tests/support/ControllerView.h"

namespace {

using controller::QuietReason;
using platform::Point;
using platform::ScreenRect;

// The four numbers are edges: left, top, right, bottom. That is why {0, 0, 1024, 767} below falls
// one pixel row short of this monitor.
constexpr ScreenRect kScreen{0, 0, 1024, 768};

// ---------------------------------------------------------------- the decision

TEST(QuietDecision, FollowsTheOptionsAndTheDesktop) {
    storage::EffectOptions defaults;
    storage::EffectOptions none;
    none.QuietFullScreen = false;
    storage::EffectOptions excluding = none;
    excluding.Exclude = {"Paint.exe"};
    storage::EffectOptions following = none;
    following.FollowSystemAnimations = true;

    const auto front = [](std::string program, ScreenRect bounds, bool shell = false, bool own = false,
                          bool maximised = false) {
        platform::ForegroundWindow w;
        w.window = 7;
        w.shell = shell;
        w.ownProcess = own;
        w.maximised = maximised;
        w.program = std::move(program);
        w.bounds = bounds;
        w.monitor = kScreen;
        return w;
    };
    const platform::ForegroundWindow desktop;  // the default: the shell, nothing else
    struct Case {
        const char* name;
        const storage::EffectOptions& options;
        platform::ForegroundWindow inFront;
        bool systemFullScreen;
        bool animationsOn;
        QuietReason expected;
    };
    const Case cases[] = {
        {"desktop in front", defaults, desktop, false, true, QuietReason::None},
        {"window covering the monitor", defaults, front("game.exe", kScreen), false, true, QuietReason::FullScreen},
        {"window larger than the monitor", defaults, front("game.exe", {-8, -8, 1032, 776}), false, true,
         QuietReason::FullScreen},
        {"window one pixel short", defaults, front("game.exe", {0, 0, 1024, 767}), false, true, QuietReason::None},
        // A browser drawing its own caption, maximised where the work area
        // is the whole monitor (an auto-hidden taskbar, a second screen).
        {"maximised window covering the monitor", defaults, front("browser.exe", kScreen, false, false, true), false,
         true, QuietReason::None},
        {"maximised window with its borders beyond the monitor", defaults,
         front("editor.exe", {-8, -8, 1032, 776}, false, false, true), false, true, QuietReason::None},
        {"maximised window, system full-screen state", defaults, front("player.exe", kScreen, false, false, true),
         true, true, QuietReason::SystemFullScreen},
        {"shell covering the monitor", defaults, front("explorer.exe", kScreen, true), false, true, QuietReason::None},
        {"system full-screen state", defaults, desktop, true, true, QuietReason::SystemFullScreen},
        {"full screen with the option off", none, front("game.exe", kScreen), true, true, QuietReason::None},
        {"excluded program", excluding, front("PAINT.EXE", {10, 10, 200, 200}), false, true, QuietReason::Excluded},
        {"other program", excluding, front("notepad.exe", {10, 10, 200, 200}), false, true, QuietReason::None},
        {"excluded name on the shell", excluding, front("paint.exe", {}, true), false, true, QuietReason::None},
        {"animations off, not followed", none, desktop, false, false, QuietReason::None},
        {"animations off, followed", following, desktop, false, false, QuietReason::NoAnimations},
        {"animations on, followed", following, desktop, false, true, QuietReason::None},
    };
    for (const Case& c : cases) {
        controller::DesktopState state{c.inFront, c.systemFullScreen, c.animationsOn};
        EXPECT_EQ(controller::QuietReasonFor(c.options, state), c.expected) << c.name;
    }
}

// An empty rectangle lies inside any window by plain edge comparison, so it needs a rule of its
// own: without one, a window whose monitor is unknown would quiet the effects.
TEST(QuietDecision, AnEmptyMonitorIsCoveredByNothing) {
    EXPECT_FALSE(controller::CoversMonitor(kScreen, {}));
    // A monitor to the left of the main one has negative coordinates, and equal edges count as
    // covered. The same window ends at x = 0, so it covers nothing of kScreen, which starts there.
    EXPECT_TRUE(controller::CoversMonitor({-1920, 0, 0, 1080}, {-1920, 0, 0, 1080}));
    EXPECT_FALSE(controller::CoversMonitor({-1920, 0, 0, 1080}, kScreen));
}

// ---------------------------------------------------------------- on the desktop

class EffectOptionsTest : public testsupport::SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        WriteFile("Category.ini",
                  "[General]\r\nCount=3\r\nName0=Ring\r\nName1=Spawn\r\nName2=Chain\r\n"
                  "[Ring]\r\nState=1\r\nCursorType=3\r\nCursorSubType=5\r\n"
                  "[Spawn]\r\nState=1\r\nCursorType=2\r\nCursorSubType=7\r\n"
                  "[Chain]\r\nState=1\r\nCursorType=1\r\nCursorSubType=0\r\n");
        for (const char* name : {"a", "b"}) {
            testsupport::WriteOneColourPng(file(std::string("Cursor/Img/") + name + ".png"), 4, 4,
                                           {200, 200, 200, 200});
            images_.push_back(app::s_ExePath + "Cursor\\Img\\" + name + ".png");
        }
    }

    // Call once per test, after any file or desktop state that the program should meet at its
    // start. The image selection is filled before Apply, since the reload there works from these
    // globals.
    void Start(const std::string& category = "Ring") {
        StartProgram();
        // With both random choices off, a test can rely on the first selected image being used.
        app::g_b_RandomColor = false;
        app::g_b_RandomImage = false;
        *app::g_sl_SelectCursor = images_;
        Apply(category);
    }

    // Sets the globals first and reloads last, because ReloadCursor is the step that acts on them.
    // It can be called again at any time to replace the running category.
    void Apply(const std::string& category) {
        app::g_s_MovingMethodName = category;
        // Ring: 3 windows; Spawn: always, up to 50; Chain: 3 links.
        app::g_i_ParaArray = category == "Spawn" ? std::array<std::int32_t, 9>{0, 50, 5, 10}
                                                 : std::array<std::int32_t, 9>{3, 100, 20, 10};
        app::ReloadCursor();
    }

    // Counts the category's windows only. Ripples are kept in a list of their own and do not
    // change this number.
    std::size_t Live() { return testsupport::ControllerView().LiveWindows().size(); }

    // Changes a copy of the current options and hands it to ApplyOptions, so that running effects
    // react at once. Options a test set earlier stay as they were.
    void Options(const std::function<void(storage::EffectOptions&)>& change) {
        storage::EffectOptions o = app::g_Options;
        change(o);
        app::ApplyOptions(o);
    }

    void RunFor(std::uint64_t ms) { desktop().RunUntil(desktop().Now() + ms); }
    // The move is scripted one millisecond ahead and the clock is then run by that millisecond, so
    // the program has handled it on return. Each call therefore moves simulated time on by 1 ms.
    void Move(Point p) {
        desktop().ScriptPointerMove(desktop().Now() + 1, p);
        RunFor(1);
    }
    void Press(Point p, sim::MouseButton button = sim::MouseButton::Left) {
        desktop().ScriptButtonPress(desktop().Now() + 1, p, button);
        RunFor(1);
    }

    // Needs at least one live window, since front() on an empty list is undefined. Later windows
    // have higher serials, which is how the tests tell a new window from an old one.
    std::uint64_t FirstSerial() { return testsupport::ControllerView().LiveWindows().front()->Serial(); }

    std::vector<std::string> images_;
};

TEST_F(EffectOptionsTest, AFullScreenProgramInFrontClearsTheEffectsAtOnceAndTheyReturnWhenItLeaves) {
    Start();
    ASSERT_EQ(Live(), 3u);
    // Kept to prove that the windows are created anew on return and not merely hidden and shown
    // again.
    const std::uint64_t before = FirstSerial();

    desktop().BringProgramToFront("game.exe", kScreen);
    desktop().DrainQueue();  // the foreground event alone, no waiting for the check
    EXPECT_EQ(testsupport::ControllerView().Quiet(), QuietReason::FullScreen);
    EXPECT_EQ(Live(), 0u);
    // Looks through the desktop's own windows instead of the controller's list: a window that was
    // dropped from the list but never destroyed would be found only here.
    for (const auto& [handle, w] : desktop().windows())
        EXPECT_TRUE(w.style != platform::FormStyle::Overlay) << "an effect window is left";

    // Applying a category while quiet shows nothing either.
    Apply("Ring");
    EXPECT_EQ(Live(), 0u);

    desktop().BringDesktopToFront();
    desktop().DrainQueue();
    EXPECT_EQ(testsupport::ControllerView().Quiet(), QuietReason::None);
    ASSERT_EQ(Live(), 3u);
    EXPECT_GT(FirstSerial(), before) << "the category is set up afresh";
}

// The program in front stays the same, so no foreground change is reported. The clock is not run
// either, which leaves the move itself as the only thing that can bring the new decision.
TEST_F(EffectOptionsTest, AWindowThatGrowsToFullScreenOrShrinksIsSeenThroughItsMoves) {
    Start();
    desktop().BringProgramToFront("player.exe", {100, 100, 500, 400});
    desktop().DrainQueue();
    EXPECT_EQ(Live(), 3u);
    desktop().MoveWindowInFront(kScreen);
    desktop().DrainQueue();
    EXPECT_EQ(Live(), 0u);
    desktop().MoveWindowInFront({100, 100, 500, 400});
    desktop().DrainQueue();
    EXPECT_EQ(Live(), 3u);
}

TEST_F(EffectOptionsTest, AMaximisedWindowOverTheWholeMonitorLeavesTheEffectsAlone) {
    Start();
    desktop().BringProgramToFront("browser.exe", kScreen, sim::Desktop::Placement::Maximised);
    RunFor(2 * controller::TMessageF::kDesktopCheckMs);
    EXPECT_EQ(testsupport::ControllerView().Quiet(), QuietReason::None);
    EXPECT_EQ(Live(), 3u);
    // Restored to a window that still covers the monitor, it is a full-screen one.
    desktop().BringProgramToFront("browser.exe", kScreen);
    desktop().DrainQueue();
    EXPECT_EQ(testsupport::ControllerView().Quiet(), QuietReason::FullScreen);
}

TEST_F(EffectOptionsTest, ParticlesDoNotSpawnWhileQuietAndThePointerIsStillFollowed) {
    Start("Spawn");
    Move({100, 100});
    // One move spawns one window, so the count also tells how many moves were taken as a reason to
    // spawn.
    EXPECT_EQ(Live(), 1u);
    desktop().BringProgramToFront("game.exe", kScreen);
    desktop().DrainQueue();
    EXPECT_EQ(Live(), 0u);
    Move({200, 150});
    Move({210, 160});
    EXPECT_EQ(Live(), 0u);
    // The position is kept up to date during quiet even though nothing is drawn, so the effects
    // resume from where the pointer really is.
    EXPECT_EQ(app::g_pt_MousePos, (Point{210, 160}));
    desktop().BringDesktopToFront();
    desktop().DrainQueue();
    Move({220, 170});
    // One window for one move: the two moves made during quiet are not caught up on.
    EXPECT_EQ(Live(), 1u);
}

TEST_F(EffectOptionsTest, TheSystemsFullScreenStateIsFoundByTheCheckWithinHalfASecond) {
    Start();
    desktop().systemFullScreen = true;
    // Setting the flag sends no event, so only the timer can notice it. Running for one full
    // interval is certain to include a tick, whatever part of the interval has already passed.
    RunFor(controller::TMessageF::kDesktopCheckMs);
    EXPECT_EQ(testsupport::ControllerView().Quiet(), QuietReason::SystemFullScreen);
    EXPECT_EQ(Live(), 0u);
    desktop().systemFullScreen = false;
    RunFor(controller::TMessageF::kDesktopCheckMs);
    EXPECT_EQ(Live(), 3u);
}

TEST_F(EffectOptionsTest, NoCheckRunsWhileTheEffectsAreOffOrNoOptionAsksForOne) {
    Start();
    EXPECT_TRUE(testsupport::ControllerView().GetDesktopTimer().Enabled());
    app::DisableCursor();
    EXPECT_FALSE(testsupport::ControllerView().GetDesktopTimer().Enabled());
    // Off stays off, whatever comes to the front.
    desktop().BringProgramToFront("game.exe", kScreen);
    // Long enough for several checks, had the timer been left running.
    RunFor(2000);
    EXPECT_EQ(Live(), 0u);
    // With the effects off no reason is held, although a full-screen program is in front.
    EXPECT_EQ(testsupport::ControllerView().Quiet(), QuietReason::None);
    // On again behind the full-screen program: quiet from the start.
    app::EnableCursor();
    // No time has passed since EnableCursor, so the decision was made inside that call and not by
    // the first tick.
    EXPECT_EQ(testsupport::ControllerView().Quiet(), QuietReason::FullScreen);
    EXPECT_EQ(Live(), 0u);
    EXPECT_TRUE(testsupport::ControllerView().GetDesktopTimer().Enabled());

    // The other two reasons are off by default, so this leaves nothing to check for and the timer
    // stops. The running quiet has to be ended in the same call, since no later tick would do it.
    Options([](storage::EffectOptions& o) { o.QuietFullScreen = false; });
    EXPECT_FALSE(testsupport::ControllerView().GetDesktopTimer().Enabled());
    EXPECT_EQ(Live(), 3u) << "switching the option off brings the effects back";
}

TEST_F(EffectOptionsTest, StartingBehindAFullScreenProgramShowsNothingUntilItLeaves) {
    // Comes before the program starts, so the controller gets no event for it and must look at the
    // front window by itself when the category is applied.
    desktop().BringProgramToFront("slides.exe", kScreen);
    Start();
    EXPECT_EQ(Live(), 0u);
    desktop().BringDesktopToFront();
    desktop().DrainQueue();
    EXPECT_EQ(Live(), 3u);
}

TEST_F(EffectOptionsTest, AnExcludedProgramInFrontQuietsTheEffectsWhateverItsSize) {
    // Must be written before Start, which reads it. Names are separated by a vertical bar and keep
    // the case they were written in.
    WriteFile("Config.ini", "[Options]\r\nExclude=notepad.exe|MSPaint.exe\r\n");
    Start();
    EXPECT_EQ(app::g_Options.Exclude, (std::vector<std::string>{"notepad.exe", "MSPaint.exe"}));
    // Lower case against MSPaint.exe in the list, and only 290 by 190 pixels, so neither exact
    // spelling nor size can be what brings the quiet.
    desktop().BringProgramToFront("mspaint.exe", {10, 10, 300, 200});
    desktop().DrainQueue();
    EXPECT_EQ(testsupport::ControllerView().Quiet(), QuietReason::Excluded);
    EXPECT_EQ(Live(), 0u);
    desktop().BringProgramToFront("calc.exe", {10, 10, 300, 200});
    desktop().DrainQueue();
    EXPECT_EQ(Live(), 3u);
}

TEST_F(EffectOptionsTest, FollowingTheSystemsAnimationSetting) {
    Start();
    desktop().animationsOn = false;
    // Two check intervals, so the setting has had its chance to be noticed and was passed over.
    RunFor(1000);
    EXPECT_EQ(Live(), 3u) << "not followed by default";
    Options([](storage::EffectOptions& o) { o.FollowSystemAnimations = true; });
    // Switching the option on decides anew at once; the clock has not moved since.
    EXPECT_EQ(testsupport::ControllerView().Quiet(), QuietReason::NoAnimations);
    EXPECT_EQ(Live(), 0u);
    desktop().animationsOn = true;
    RunFor(controller::TMessageF::kDesktopCheckMs);
    EXPECT_EQ(Live(), 3u);
}

TEST_F(EffectOptionsTest, HiddenFromCaptureMarksEveryEffectWindowOldAndNew) {
    Start();
    // Reads the flag from the desktop's record of each live window, which shows what was really
    // set there and not just what the option says.
    const auto hidden = [this] {
        std::vector<bool> flags;
        for (const auto& w : testsupport::ControllerView().LiveWindows()) flags.push_back(desktop().Find(w->Handle())->hiddenFromCapture);
        return flags;
    };
    EXPECT_EQ(hidden(), std::vector<bool>(3, false));
    // The three windows already exist, so the option has to be carried to each of them. Apply
    // below then builds new ones, which must pick it up when they are created.
    Options([](storage::EffectOptions& o) { o.HideFromCapture = true; });
    EXPECT_EQ(hidden(), std::vector<bool>(3, true)) << "windows already shown";
    Apply("Ring");
    EXPECT_EQ(hidden(), std::vector<bool>(3, true)) << "windows created afterwards";
    Options([](storage::EffectOptions& o) { o.HideFromCapture = false; });
    EXPECT_EQ(hidden(), std::vector<bool>(3, false));

    // On a desktop without this ability the question is answered with false and a reason in words.
    desktop().captureHidingSupported = false;
    std::string reason;
    EXPECT_FALSE(platform::CanHideFromCapture(&reason));
    EXPECT_FALSE(reason.empty());
}

TEST_F(EffectOptionsTest, ClickRippleGrowsAndFadesAtThePressWithTheFirstImage) {
    Start("Chain");  // a chain fills its cap: a ripple must not need room there
    ASSERT_EQ(Live(), 3u);
    Press({300, 200});
    EXPECT_TRUE(testsupport::ControllerView().Ripples().empty()) << "off by default";

    Options([](storage::EffectOptions& o) { o.ClickRipple = true; });
    // If a ripple took a random number, every later random choice of the running effects would
    // shift.
    const std::uint64_t draws = effects::RandomDrawCount();
    Press({300, 200});
    ASSERT_EQ(testsupport::ControllerView().Ripples().size(), 1u);
    EXPECT_EQ(Live(), 3u);
    EXPECT_EQ(effects::RandomDrawCount(), draws) << "a ripple draws no random number";
    // Ripples are held by a base type, so the cast is needed to reach the start point and the
    // image. The reference is good only while the ripple lives; the serial is copied below because
    // it is needed after that.
    const auto& ripple = static_cast<const effects::TItemFrom&>(*testsupport::ControllerView().Ripples().front());
    EXPECT_EQ(ripple.GetKind(), 4);
    EXPECT_EQ(ripple.StartPt, (Point{300, 200}));
    ASSERT_NE(ripple.GetImage(), nullptr);
    EXPECT_EQ(ripple.GetImage()->Width(), 4u) << "the first selected image";
    const std::uint64_t serial = ripple.Serial();

    // It grows and fades, then goes.
    const sim::WindowRecord* record = desktop().Find(ripple.Handle());
    // Width and alpha are copied as numbers, since the record is looked up afresh after the clock
    // has run.
    const std::int32_t firstWidth = record->pictureSize.width;
    const std::uint8_t firstAlpha = record->constantAlpha;
    // Still within the ripple's life. The 1000 ms that follow take it past its end, where it must
    // go without any further event.
    RunFor(200);
    ASSERT_EQ(testsupport::ControllerView().Ripples().size(), 1u);
    record = desktop().Find(testsupport::ControllerView().Ripples().front()->Handle());
    EXPECT_GT(record->pictureSize.width, firstWidth);
    EXPECT_LT(record->constantAlpha, firstAlpha);
    RunFor(1000);
    EXPECT_TRUE(testsupport::ControllerView().Ripples().empty());
    EXPECT_EQ(Live(), 3u);

    // The right button too, the middle one not; and none while quiet.
    Press({50, 60}, sim::MouseButton::Right);
    EXPECT_EQ(testsupport::ControllerView().Ripples().size(), 1u);
    // A higher serial shows that this is a new ripple and not the first one come back.
    EXPECT_GT(testsupport::ControllerView().Ripples().front()->Serial(), serial);
    // The ripple of the right button is a millisecond old and still there, so a count of one means
    // that the middle button added none.
    Press({50, 60}, sim::MouseButton::Middle);
    EXPECT_EQ(testsupport::ControllerView().Ripples().size(), 1u);
    desktop().BringProgramToFront("game.exe", kScreen);
    desktop().DrainQueue();
    EXPECT_TRUE(testsupport::ControllerView().Ripples().empty()) << "quiet clears ripples too";
    Press({50, 60});
    EXPECT_TRUE(testsupport::ControllerView().Ripples().empty());
}

TEST_F(EffectOptionsTest, ClickRippleNeedsAnImageAndEffectsOn) {
    Start();
    Options([](storage::EffectOptions& o) { o.ClickRipple = true; });
    app::DisableCursor();
    Press({10, 10});
    EXPECT_TRUE(testsupport::ControllerView().Ripples().empty());
    app::EnableCursor();
    // Emptied only after the effects are on again, so it is the press itself that must find no
    // image and do nothing.
    app::g_sl_SelectCursor->clear();
    Press({10, 10});
    EXPECT_TRUE(testsupport::ControllerView().Ripples().empty());
}

TEST_F(EffectOptionsTest, ClearEffectsDestroysEveryWindowAndAppliesTheCategoryAgain) {
    Start("Spawn");
    Options([](storage::EffectOptions& o) { o.ClickRipple = true; });
    // Five moves to five different points, x from 100 to 104, give five windows, well below the
    // cap of 50.
    for (int i = 0; i < 5; ++i) Move({100 + i, 100});
    Press({100, 100});
    ASSERT_EQ(Live(), 5u);
    ASSERT_EQ(testsupport::ControllerView().Ripples().size(), 1u);
    app::ClearEffects();
    // Spawn has nothing to show until the pointer moves, so clearing leaves zero windows. Ring
    // puts up its three at once, which is why the count after the second ClearEffects is 3 and
    // only the serial shows the change.
    EXPECT_EQ(Live(), 0u);
    EXPECT_TRUE(testsupport::ControllerView().Ripples().empty());
    Move({120, 100});
    EXPECT_EQ(Live(), 1u) << "the category spawns again";

    Apply("Ring");
    const std::uint64_t before = FirstSerial();
    app::ClearEffects();
    ASSERT_EQ(Live(), 3u);
    EXPECT_GT(FirstSerial(), before);
}

}  // namespace
