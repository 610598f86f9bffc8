// Quiet behind another program on the real system: our helper FrontWindow.exe
// (beside the test program) puts a window in front; with a window over the
// whole screen, or a small one of an excluded program, no effect window is
// left on the screen, and the category comes back when the helper closes.
// A rule for the helper's program plays its category while it is in front.
// Battery saver reaches the program as the system's power-setting
// notification, which the tests send as the system would.
// Screenshots of each moment go to NUXO_SCREENSHOT_DIR when it is set.
#include "platform/Foreground.h"
#include "platform/FrontProgram.h"
#include "tests/support/Lines.h"
#include "tests/support/TempFolder.h"
#include "tests/win32/ProgramFixture.h"
#include "tests/support/ControllerView.h"

namespace {

using controller::QuietReason;
using nuxotest::Hwnd;
using platform::Point;

constexpr Point kStart{300, 300};
constexpr std::uint32_t kImageSize = 24;
constexpr DWORD kQuietBoundMs = 8000;  // the check runs twice a second; Wine may be slow

// What the system says is in front, for failure messages.
std::string InFront() {
    const platform::ForegroundWindow f = platform::QueryForegroundWindow();
    std::string text = f.shell ? "the shell" : "'" + f.program + "'";
    const auto rect = [](const platform::ScreenRect& r) {
        return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
               std::to_string(r.bottom) + ")";
    };
    return text + " at " + rect(f.bounds) + " on " + rect(f.monitor) +
           (platform::SystemInFullScreenState() ? ", system full screen" : "");
}

using testsupport::Lines;

// The helper, running; closed (and waited for) when it goes.
class FrontWindow {
public:
    explicit FrontWindow(const std::string& kind, const std::string& exe = nuxotest::ProgramFolder() + "FrontWindow.exe",
                         const char* windowClass = "NuxoFrontWindow")
        : windowClass_(windowClass) {
        std::string command = "\"" + exe + "\" " + kind + " 30";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &process_)) {
            CloseHandle(process_.hThread);
            process_.hThread = nullptr;
        } else {
            process_ = {};
        }
    }
    ~FrontWindow() {
        Close();
        if (process_.hProcess) CloseHandle(process_.hProcess);
    }
    FrontWindow(const FrontWindow&) = delete;
    FrontWindow& operator=(const FrontWindow&) = delete;

    bool Started() const { return process_.hProcess != nullptr; }
    HWND Window() const { return FindWindowA(windowClass_, nullptr); }
    bool InFront() const { return Window() != nullptr && GetForegroundWindow() == Window(); }
    // Closes the window as a user would and waits for the process to end.
    void Close() {
        if (!process_.hProcess) return;
        if (const HWND w = Window()) PostMessageA(w, WM_CLOSE, 0, 0);
        nuxotest::PumpUntil([&] { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }, 10000);
    }

private:
    const char* windowClass_;
    PROCESS_INFORMATION process_{};
};

// A Store app in front: the frame is the frame host's window, the app's own
// core window a child of it in the app's process. Its program is the app,
// both for quiet and for the tray's "Exclude <program>".
TEST(StoreAppInFront, IsTheProgramOfItsCoreWindowNotOfTheFrame) {
    const testsupport::TempFolder folder;
    const std::string app = folder.Path("StoreApp.exe");
    ASSERT_TRUE(CopyFileA((nuxotest::ProgramFolder() + "FrontWindow.exe").c_str(), app.c_str(), FALSE));
    FrontWindow frame("frame", nuxotest::ProgramFolder() + "FrontWindow.exe", "ApplicationFrameWindow");
    ASSERT_TRUE(frame.Started());
    ASSERT_TRUE(nuxotest::PumpUntil([&] { return frame.InFront(); }, 10000)) << "the frame never came to the front";
    EXPECT_EQ(platform::QueryForegroundWindow().program, "FrontWindow.exe") << "a frame without its app";
    {
        FrontWindow core("core", app, "Windows.UI.Core.CoreWindow");
        ASSERT_TRUE(core.Started());
        HWND coreWindow = nullptr;
        ASSERT_TRUE(nuxotest::PumpUntil(
            [&] {
                coreWindow = FindWindowExA(frame.Window(), nullptr, "Windows.UI.Core.CoreWindow", nullptr);
                return coreWindow != nullptr;
            },
            10000))
            << "the core window never appeared in the frame";
        ASSERT_TRUE(frame.InFront());
        const platform::ForegroundWindow inFront = platform::QueryForegroundWindow();
        EXPECT_FALSE(inFront.shell);
        EXPECT_EQ(inFront.program, "StoreApp.exe");
        EXPECT_EQ(platform::ProgramInFront(), "StoreApp.exe");
        // The app closes first (a child window is not found by its class).
        PostMessageA(coreWindow, WM_CLOSE, 0, 0);
    }
}

