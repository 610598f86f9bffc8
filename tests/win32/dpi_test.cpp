// The effect windows and the tray icon at the monitor's DPI on the real system. The DPI is
// the user's setting (HKCU\Control Panel\Desktop, LogPixels, which Wine
// honours), read when a process starts: DpiTest sets it, runs the check below
// in a new test process, and puts the setting back as it found it.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/ResourceIds.h"
#include "effects/ParticleMotion.h"
#include "platform/Form.h"
#include "platform/Monitors.h"
#include "platform/Tray.h"
#include "settings/TrayImages.h"
#include "tests/win32/ProgramFixture.h"
#include "tests/support/ControllerView.h"

namespace {

using platform::Point;

constexpr char kExpectedDpiVariable[] = "NUXO_TEST_EXPECTED_DPI";
constexpr char kDesktopKey[] = "Control Panel\\Desktop";
constexpr char kLogPixels[] = "LogPixels";
constexpr std::uint32_t kImageSize = 24;
constexpr Point kPointer{400, 300};

// ---------------------------------------------------------------- the monitors

TEST(Monitors, ThePrimaryComesFirstAndAPointOutsideTakesTheNearest) {
    const std::vector<platform::Monitor> monitors = platform::Monitors();
    ASSERT_FALSE(monitors.empty());
    const platform::ScreenRect primary{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    EXPECT_EQ(monitors.front().bounds, primary);
    EXPECT_GE(monitors.front().dpi, platform::kStandardDpi / 2);
    for (const platform::Monitor& m : monitors) {
        // The system's choice agrees with the list, inside and far outside.
        EXPECT_EQ(platform::MonitorAt({m.bounds.left, m.bounds.top}), m);
        EXPECT_EQ(platform::MonitorOfRect(m.bounds), m);
    }
    EXPECT_EQ(platform::MonitorAt({-100000, -100000}), platform::PickMonitorAt(monitors, {-100000, -100000}));
}

// ---------------------------------------------------------------- in the child process

class MonitorDpiTest : public nuxotest::ProgramTest {};

TEST_F(MonitorDpiTest, EffectWindowsHaveTheMonitorsScaleAndSitAtThePointer) {
    const char* expected = std::getenv(kExpectedDpiVariable);
    if (!expected) GTEST_SKIP() << "run by DpiTest in a process of its own, at a DPI it sets";
    const std::int32_t dpi = std::atoi(expected);
    ASSERT_EQ(platform::MonitorAt(kPointer).dpi, dpi) << "the system did not take the DPI setting";

    Write("Category.ini", "[General]\r\nCount=1\r\nName0=Chain\r\n"
                          "[Chain]\r\nState=1\r\nDirectory=Img|\r\nCursorType=1\r\nCursorSubType=0\r\n");
    WriteImage("Cursor\\Img\\a.png", kImageSize, 0xE02020);
    MoveAndSettle(kPointer);
    StartProgram();
    app::g_b_RandomColor = false;
    app::g_b_RandomImage = false;
    // Ease factors 0: the head lies with its top-left at the pointer plus
    // its offset, taken at the monitor's scale, and every link on its leader.
    app::g_s_MovingMethodName = "Chain";
    app::g_i_ParaArray = {3, 100, 0, 0, 10, 6, 0, 0, 0};
    app::ReloadCursor();
    const effects::PixelScale scale{platform::ScalePercent(dpi)};
    const auto offsetFrom = [&](Point p) {
        return Point{p.x + effects::ScalePixels(10, scale), p.y + effects::ScalePixels(6, scale)};
    };
    EXPECT_EQ(offsetFrom({0, 0}), (dpi == 144 ? Point{15, 9} : Point{10, 6}));

    // The hook, GetCursorPos and the windows count in the same pixels.
    EXPECT_EQ(app::g_pt_MousePos, kPointer);
    EXPECT_EQ(nuxotest::CursorNow(), kPointer);
    const LONG side = static_cast<LONG>(kImageSize) * dpi / platform::kStandardDpi;
    const auto& live = testsupport::ControllerView().LiveWindows();
    ASSERT_EQ(live.size(), 3u);
    for (std::size_t i = 0; i < live.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "window " << i);
        EXPECT_TRUE(nuxotest::IsShownEffectWindow(live[i]->Handle()));
        const RECT rect = nuxotest::WindowRectOf(live[i]->Handle());
        EXPECT_EQ(rect.right - rect.left, side);
        EXPECT_EQ(rect.bottom - rect.top, side);
        EXPECT_EQ(nuxotest::TopLeftOf(live[i]->Handle()), offsetFrom(kPointer));
    }
    // ...and they follow the real pointer in those pixels.
    const Point moved{520, 410};
    EXPECT_TRUE(MoveAndPumpUntil(moved, [&] {
        for (const auto& window : testsupport::ControllerView().LiveWindows())
            if (nuxotest::TopLeftOf(window->Handle()) != offsetFrom(moved)) return false;
        return true;
    }));
    nuxotest::SaveScreenshot("dpi-" + std::to_string(dpi) + ".png");
}

// The tray icon, from the program's icon resources (the test program
// carries them too), at the small-icon side of the primary monitor's scale,
// drawn from a frame of that very size rather than resampled from another.
TEST(TrayIconDpiTest, TheTrayTakesTheFrameOfTheSmallIconSide) {
    const char* expected = std::getenv(kExpectedDpiVariable);
    if (!expected) GTEST_SKIP() << "run by DpiTest in a process of its own, at a DPI it sets";
    const std::int32_t dpi = std::atoi(expected);
    ASSERT_EQ(platform::Monitors().front().dpi, dpi) << "the system did not take the DPI setting";
    const int side = 16 * dpi / platform::kStandardDpi;

    platform::Form mainWindow{{platform::FormStyle::Dialog, "MainF", {444, 438}}};
    platform::TrayIcon tray(mainWindow);
    tray.SetImages(settings::DrawTrayImages(), {IDI_NUXO_EFFECTS_ON, IDI_NUXO_EFFECTS_OFF});
    tray.SetVisible(true);
    for (const int index : {settings::kIconEffectsOff, settings::kIconEffectsOn}) {
        SCOPED_TRACE(testing::Message() << "icon " << index);
        tray.SetIconIndex(index);
        EXPECT_EQ(tray.IconSide(), side);
        const HICON exact = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(index + 1),
                                                          IMAGE_ICON, side, side, LR_DEFAULTCOLOR));
        ASSERT_NE(exact, nullptr);
        EXPECT_EQ(nuxotest::IconPixels(exact, side),
                  settings::DrawTrayImage(index, side).pixels)
            << "the icon file has no frame of " << side << " pixels";
        DestroyIcon(exact);
    }
    // A display change and a re-created taskbar keep the side and the icon.
    const HWND trayWindow = FindWindowA("NuxoTrayWindow", nullptr);
    ASSERT_NE(trayWindow, nullptr);
    SendMessageA(trayWindow, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
    SendMessageA(trayWindow, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    EXPECT_EQ(tray.IconSide(), side);
    EXPECT_TRUE(tray.ShowBalloon("Nuxo Cursor", "still here")) << "the shell has the icon";
}

// ---------------------------------------------------------------- the setting

// The current user's LogPixels as a test found it, written back (or deleted
// again) when the test ends.
class LogPixelsKeeper {
public:
    LogPixelsKeeper() {
        HKEY key = Open();
        if (!key) return;
        DWORD type = 0, value = 0, size = sizeof value;
        if (RegQueryValueExA(key, kLogPixels, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD)
            saved_ = value;
        RegCloseKey(key);
    }
    ~LogPixelsKeeper() {
        HKEY key = Open();
        if (!key) return;
        if (saved_)
            RegSetValueExA(key, kLogPixels, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*saved_), sizeof *saved_);
        else
            RegDeleteValueA(key, kLogPixels);
        RegCloseKey(key);
    }
    LogPixelsKeeper(const LogPixelsKeeper&) = delete;
    LogPixelsKeeper& operator=(const LogPixelsKeeper&) = delete;

    static bool Set(DWORD dpi) {
        HKEY key = Open();
        if (!key) return false;
        const bool set = RegSetValueExA(key, kLogPixels, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                                        sizeof dpi) == ERROR_SUCCESS;
        RegCloseKey(key);
        return set;
    }

private:
    static HKEY Open() {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                            &key, nullptr) != ERROR_SUCCESS)
            return nullptr;
        return key;
    }

    std::optional<DWORD> saved_;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the child tests `filter` in a test process of their own at each DPI
