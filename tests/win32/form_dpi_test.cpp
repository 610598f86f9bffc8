// A form that takes a new DPI on the real system: a WM_DPICHANGED sent to
// the settings window moves it to the suggested place, sizes its client area
// for the new DPI, and places every control again in the font of that DPI,
// its captions whole; a second one brings back the 96-DPI layout exactly.
// The arithmetic is the system's own MulDiv.
#include "platform/Monitors.h"
#include "tests/win32/FormGeometry.h"
#include "tests/win32/ProgramFixture.h"

namespace {

using platform::ScaleToDpi;

TEST(ScaleToDpiOnWindows, IsTheSystemsMulDiv) {
    for (const int dpi : {72, 96, 120, 144, 168, 192, 240, 288})
        for (const int v : {-11, -1, 0, 1, 3, 7, 13, 17, 25, 75, 113, 353, 444, 1000000}) {
            SCOPED_TRACE(testing::Message() << v << " at " << dpi);
            EXPECT_EQ(ScaleToDpi(v, dpi), MulDiv(v, dpi, platform::kStandardDpi));
        }
}

class FormDpiChangeTest : public nuxotest::ProgramTest {
protected:
    // Sends WM_DPICHANGED for `dpi` with a suggested rectangle at `topLeft`.
    void SendDpiChanged(std::int32_t dpi, POINT topLeft) {
        RECT suggested{topLeft.x, topLeft.y, topLeft.x + 100, topLeft.y + 100};
        SendMessageA(nuxotest::Hwnd(Main()), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    }

    static RECT Drawn(const platform::Control& control) {
        RECT rect{};
        GetWindowRect(nuxotest::ControlWindow(control), &rect);
        MapWindowPoints(nullptr, nuxotest::Hwnd(*app::MainF), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
};

TEST_F(FormDpiChangeTest, TheSettingsWindowLaysItselfOutAgainAtTheDpiItIsSent) {
    Write("Category.ini", "[General]\r\nCount=1\r\nName0=Chain\r\n[Chain]\r\nState=1\r\nCursorType=1\r\n");
    StartProgram();
    Main().RestoreFromTray();
    const HWND hwnd = nuxotest::Hwnd(Main());
    // 150 % and 125 % (the screen, 1024 x 768, holds the window up to 150 %).
    for (const std::int32_t dpi : {144, 120, 96}) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        SendDpiChanged(dpi, {40 + dpi / 8, 30});
        EXPECT_EQ(Main().Dpi(), dpi);
        EXPECT_EQ(nuxotest::TopLeftOf(Main().Handle()), (platform::Point{40 + dpi / 8, 30}));
        RECT client{};
        GetClientRect(hwnd, &client);
        EXPECT_EQ((platform::Size{client.right, client.bottom}), ScaleToDpi(platform::Size{444, 438}, dpi));
        const RECT ok = Drawn(Main().Button_OK);
        EXPECT_EQ(ok.left, ScaleToDpi(193, dpi));
        EXPECT_EQ(ok.top, ScaleToDpi(400, dpi));
        EXPECT_EQ(ok.right - ok.left, ScaleToDpi(75, dpi));
        const RECT random = Drawn(Main().CheckBox_RandomImage);
        EXPECT_EQ(random.left, ScaleToDpi(16 + 68, dpi));
        EXPECT_EQ(random.top, ScaleToDpi(136 + 200, dpi));
        EXPECT_EQ(nuxotest::FontHeightOf(nuxotest::ControlWindow(Main().Label1)),
                  ScaleToDpi(platform::kControlFontHeight, dpi));
        // The layout is the table's whatever the DPI.
        EXPECT_EQ(Main().Button_OK.Origin(), (platform::Point{193, 400}));
        EXPECT_EQ(Main().Button_OK.Extent(), (platform::Size{75, 25}));
        for (const nuxotest::CutCaption& cut : nuxotest::CutCaptions(hwnd, dpi))
            ADD_FAILURE() << "\"" << cut.caption << "\" needs " << cut.needed << " pixels and has " << cut.given;
    }
}

}  // namespace
