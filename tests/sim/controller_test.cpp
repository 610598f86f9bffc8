// The effect controller's frame on the simulated desktop: the hook binding,
// the pointer feed, the live-window list with its cap, and the completion
// messages.
#include <gtest/gtest.h>

#include "app/Messages.h"
#include "controller/MessageForm.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "tests/sim/SimFixture.h"
#include "tests/support/ControllerView.h"

namespace {

using platform::Point;

// Drives the controller's window from outside. Each test starts the program itself, so the pointer
// position and the hook library's mode can be scripted before the controller is created. Results
// are read from the two global pointer positions, the simulated hook's call counters and
// ControllerView.
class ControllerTest : public testsupport::SimFixture {
protected:
    // Dereferences the global at each call, so it may be used only while the program is running.
    controller::TMessageF& Controller() { return *app::MessageF; }

    // Scripts the move one time unit ahead and runs exactly to it, so the message has been handled
    // when this returns.
    void Move(Point p) {
        desktop().ScriptPointerMove(desktop().Now() + 1, p);
        desktop().RunUntil(desktop().Now() + 1);
    }

    // A particle that nobody set up: it only has to exist and be owned.
    std::unique_ptr<effects::TBaseForm> NewWindow() {
        constexpr auto kNoSuchKind = static_cast<effects::ParticleKind>(99);
        return std::make_unique<effects::TItemFrom>(Controller().WiringForWindows(), platform::Bitmap::FromFile(""),
                                                    255, kNoSuchKind, effects::Colouring::AsDrawn);
    }
};

// The pointer is placed before the start because creation reads it once. Both positions take that
// same point, so no movement is seen until the first message arrives.
TEST_F(ControllerTest, BindsTheHookAndReadsThePointerOnCreation) {
    desktop().SetPointer({300, 200});
    StartProgram();
    EXPECT_TRUE(testsupport::ControllerView().HookActive());
    EXPECT_EQ(desktop().hook.loads, 1);
    EXPECT_EQ(desktop().hook.lastClientId, hook::HOOK_CLIENT_ID);
    EXPECT_EQ(desktop().hook.lastWindow, Controller().Handle());
    EXPECT_EQ(app::g_pt_MousePos, (Point{300, 200}));
    EXPECT_EQ(app::g_pt_LastMousePos, (Point{300, 200}));
}

// Each message moves the current position into the last one and then stores its own.
TEST_F(ControllerTest, PointerMessagesUpdateBothPositions) {
    StartProgram();
    Move({10, 20});
    Move({30, -40});  // signed coordinates, as on a screen left of the primary
    EXPECT_EQ(app::g_pt_LastMousePos, (Point{10, 20}));
    EXPECT_EQ(app::g_pt_MousePos, (Point{30, -40}));
}

// A handler that dropped the repeated position would leave the last position at (10, 20), and the
// pointer would seem to be moving still.
TEST_F(ControllerTest, EqualConsecutivePositionsStillShiftTheOldOne) {
    StartProgram();
    Move({10, 20});
    Move({50, 60});
    Move({50, 60});
    EXPECT_EQ(app::g_pt_LastMousePos, (Point{50, 60}));
    EXPECT_EQ(app::g_pt_MousePos, (Point{50, 60}));
}

// Two ways in are checked: a message posted straight to the window, which only the handler can
// refuse, and a scripted move after the effects went off.
TEST_F(ControllerTest, PointerMessagesAreIgnoredWhileEffectsAreOff) {
    StartProgram();
    Move({10, 20});
    app::DisableCursor();
    // A message already on its way when the effects went off.
    platform::PostMessageTo(Controller().Handle(), app::WM_POINTER_MOVED, 70, 80);
    desktop().DrainQueue();
    Move({90, 100});
    EXPECT_EQ(app::g_pt_MousePos, (Point{10, 20}));
    // The start read (512, 384), the centre of the 1024 x 768 desktop, into both positions. The
    // one accepted move pushed it into the last position, and nothing has shifted it since.
    EXPECT_EQ(app::g_pt_LastMousePos, (Point{512, 384}));
}

// With no library the pointer is not read either, so the position stays (0, 0) although the
// pointer is at (300, 200). The failure raises no error box.
TEST_F(ControllerTest, WithoutTheHookLibraryTheProgramRunsWithoutFeed) {
    desktop().hookMode = sim::HookLibraryMode::Missing;
    desktop().SetPointer({300, 200});
    StartProgram();
    EXPECT_FALSE(testsupport::ControllerView().HookActive());
    EXPECT_EQ(testsupport::ControllerView().HookLibrary(), 0u);
    EXPECT_EQ(app::g_pt_MousePos, (Point{0, 0}));
    EXPECT_TRUE(desktop().errorBoxes.empty());
    // Every later enable tries again.
    desktop().hookMode = sim::HookLibraryMode::Present;
    app::DisableCursor();
    app::EnableCursor();
    EXPECT_TRUE(testsupport::ControllerView().HookActive());
    EXPECT_EQ(app::g_pt_MousePos, (Point{300, 200}));
}

// Loads are compared with frees rather than with a fixed number, so the check holds however many
// attempts the start makes. The enable export is not called when the pair is incomplete.
TEST_F(ControllerTest, ALibraryWithoutBothExportsIsUnloadedAgain) {
    desktop().hookMode = sim::HookLibraryMode::MissingExport;
    StartProgram();
    EXPECT_FALSE(testsupport::ControllerView().HookActive());
    EXPECT_EQ(testsupport::ControllerView().HookLibrary(), 0u);
    EXPECT_EQ(desktop().hook.loads, desktop().hook.frees);
    EXPECT_EQ(desktop().hook.enableCalls, 0);
}

// Unlike a library without its exports, one that refuses keeps its handle, so the next enable
// costs one more call and no second load.
TEST_F(ControllerTest, ARefusingLibraryStaysLoadedAndIsAskedAgain) {
    desktop().hookMode = sim::HookLibraryMode::Refusing;
    desktop().SetPointer({300, 200});
    StartProgram();
    EXPECT_FALSE(testsupport::ControllerView().HookActive());
    EXPECT_NE(testsupport::ControllerView().HookLibrary(), 0u);
    // The position is read even though the feed did not start.
    EXPECT_EQ(app::g_pt_MousePos, (Point{300, 200}));
    // Counted after the start, so that only the call made by EnableCursor is measured.
    const int callsBefore = desktop().hook.enableCalls;
    app::EnableCursor();
    EXPECT_EQ(desktop().hook.enableCalls, callsBefore + 1);
    EXPECT_EQ(desktop().hook.loads, 1);
}

// Disabling releases the binding but keeps the library loaded. Enabling passes the client id and
// the window again, and does not disable a second time first.
TEST_F(ControllerTest, DisableThenEnableRebindsWithoutReloading) {
    StartProgram();
    const int enableCalls = desktop().hook.enableCalls;
    app::DisableCursor();
    EXPECT_EQ(desktop().hook.disableCalls, 1);
    EXPECT_FALSE(testsupport::ControllerView().HookActive());
    app::EnableCursor();
    EXPECT_EQ(desktop().hook.disableCalls, 1);
    EXPECT_EQ(desktop().hook.enableCalls, enableCalls + 1);
    EXPECT_EQ(desktop().hook.lastClientId, hook::HOOK_CLIENT_ID);
    EXPECT_EQ(desktop().hook.lastWindow, Controller().Handle());
    EXPECT_EQ(desktop().hook.loads, 1);
    EXPECT_EQ(desktop().hook.frees, 0);
}

TEST_F(ControllerTest, ExitUnbindsFreesAndStopsTheImageLibraryLast) {
    // A ring of three standing windows, so that there are windows to go.
    WriteFile("Category.ini",
              "[General]\r\nCount=1\r\nName0=Ring\r\n[Ring]\r\nState=1\r\nCursorType=3\r\nCursorSubType=5\r\n");
    StartProgram();
    // Set after the start, then applied by the reload, which builds the three windows.
    app::g_i_ParaArray = {3, 100, 20, 0};
    app::ReloadCursor();
    // Without live windows here, the check below for zero overlays would pass without proving
    // anything.
    ASSERT_EQ(testsupport::ControllerView().LiveWindows().size(), 3u);
    StopProgram();
    EXPECT_EQ(desktop().hook.disableCalls, 1);
    EXPECT_EQ(desktop().hook.frees, 1);
    EXPECT_EQ(desktop().imageLibraryStarts, 1);
    EXPECT_EQ(desktop().imageLibraryStops, 1);
    // By the time the image library stopped, the hook library and every
    // effect window had gone.
    EXPECT_FALSE(desktop().hookLoadedAtImageLibraryStop);
    EXPECT_EQ(desktop().overlaysAtImageLibraryStop, 0u);
}

// AddLiveWindow takes ownership even when there is no room, and the refused window is destroyed at
// once.
TEST_F(ControllerTest, ACapOfZeroDestroysEveryWindowHandedOver) {
    StartProgram();
    ASSERT_EQ(testsupport::ControllerView().MaxWindows(), 0);
    EXPECT_FALSE(Controller().HasRoomForWindow());
    auto window = NewWindow();
    // Read before the move, which leaves the local pointer empty.
    const platform::WindowHandle handle = window->Handle();
    Controller().AddLiveWindow(std::move(window));
    EXPECT_TRUE(testsupport::ControllerView().LiveWindows().empty());
    EXPECT_FALSE(platform::IsWindowAlive(handle));
}

// Starts the program with a cap of three, so windows handed over by a test stay in the live list.
class ControllerWithRoomTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // A spawning category with room for three particles and no spawns
        // of its own (the pointer never moves here).
        WriteFile("Category.ini",
                  "[General]\r\nCount=1\r\nName0=Spawn\r\n[Spawn]\r\nState=1\r\nCursorType=2\r\n");
        StartProgram();
        // For this category the cap comes from element 1, and it takes effect only with the
        // reload.
        app::g_i_ParaArray[1] = 3;
        app::ReloadCursor();
        ASSERT_EQ(testsupport::ControllerView().MaxWindows(), 3);
    }
};