// of `dpis`, and expects each run to have completed and passed.
void RunChildrenAt(std::initializer_list<DWORD> dpis, const std::string& filter) {
    const LogPixelsKeeper keeper;
    const testsupport::TempFolder results;
    for (const DWORD dpi : dpis) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        ASSERT_TRUE(LogPixelsKeeper::Set(dpi));
        SetEnvironmentVariableA(kExpectedDpiVariable, std::to_string(dpi).c_str());
        const std::string report = results.Path() + "dpi-" + std::to_string(dpi) + ".xml";
        const long exitCode = nuxotest::RunProgram(
            nuxotest::ProgramPath(), "--gtest_filter=" + filter + " --gtest_output=xml:\"" + report + "\"",
            nuxotest::ProgramFolder());
        SetEnvironmentVariableA(kExpectedDpiVariable, nullptr);
        const std::string results = ReadAll(report);
        EXPECT_EQ(exitCode, 0) << results;
        EXPECT_NE(results.find("result=\"completed\""), std::string::npos) << "the check did not run: " << results;
    }
}

TEST(DpiTest, EffectWindowsOfA24PixelImageAt144And96Dpi) {
    if (!nuxotest::RunningOnWine()) GTEST_SKIP() << "changes the DPI setting, which Windows takes only at sign-in";
    RunChildrenAt({144u, 96u}, "MonitorDpiTest.*");
}

// 125 % and 250 % are the scales whose small icon (20 and 40 pixels) no
// older frame of the icons matched.
TEST(DpiTest, TheTrayIconAtTheSmallIconSideOf96120And240Dpi) {
    if (!nuxotest::RunningOnWine()) GTEST_SKIP() << "changes the DPI setting, which Windows takes only at sign-in";
    RunChildrenAt({120u, 240u, 96u}, "TrayIconDpiTest.*");
}

}  // namespace
