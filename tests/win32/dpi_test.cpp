// The effect windows and the tray icon at the monitor's DPI on the real system. The DPI is
// the user's setting (HKCU\Control Panel\Desktop, LogPixels, which Wine
// honours), read when a process starts: DpiTest sets it, runs the check below
// in a new test process, and puts the setting back as it found it.
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "app/AboutForm.h"
#include "app/ResourceIds.h"
#include "effects/ParticleMotion.h"
#include "platform/Form.h"
#include "platform/Monitors.h"
#include "platform/Tray.h"
#include "settings/TrayImages.h"
#include "tests/win32/UserSetting.h"
#include "tests/win32/FormGeometry.h"
#include "tests/win32/ProgramFixture.h"
#include "tests/support/ControllerView.h"

#include <commctrl.h>

namespace {

using platform::Point;

// The pixel checks run in two processes, both of them this same test program. The outer test
// writes LogPixels, puts the number it expects into an environment variable and starts the program
// again with a filter that picks only the inner test. The inner test skips itself without that
// variable, so an ordinary run of all tests passes over it. Its verdict comes back as an exit code
// and an XML report. The monitor list test stands apart and takes whatever DPI it finds.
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
    // Only a lower bound, because this test does not know which DPI the user has set.
    EXPECT_GE(monitors.front().dpi, platform::kStandardDpi / 2);
    for (const platform::Monitor& m : monitors) {
        // The system's choice agrees with the list, inside and far outside.
        EXPECT_EQ(platform::MonitorAt({m.bounds.left, m.bounds.top}), m);
        EXPECT_EQ(platform::MonitorOfRect(m.bounds), m);
    }
    // Which monitor is nearest depends on the layout, so the test asks only that both ways of
    // choosing agree.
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
    const std::map<std::int32_t, Point> scaledOffsets{
        {96, {10, 6}}, {120, {13, 8}}, {144, {15, 9}}, {192, {20, 12}}, {240, {25, 15}}};
    ASSERT_TRUE(scaledOffsets.contains(dpi));
    EXPECT_EQ(offsetFrom({0, 0}), scaledOffsets.at(dpi));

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

// The program's three windows at the DPI: client areas in proportion, the
// controls' font at that DPI, centred on the work area, every caption whole
// and no control over another.
void CheckDrawnAtDpi(const platform::Form& form, std::int32_t dpi, const std::string& name) {
    SCOPED_TRACE(name);
    const HWND hwnd = nuxotest::Hwnd(form);
    EXPECT_EQ(form.Dpi(), dpi);
    RECT client{};
    GetClientRect(hwnd, &client);
    const RECT outer = nuxotest::WindowRectOf(form.Handle());
    // The system keeps a window within the screen: Wine's virtual desktop of
    // 1024 x 768 holds the settings window and the Options dialog, drawn
    // whole and centred, up to 150 %.
    const platform::Size scaled = platform::ScaleToDpi(form.ClientSize(), dpi);
    const platform::Size frame{outer.right - outer.left - client.right, outer.bottom - outer.top - client.bottom};
    if (scaled.width + frame.width <= GetSystemMetrics(SM_CXSCREEN) &&
        scaled.height + frame.height <= GetSystemMetrics(SM_CYSCREEN)) {
        EXPECT_EQ((platform::Size{client.right, client.bottom}), scaled);
        const platform::ScreenRect area = platform::MonitorOfRect({outer.left, outer.top, outer.right, outer.bottom}).workArea;
        EXPECT_NEAR(outer.left + outer.right, area.left + area.right, 1);
        EXPECT_NEAR(outer.top + outer.bottom, area.top + area.bottom, 1);
    }
    EnumChildWindows(
        hwnd,
        [](HWND child, LPARAM expected) -> BOOL {
            // The arrows of an up-down have no text and take no font.
            char kind[64] = {};
            GetClassNameA(child, kind, sizeof kind);
            if (std::string(kind) != UPDOWN_CLASSA) {
                EXPECT_EQ(nuxotest::FontHeightOf(child), static_cast<LONG>(expected));
            }
            return TRUE;
        },
        platform::ScaleToDpi(platform::kControlFontHeight, dpi));
    for (const nuxotest::CutCaption& cut : nuxotest::CutCaptions(hwnd, dpi))
        ADD_FAILURE() << "\"" << cut.caption << "\" needs " << cut.needed << " pixels and has " << cut.given;
    for (const std::string& pair : nuxotest::OverlappingControls(hwnd)) ADD_FAILURE() << pair << " overlap";
}

// The window as the screen shows it, painted to the end, as `name`.png.
void SaveWindowShot(const platform::Form& form, const std::string& name) {
    const HWND hwnd = nuxotest::Hwnd(form);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Whatever painting is still queued, before the picture is taken.
    MSG pending;
    while (PeekMessageA(&pending, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&pending);
    GdiFlush();
    // What of it lies on the screen: a window larger than the screen shows
    // its top-left part.
    const RECT outer = nuxotest::WindowRectOf(form.Handle());
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT shown{};
    if (IntersectRect(&shown, &outer, &screen)) nuxotest::SaveScreenshot(name + ".png", &shown);
}

// The checks above in the light theme, then the window in the dark theme
// (the system's change message sent to it), each left as a screenshot.
void CheckInBothThemes(const platform::Form& form, std::int32_t dpi, const std::string& name) {
    const nuxotest::AppsThemeKeeper theme;
    const std::string shot = name + "-" + std::to_string(dpi);
    CheckDrawnAtDpi(form, dpi, name);
    SaveWindowShot(form, shot + "-light");
    ASSERT_TRUE(theme.UseDark(true));
    nuxotest::AppsThemeKeeper::TellWindow(nuxotest::Hwnd(form));
    EXPECT_EQ(form.Colours().kind, platform::ThemeKind::Dark);
    SaveWindowShot(form, shot + "-dark");
    ASSERT_TRUE(theme.UseDark(false));
    nuxotest::AppsThemeKeeper::TellWindow(nuxotest::Hwnd(form));
}

TEST_F(MonitorDpiTest, TheProgramsWindowsAreDrawnAtTheDpiWithEveryCaptionWhole) {
    const char* expected = std::getenv(kExpectedDpiVariable);
    if (!expected) GTEST_SKIP() << "run by DpiTest in a process of its own, at a DPI it sets";
    const std::int32_t dpi = std::atoi(expected);
    // A category that shows every parameter row with long captions and notes,
    // and the custom text.
    std::string category = "[General]\r\nCount=1\r\nName0=Sparkle\r\n[Sparkle]\r\nState=1\r\nDirectory=Img|\r\n"
                           "CursorType=2\r\nCursorSubType=0\r\nCustomEn=1\r\n";
    for (int i = 0; i < 9; ++i) {
        const std::string n = std::to_string(i);
        category += "ParaEn" + n + "=1\r\nLabelPara" + n + "=Quantity:\r\nLabelIns" + n +
                    "=(100~999)\r\nUpDownParaMin" + n + "=100\r\nUpDownParaMax" + n + "=999\r\nEditPara" + n +
                    "=500\r\n";
    }
    Write("Category.ini", category);
    WriteImage("Cursor\\Img\\a.png", kImageSize, 0xE02020);
    MoveAndSettle(kPointer);
    StartProgram();
    Main().RestoreFromTray();
    ASSERT_TRUE(Main().Visible());
    // In the light theme whatever the user's setting, which comes back after.
    const nuxotest::AppsThemeKeeper theme;
    ASSERT_TRUE(theme.UseDark(false));
    CheckInBothThemes(Main(), dpi, "settings");
    Main().HideToTray();
    {
        const nuxotest::DuringLoop during([&] {
            CheckInBothThemes(*app::AboutF, dpi, "about");
            app::AboutF->EndModal(platform::ModalResult::Ok);
        });
        app::AboutF->Execute();
    }
    {
        const nuxotest::DuringLoop during([&] {
            CheckInBothThemes(*Main().OptionsF, dpi, "options");
            Main().OptionsF->EndModal(platform::ModalResult::Cancel);
        });
        Main().ShowOptions();
    }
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

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the child tests `filter` in a test process of their own at each DPI
// of `dpis`, and expects each run to have completed and passed.
void RunChildrenAt(std::initializer_list<DWORD> dpis, const std::string& filter) {
    const nuxotest::UserSettingKeeper logPixels(kDesktopKey, kLogPixels);
    const testsupport::TempFolder results;
    for (const DWORD dpi : dpis) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        ASSERT_TRUE(logPixels.Set(dpi));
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

// 150, 200, 125 and 250 percent, and back at 100.
TEST(DpiTest, TheEffectWindowsAndTheProgramsWindowsAtFiveDpis) {
    if (!nuxotest::RunningOnWine()) GTEST_SKIP() << "changes the DPI setting, which Windows takes only at sign-in";
    RunChildrenAt({144u, 192u, 120u, 240u, 96u}, "MonitorDpiTest.*");
}

// 125 % and 250 % are the scales whose small icon (20 and 40 pixels) no
// older frame of the icons matched.
TEST(DpiTest, TheTrayIconAtTheSmallIconSideOf96120And240Dpi) {
    if (!nuxotest::RunningOnWine()) GTEST_SKIP() << "changes the DPI setting, which Windows takes only at sign-in";
    RunChildrenAt({120u, 240u, 96u}, "TrayIconDpiTest.*");
}

}  // namespace