class QuietTest : public nuxotest::ProgramTest {
protected:
    void StartWithRing(const std::string& options) {
        Write("Config.ini", "[General]\r\nAutoStartup=0\r\nTrayIcon=0\r\n" + options);
        // Chain, three links, is there for a program's rule.
        Write("Category.ini", Lines({"[General]", "Count=2", "Name0=Ring", "Name1=Chain", "[Ring]", "State=1",
                                     "Directory=Img|", "CursorType=3", "CursorSubType=5", "[Chain]", "State=1",
                                     "Directory=Img|", "CursorType=1", "CursorSubType=0", "ParaEn0=1",
                                     "EditPara0=3", "UpDownParaMin0=1", "UpDownParaMax0=20", "EditPara1=100",
                                     "UpDownParaMax1=100", "EditPara2=3", "UpDownParaMax2=10", "EditPara3=3",
                                     "UpDownParaMax3=10", "EditPara6=20", "UpDownParaMax6=40"}));
        for (const auto& [name, rgb] : {std::pair{"a", 0xE02020u}, {"b", 0x20C020u}})
            WriteImage(std::string("Cursor\\Img\\") + name + ".png", kImageSize, rgb);
        MoveAndSettle(kStart);
        StartProgram();
        app::g_b_RandomColor = false;
        app::g_b_RandomImage = false;
        app::g_s_MovingMethodName = "Ring";
        app::g_i_ParaArray = {4, 100, 40, 0};
        app::ReloadCursor();
    }

    std::size_t ShownEffectWindows() {
        std::size_t shown = 0;
        for (const auto& w : testsupport::ControllerView().LiveWindows()) shown += nuxotest::IsShownEffectWindow(w->Handle()) ? 1 : 0;
        return shown;
    }

    // Goes quiet with `reason` while the helper is in front, and back to the
    // ring once it closed.
    void QuietWhileInFront(const std::string& kind, QuietReason reason) {
        ASSERT_TRUE(nuxotest::PumpUntil([&] { return ShownEffectWindows() == 4; }))
            << ShownEffectWindows() << " of " << testsupport::ControllerView().LiveWindows().size()
            << " effect windows shown at start; quiet reason "
            << static_cast<int>(testsupport::ControllerView().Quiet()) << "; in front: " << InFront();
        nuxotest::SaveScreenshot("quiet-" + kind + "-before.png");
        {
            FrontWindow front(kind);
            ASSERT_TRUE(front.Started()) << "FrontWindow.exe did not start";
            ASSERT_TRUE(nuxotest::PumpUntil([&] { return front.InFront(); }, 10000)) << "its window never came to the front";
            EXPECT_TRUE(nuxotest::PumpUntil([&] { return testsupport::ControllerView().Quiet() == reason; }, kQuietBoundMs))
                << "quiet reason " << static_cast<int>(testsupport::ControllerView().Quiet()) << "; in front: " << InFront();
            EXPECT_EQ(testsupport::ControllerView().LiveWindows().size(), 0u);
            EXPECT_EQ(ShownEffectWindows(), 0u);
            nuxotest::PumpUntil([] { return false; }, 300);  // let the screen settle for the picture
            nuxotest::SaveScreenshot("quiet-" + kind + ".png");
            front.Close();
        }
        EXPECT_TRUE(nuxotest::PumpUntil([&] { return ShownEffectWindows() == 4; }, kQuietBoundMs))
            << ShownEffectWindows() << " effect windows after the helper closed; quiet reason "
            << static_cast<int>(testsupport::ControllerView().Quiet()) << "; in front: " << InFront();
        nuxotest::PumpUntil([] { return false; }, 300);
        nuxotest::SaveScreenshot("quiet-" + kind + "-after.png");
    }
};

