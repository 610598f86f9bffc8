// The effect controller with the real Trailhook.dll beside the test program:
// the feed bound on creation, real pointer moves (SendInput and, under Wine,
// the X server's pointer) reaching WMPointerMoved, silence while the effects
// are off, a rebind without reloading the library, and the live-window list
// with its cap and the completion messages on real windows.
#include <limits>

#include "effects/TailBaseForm.h"
#include "platform/Bitmap.h"
#include "tests/win32/ProgramFixture.h"
#include "tests/support/ControllerView.h"

namespace {

using nuxotest::Hwnd;
using nuxotest::SentinelTarget;
using nuxotest::kSentinelMessage;
using platform::Point;

// Every pointer message the thread takes from its queue for one window.
class PointerMessages {
public:
    explicit PointerMessages(platform::WindowHandle window) {
        window_ = Hwnd(window);
        seen_.clear();
        hook_ = SetWindowsHookExA(WH_GETMESSAGE, Proc, nullptr, GetCurrentThreadId());
    }
    ~PointerMessages() {
        if (hook_) UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
    }
    PointerMessages(const PointerMessages&) = delete;
    PointerMessages& operator=(const PointerMessages&) = delete;
    const std::vector<Point>& Seen() const { return seen_; }

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
        const auto* message = reinterpret_cast<const MSG*>(lParam);
        if (code == HC_ACTION && wParam == PM_REMOVE && message->hwnd == window_ &&
            message->message == app::WM_POINTER_MOVED)
            seen_.push_back({static_cast<std::int32_t>(message->wParam), static_cast<std::int32_t>(message->lParam)});
        return CallNextHookEx(hook_, code, wParam, lParam);
    }
    static inline HHOOK hook_ = nullptr;
    static inline HWND window_ = nullptr;
    static inline std::vector<Point> seen_;
};

constexpr Point kStart{300, 200};

class ControllerTest : public nuxotest::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        MoveAndSettle(kStart);
        StartProgram();
    }

    // Returns once every message posted to the controller so far is handled:
    // a pointer message goes last and is waited for.
    void DrainController(Point marker) {
        platform::PostMessageTo(Controller().Handle(), app::WM_POINTER_MOVED, static_cast<std::uint32_t>(marker.x),
                                marker.y);
        ASSERT_TRUE(nuxotest::PumpUntil([&] { return app::g_pt_MousePos == marker; }));
    }

    // A particle nobody set up: it only has to exist and be owned.
    std::unique_ptr<effects::TBaseForm> NewWindow() {
        constexpr auto kNoSuchKind = static_cast<effects::ParticleKind>(99);
        return std::make_unique<effects::TItemFrom>(Controller().WiringForWindows(), platform::Bitmap::FromFile(""),
                                                    255, kNoSuchKind, effects::Colouring::AsDrawn);
    }
};

TEST_F(ControllerTest, BindsTheRealHookAndReadsThePointerOnCreation) {
    EXPECT_TRUE(testsupport::ControllerView().HookActive());
    EXPECT_NE(testsupport::ControllerView().HookLibrary(), 0u);
    EXPECT_TRUE(app::g_b_CursorEnabled);
    EXPECT_EQ(nuxotest::CursorNow(), kStart);
    EXPECT_EQ(app::g_pt_MousePos, kStart);
    EXPECT_EQ(app::g_pt_LastMousePos, kStart);
}

// ---------------------------------------------------------------- the feed

struct Mover {
    const char* name;
    void (*move)(POINT);
    bool (*available)();
};

void PrintTo(const Mover& m, std::ostream* os) { *os << m.name; }

bool Always() { return true; }

class ControllerFeed : public ControllerTest, public testing::WithParamInterface<Mover> {};

TEST_P(ControllerFeed, RealMovesReachTheControllerAndShiftThePositions) {
    if (!GetParam().available()) GTEST_SKIP() << GetParam().name << " is not available here";
    const Point first{123, 234}, second{345, 156};
    for (const Point p : {first, second}) {
        GetParam().move(nuxotest::ToPOINT(p));
        ASSERT_TRUE(nuxotest::PumpUntil([&] { return app::g_pt_MousePos == p; }))
            << "no WM_POINTER_MOVED for " << p.x << "," << p.y;
    }
    // The old position is the one accepted before the newest, whatever
    // positions the system reported on the way.
    const std::vector<Point>& accepted = trace_.accepted;
    ASSERT_GE(accepted.size(), 2u);
    EXPECT_EQ(accepted.back(), second);
    EXPECT_EQ(app::g_pt_LastMousePos, accepted[accepted.size() - 2]);
    EXPECT_TRUE(trace_.Accepted(first));
    // The hook's thread may post before the system takes the position.
    EXPECT_TRUE(nuxotest::PumpUntil([&] { return nuxotest::CursorNow() == second; }));
}