// A done message names its window by serial number. The first one removes the window; the second
// finds no match and must leave the other window alone.
TEST_F(ControllerWithRoomTest, ADoneMessageDestroysItsWindowOnce) {
    auto first = NewWindow();
    auto second = NewWindow();
    const auto firstSerial = first->Serial();
    const auto secondHandle = second->Handle();
    Controller().AddLiveWindow(std::move(first));
    Controller().AddLiveWindow(std::move(second));
    platform::PostMessageTo(Controller().Handle(), app::WM_EFFECT_DONE, firstSerial, 0);
    platform::PostMessageTo(Controller().Handle(), app::WM_EFFECT_DONE, firstSerial, 0);
    desktop().DrainQueue();
    ASSERT_EQ(testsupport::ControllerView().LiveWindows().size(), 1u);
    EXPECT_EQ(testsupport::ControllerView().LiveWindows()[0]->Handle(), secondHandle);
}

// The reload empties the live list while a message for an old window may still be queued. The new
// window must not answer to the old serial, or the late message would destroy it.
TEST_F(ControllerWithRoomTest, ADoneMessageForAClearedWindowChangesNothing) {
    auto old = NewWindow();
    const auto oldSerial = old->Serial();
    Controller().AddLiveWindow(std::move(old));
    app::ReloadCursor();
    Controller().AddLiveWindow(NewWindow());
    platform::PostMessageTo(Controller().Handle(), app::WM_EFFECT_DONE, oldSerial, 0);
    desktop().DrainQueue();
    EXPECT_EQ(testsupport::ControllerView().LiveWindows().size(), 1u);
}

// Once the hook is unbound the handler drops done messages, so the window stays in the list
// although its serial matches.
TEST_F(ControllerWithRoomTest, DoneMessagesAreIgnoredWhileTheFeedIsOff) {
    auto window = NewWindow();
    const auto serial = window->Serial();
    Controller().AddLiveWindow(std::move(window));
    Controller().UnbindHook();
    platform::PostMessageTo(Controller().Handle(), app::WM_EFFECT_DONE, serial, 0);
    desktop().DrainQueue();
    EXPECT_EQ(testsupport::ControllerView().LiveWindows().size(), 1u);
}

// The first three fill the list; the fourth is handed over to a full one.
TEST_F(ControllerWithRoomTest, TheCapDestroysTheWindowBeyondIt) {
    for (int i = 0; i < 4; ++i) Controller().AddLiveWindow(NewWindow());
    EXPECT_EQ(testsupport::ControllerView().LiveWindows().size(), 3u);
}

}  // namespace
