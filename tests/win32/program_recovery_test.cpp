// The desktop-change watch on the real system: the messages Windows sends
// when the display, a monitor's scale or the work area changes, the session
// is unlocked or the machine wakes up reach the program's hidden listener
// window, which tells the controller; the controller then sets the category
// up afresh with the hook re-installed. Messages about other changes leave
// everything as it was.
#include <set>

#include "tests/win32/ProgramFixture.h"
#include "tests/support/ControllerView.h"

namespace {

using platform::Point;

constexpr Point kStart{320, 260};

struct ChangeCase {
    const char* name;
    UINT msg;
    WPARAM wParam;
    bool startsAfresh;
};

class RecoveryTest : public nuxotest::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Write("Category.ini", "[General]\r\nCount=1\r\nName0=Ring\r\n[Ring]\r\nState=1\r\nDirectory=Img|\r\n"
                              "CursorType=3\r\nCursorSubType=5\r\n");
        WriteImage("Cursor\\Img\\a.png", 16, 0x2060E0u);
        MoveAndSettle(kStart);
        StartProgram();
        app::g_s_MovingMethodName = "Ring";
        app::g_i_ParaArray = {3, 100, 30, 0};
        app::ReloadCursor();
    }

    std::set<std::uint64_t> Serials() {
        std::set<std::uint64_t> serials;
        for (const auto& w : testsupport::ControllerView().LiveWindows()) serials.insert(w->Serial());
        return serials;
    }

    // The program's listener: a hidden top-level window of this process.
    static HWND Listener() {
        for (HWND w = FindWindowExA(nullptr, nullptr, "NuxoDesktopListener", nullptr); w;
             w = FindWindowExA(nullptr, w, "NuxoDesktopListener", nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == GetCurrentProcessId()) return w;
        }
        return nullptr;
    }

    // Handles every message this thread has, including those that handling
    // posts: the listener's own step and the controller's message.
    static void HandleQueued() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
};

class DesktopChangeTest : public RecoveryTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(DesktopChangeTest, StartsTheEffectsAfreshOnlyForTheChangesThatCanBreakThem) {
    const std::set<std::uint64_t> before = Serials();
    ASSERT_EQ(before.size(), 3u);
    const HWND listener = Listener();
    ASSERT_NE(listener, nullptr);
    RECT suggested{0, 0, 100, 100};  // WM_DPICHANGED's lParam
    const LPARAM lParam = GetParam().msg == WM_DPICHANGED ? reinterpret_cast<LPARAM>(&suggested) : 0;
    // Windows sends them to every top-level window, as here.
    SendMessageA(listener, GetParam().msg, GetParam().wParam, lParam);
    HandleQueued();

    const std::set<std::uint64_t> after = Serials();
    ASSERT_EQ(after.size(), 3u);
    if (!GetParam().startsAfresh) {
        EXPECT_EQ(after, before);
        return;
    }
    EXPECT_GT(*after.begin(), *before.rbegin()) << "the same windows are still there";
    for (const auto& w : testsupport::ControllerView().LiveWindows()) EXPECT_TRUE(nuxotest::IsShownEffectWindow(w->Handle()));
    EXPECT_TRUE(testsupport::ControllerView().HookActive());
    // The re-installed hook feeds the controller.
    EXPECT_TRUE(MoveAndWait({kStart.x + 40, kStart.y + 30}));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DesktopChangeTest,
    testing::Values(ChangeCase{"DisplayChange", WM_DISPLAYCHANGE, 32, true},
                    ChangeCase{"DpiChange", WM_DPICHANGED, MAKEWPARAM(144, 144), true},
                    ChangeCase{"WorkArea", WM_SETTINGCHANGE, SPI_SETWORKAREA, true},
                    ChangeCase{"OtherSetting", WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, false},
                    ChangeCase{"SessionUnlock", WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, true},
                    ChangeCase{"SessionLock", WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, false},
                    ChangeCase{"ResumeAutomatic", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, true},
                    ChangeCase{"ResumeByUser", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, true},
                    ChangeCase{"Suspend", WM_POWERBROADCAST, PBT_APMSUSPEND, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecoveryTest, ABurstOfChangesStartsTheEffectsAfreshOnce) {
    const std::set<std::uint64_t> before = Serials();
    ASSERT_EQ(before.size(), 3u);
    const HWND listener = Listener();
    ASSERT_NE(listener, nullptr);
    // A new monitor arrangement: the display, the work area and the scale
    // change together.
    RECT suggested{0, 0, 100, 100};
    SendMessageA(listener, WM_DISPLAYCHANGE, 32, 0);
    SendMessageA(listener, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    SendMessageA(listener, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
    HandleQueued();
    // One new ring: the next three serials.
    const std::set<std::uint64_t> expected = {*before.rbegin() + 1, *before.rbegin() + 2, *before.rbegin() + 3};
    EXPECT_EQ(Serials(), expected);
}

}  // namespace