INSTANTIATE_TEST_SUITE_P(Movers, ControllerFeed,
                         testing::Values(Mover{"SendInput", nuxotest::MovePointerWithSendInput, Always},
                                         Mover{"Xdotool", nuxotest::MovePointerWithXdotool,
                                               nuxotest::XdotoolAvailable}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerTest, WhileDisabledNeitherMovesNorLateMessagesChangeThePositions) {
    const Point before{210, 220};
    ASSERT_TRUE(MoveAndWait(before));
    const Point last = app::g_pt_LastMousePos;
    const platform::LibraryHandle library = testsupport::ControllerView().HookLibrary();

    app::DisableCursor();
    EXPECT_FALSE(testsupport::ControllerView().HookActive());
    EXPECT_EQ(testsupport::ControllerView().HookLibrary(), library);
    // A message already on its way when the effects went off, then a move.
    const PointerMessages messages(Controller().Handle());
    platform::PostMessageTo(Controller().Handle(), app::WM_POINTER_MOVED, 70, 80);
    MoveAndSettle({430, 440});

    EXPECT_EQ(app::g_pt_MousePos, before);
    EXPECT_EQ(app::g_pt_LastMousePos, last);
    // The library was told to stop: the move sent nothing.
    EXPECT_EQ(messages.Seen(), (std::vector<Point>{{70, 80}}));
}

TEST_F(ControllerTest, DisableThenEnableKeepsTheLibraryAndTheFeedComesBack) {
    const platform::LibraryHandle library = testsupport::ControllerView().HookLibrary();
    app::DisableCursor();
    MoveAndSettle({250, 260});
    app::EnableCursor();

    EXPECT_TRUE(testsupport::ControllerView().HookActive());
    EXPECT_EQ(testsupport::ControllerView().HookLibrary(), library);
    // Binding again read the pointer where it is now.
    EXPECT_EQ(app::g_pt_MousePos, (Point{250, 260}));
    EXPECT_EQ(app::g_pt_LastMousePos, (Point{250, 260}));
    EXPECT_TRUE(MoveAndWait({270, 280}));
}

TEST_F(ControllerTest, TwoEqualPositionsLeaveBothVariablesEqual) {
    ASSERT_TRUE(MoveAndWait({150, 160}));
    for (int i = 0; i < 2; ++i) platform::PostMessageTo(Controller().Handle(), app::WM_POINTER_MOVED, 50, 60);
    // Only the second message shifts the first position into the old one.
    ASSERT_TRUE(nuxotest::PumpUntil([] { return app::g_pt_LastMousePos == Point{50, 60}; }));
    EXPECT_EQ(app::g_pt_MousePos, (Point{50, 60}));
}

TEST_F(ControllerTest, ACapOfZeroDestroysTheWindowHandedOver) {
    ASSERT_EQ(testsupport::ControllerView().MaxWindows(), 0);
    auto window = NewWindow();
    const HWND handle = Hwnd(*window);
    ASSERT_TRUE(IsWindow(handle));
    Controller().AddLiveWindow(std::move(window));
    EXPECT_TRUE(testsupport::ControllerView().LiveWindows().empty());
    EXPECT_FALSE(IsWindow(handle));
}

// ---------------------------------------------------------------- completion messages

class ControllerWithRoomTest : public ControllerTest {
protected:
    void SetUp() override {
        // A spawning category with room for three particles and next to no
        // chance to spawn one of its own.
        Write("Category.ini", "[General]\r\nCount=1\r\nName0=Spawn\r\n[Spawn]\r\nState=1\r\nCursorType=2\r\n");
        ControllerTest::SetUp();
        app::g_i_ParaArray[0] = std::numeric_limits<std::int32_t>::max();
        app::g_i_ParaArray[1] = 3;
        app::ReloadCursor();
        ASSERT_EQ(testsupport::ControllerView().MaxWindows(), 3);
    }
};

TEST_F(ControllerWithRoomTest, DoneMessagesDestroyTheirWindowOnceAndNothingForACleared) {
    auto cleared = NewWindow();
    const std::uint64_t clearedSerial = cleared->Serial();
    const HWND clearedHandle = Hwnd(*cleared);
    Controller().AddLiveWindow(std::move(cleared));
    app::ReloadCursor();
    EXPECT_FALSE(IsWindow(clearedHandle));

    auto first = NewWindow();
    auto second = NewWindow();
    const std::uint64_t firstSerial = first->Serial();
    const HWND firstHandle = Hwnd(*first), secondHandle = Hwnd(*second);
    Controller().AddLiveWindow(std::move(first));
    Controller().AddLiveWindow(std::move(second));
    for (const std::uint64_t serial : {clearedSerial, firstSerial, firstSerial})
        platform::PostMessageTo(Controller().Handle(), app::WM_EFFECT_DONE, serial, 99);
    DrainController({11, 12});

    ASSERT_EQ(testsupport::ControllerView().LiveWindows().size(), 1u);
    EXPECT_EQ(Hwnd(*testsupport::ControllerView().LiveWindows()[0]), secondHandle);
    // The ended window's system window is hidden, kept for the next particle.
    EXPECT_FALSE(IsWindowVisible(firstHandle));
    EXPECT_EQ(testsupport::ControllerView().Windows().Size(), IsWindow(firstHandle) ? 1u : 0u);
    EXPECT_TRUE(IsWindow(secondHandle));
}

TEST_F(ControllerWithRoomTest, WhileTheFeedIsOffDoneMessagesAreLeftAlone) {
    auto window = NewWindow();
    const std::uint64_t serial = window->Serial();
    const HWND handle = Hwnd(*window);
    Controller().AddLiveWindow(std::move(window));
    Controller().UnbindHook();
    platform::PostMessageTo(Controller().Handle(), app::WM_EFFECT_DONE, serial, 99);
    // The pointer message that marks the end is ignored too; wait for the
    // done message through a window of the test's own instead.
    SentinelTarget marker;
    PostMessageA(Hwnd(marker), kSentinelMessage, 1, 2);
    ASSERT_TRUE(nuxotest::PumpUntil([&] { return marker.Saw({1, 2}); }));

    EXPECT_EQ(testsupport::ControllerView().LiveWindows().size(), 1u);
    EXPECT_TRUE(IsWindow(handle));
}

}  // namespace