TEST_F(QuietTest, AWindowCoveringTheScreenQuietsTheEffectsUntilItCloses) {
    StartWithRing("");
    QuietWhileInFront("full", QuietReason::FullScreen);
}

TEST_F(QuietTest, ASmallWindowOfAnExcludedProgramQuietsTheEffectsUntilItCloses) {
    StartWithRing("[Options]\r\nExclude=notepad.exe|frontwindow.EXE\r\n");
    QuietWhileInFront("small", QuietReason::Excluded);
}

struct NotQuietCase {
    const char* kind;
};

class NotQuietBehind : public QuietTest, public testing::WithParamInterface<NotQuietCase> {};

// A small window, and a maximised one that draws its own caption and covers
// the whole monitor (a browser over an auto-hidden taskbar): programs the
// user works in.
TEST_P(NotQuietBehind, AWindowOfAnotherProgramLeavesTheEffectsAlone) {
    StartWithRing("");
    ASSERT_TRUE(nuxotest::PumpUntil([&] { return ShownEffectWindows() == 4; }));
    FrontWindow front(GetParam().kind);
    ASSERT_TRUE(nuxotest::PumpUntil([&] { return front.InFront(); }, 10000));
    const platform::ForegroundWindow inFront = platform::QueryForegroundWindow();
    if (std::string(GetParam().kind) == "maximised") {
        ASSERT_TRUE(inFront.maximised) << InFront();
        ASSERT_TRUE(controller::CoversMonitor(inFront.bounds, inFront.monitor)) << InFront();
    }
    // Two checks of the desktop, counted by the controller's own timer.
    const std::uint64_t checks = testsupport::ControllerView().DesktopChecks();
    ASSERT_TRUE(nuxotest::PumpUntil([&] { return testsupport::ControllerView().DesktopChecks() >= checks + 2; }));
    EXPECT_EQ(testsupport::ControllerView().Quiet(), QuietReason::None) << InFront();
    EXPECT_EQ(ShownEffectWindows(), 4u);
    nuxotest::SaveScreenshot(std::string("not-quiet-") + GetParam().kind + ".png");
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotQuietBehind, testing::Values(NotQuietCase{"small"}, NotQuietCase{"maximised"}),
                         [](const auto& info) { return std::string(info.param.kind); });

}  // namespace

namespace {

// A left press through the real hook library: one ripple at the pointer,
// shown as an effect window, gone again after its short life. (A right
// press takes the same path in the hook; a right click on the desktop
// could leave a menu open for the tests after this one.)
TEST_F(QuietTest, APressThroughTheHookSpawnsOneRippleThatEnds) {
    StartWithRing("[Options]\r\nClickRipple=1\r\n");
    ASSERT_TRUE(app::g_Options.ClickRipple);
    ASSERT_TRUE(nuxotest::PumpUntil([&] { return ShownEffectWindows() == 4; }));
    INPUT press[2]{};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, press, sizeof(INPUT));
    ASSERT_TRUE(nuxotest::PumpUntil([&] { return testsupport::ControllerView().Ripples().size() == 1; })) << "no ripple for the press";
    EXPECT_TRUE(nuxotest::IsShownEffectWindow(testsupport::ControllerView().Ripples().front()->Handle()));
    EXPECT_EQ(testsupport::ControllerView().LiveWindows().size(), 4u);
    nuxotest::SaveScreenshot("ripple.png");
    EXPECT_TRUE(nuxotest::PumpUntil([&] { return testsupport::ControllerView().Ripples().empty(); })) << "the ripple never ended";
}

}  // namespace

namespace {

TEST_F(QuietTest, AProgramsRuleShowsItsCategoryWhileItIsInFrontAndTheChosenOneAfterwards) {
    StartWithRing("[Options]\r\nProgramEffects=frontwindow.EXE:Chain\r\n");
    const auto classes = [] {
        std::string names;
        for (const auto& w : testsupport::ControllerView().LiveWindows()) names += std::string(w->ClassName()) + " ";
        return names;
    };
    ASSERT_TRUE(nuxotest::PumpUntil([&] { return ShownEffectWindows() == 4; })) << classes();
    EXPECT_EQ(classes(), "TItemFrom TItemFrom TItemFrom TItemFrom ");
    {
        FrontWindow front("small");
        ASSERT_TRUE(front.Started()) << "FrontWindow.exe did not start";
        ASSERT_TRUE(nuxotest::PumpUntil([&] { return front.InFront(); }, 10000)) << "its window never came to the front";
        EXPECT_TRUE(nuxotest::PumpUntil([&] { return classes() == "TChainForm TChainForm TChainForm "; }, kQuietBoundMs))
            << classes() << "; in front: " << InFront();
        EXPECT_EQ(ShownEffectWindows(), 3u);
        for (const auto& w : testsupport::ControllerView().LiveWindows()) EXPECT_EQ(w->GetAlpha(), 255);
        EXPECT_EQ(app::g_s_MovingMethodName, "Ring") << "the chosen category stays chosen";
        nuxotest::PumpUntil([] { return false; }, 300);
        nuxotest::SaveScreenshot("rule-in-front.png");
        front.Close();
    }
    EXPECT_TRUE(nuxotest::PumpUntil([&] { return ShownEffectWindows() == 4; }, kQuietBoundMs))
        << classes() << "; in front: " << InFront();
    EXPECT_EQ(classes(), "TItemFrom TItemFrom TItemFrom TItemFrom ");
}

// The power-setting change as the system sends it to a window registered
// for the power-saving status (battery saver).
LRESULT SendPowerSavingStatus(HWND listener, const GUID& setting, DWORD value) {
    alignas(POWERBROADCAST_SETTING) unsigned char buffer[sizeof(POWERBROADCAST_SETTING) + sizeof(DWORD)]{};
    auto* change = reinterpret_cast<POWERBROADCAST_SETTING*>(buffer);
    change->PowerSetting = setting;
    change->DataLength = sizeof value;
    CopyMemory(change->Data, &value, sizeof value);
    return SendMessageA(listener, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(change));
}

constexpr GUID kPowerSavingStatus{0xe00958c0, 0xc213, 0x4ace, {0xac, 0x77, 0xfe, 0xcc, 0xed, 0x2e, 0xee, 0xa5}};
constexpr GUID kOtherSetting{0x5d3e9a59, 0xe9d5, 0x4b00, {0xa6, 0xbd, 0xff, 0x34, 0xff, 0x51, 0x65, 0x48}};

TEST_F(QuietTest, BatterySaverReportedByThePowerSettingNotificationQuietsTheEffectsUntilItIsOff) {
    StartWithRing("");
    ASSERT_TRUE(nuxotest::PumpUntil([&] { return ShownEffectWindows() == 4; }));
    // The battery-saver watch's hidden window (its class is the platform's).
    const HWND listener = FindWindowA("NuxoBatterySaverListener", nullptr);
    ASSERT_NE(listener, nullptr);

    EXPECT_EQ(SendPowerSavingStatus(listener, kOtherSetting, 1), TRUE);
    nuxotest::PumpUntil([] { return false; }, 300);
    EXPECT_EQ(testsupport::ControllerView().Quiet(), QuietReason::None) << "another setting changes nothing";

    SendPowerSavingStatus(listener, kPowerSavingStatus, 1);
    EXPECT_TRUE(nuxotest::PumpUntil([&] { return testsupport::ControllerView().Quiet() == QuietReason::BatterySaver; }))
        << "quiet reason " << static_cast<int>(testsupport::ControllerView().Quiet());
    EXPECT_EQ(ShownEffectWindows(), 0u);
    nuxotest::PumpUntil([] { return false; }, 300);  // let the screen settle for the picture
    nuxotest::SaveScreenshot("battery-saver-on.png");

    SendPowerSavingStatus(listener, kPowerSavingStatus, 0);
    EXPECT_TRUE(nuxotest::PumpUntil([&] { return ShownEffectWindows() == 4; }));
    EXPECT_EQ(testsupport::ControllerView().Quiet(), QuietReason::None);

    // Not asked for: battery saver on leaves the effects alone.
    storage::EffectOptions options = app::g_Options;
    options.QuietOnBatterySaver = false;
    app::ApplyOptions(options);
    SendPowerSavingStatus(listener, kPowerSavingStatus, 1);
    nuxotest::PumpUntil([] { return false; }, 300);
    EXPECT_EQ(testsupport::ControllerView().Quiet(), QuietReason::None);
    EXPECT_EQ(ShownEffectWindows(), 4u);
}

}  // namespace
