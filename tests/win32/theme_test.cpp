// The settings window in the dark theme on the real system, read back from
// the screen: with AppsUseLightTheme 0 (Wine's own registry under Wine) it
// paints a dark face, light captions and dark lists; the system's theme
// change message repaints it light again.
#include "platform/Theme.h"
#include "tests/win32/UserSetting.h"
#include "tests/win32/ProgramFixture.h"

namespace {

int Brightness(std::uint32_t argb) {
    return static_cast<int>((299 * ((argb >> 16) & 0xFF) + 587 * ((argb >> 8) & 0xFF) + 114 * (argb & 0xFF)) / 1000);
}

class ThemeTest : public nuxotest::ProgramTest {
protected:
    // The screen's pixels over a control of the settings window.
    std::vector<std::uint32_t> PixelsOver(const platform::Control& control) {
        RECT rect{};
        GetWindowRect(nuxotest::ControlWindow(control), &rect);
        return nuxotest::CaptureScreen(rect);
    }

    // The brightness of the screen at (x, y) within a control's window; a
    // negative x counts from its right edge.
    int BrightnessIn(const platform::Control& control, LONG x, LONG y) {
        RECT rect{};
        GetWindowRect(nuxotest::ControlWindow(control), &rect);
        const LONG left = x < 0 ? rect.right + x : rect.left + x;
        const RECT pixel{left, rect.top + y, left + 1, rect.top + y + 1};
        return Brightness(nuxotest::CaptureScreen(pixel).at(0));
    }

    // The brightness of the settings window's face, in its left margin.
    int FaceBrightness() {
        POINT at{4, 200};
        ClientToScreen(nuxotest::Hwnd(Main()), &at);
        const RECT pixel{at.x, at.y, at.x + 1, at.y + 1};
        return Brightness(nuxotest::CaptureScreen(pixel).at(0));
    }

    static int Brightest(const std::vector<std::uint32_t>& pixels) {
        int most = 0;
        for (const std::uint32_t p : pixels) most = std::max(most, Brightness(p));
        return most;
    }

    const nuxotest::AppsThemeKeeper keeper_;
};

TEST_F(ThemeTest, TheDarkThemePaintsDarkGroundsWithLightTextAndAChangeRepaintsLight) {
    Write("Category.ini", "[General]\r\nCount=1\r\nName0=Sparkle\r\n[Sparkle]\r\nState=1\r\nCursorType=2\r\n"
                          "ParaEn0=1\r\nLabelPara0=Quantity:\r\nUpDownParaMax0=999\r\nEditPara0=500\r\n");
    ASSERT_TRUE(keeper_.UseDark(true));
    StartProgram();
    EXPECT_EQ(Main().Colours().kind, platform::ThemeKind::Dark);
    Main().RestoreFromTray();
    ASSERT_TRUE(nuxotest::PumpUntil([&] { return FaceBrightness() < 64; })) << "face " << FaceBrightness();
    // "Category:" in light letters on the dark face, and the category list
    // a dark field with its one caption light, once they are painted.
    EXPECT_TRUE(nuxotest::PumpUntil([&] { return Brightest(PixelsOver(Main().Label1)) > 180; }));
    EXPECT_LT(Brightness(PixelsOver(Main().Label1).front()), 64);
    EXPECT_TRUE(nuxotest::PumpUntil([&] { return Brightest(PixelsOver(Main().ListView_Category)) > 180; }));
    const std::vector<std::uint32_t> list = PixelsOver(Main().ListView_Category);
    EXPECT_LT(Brightness(list[list.size() / 2 + 40]), 64);
    // A parameter's edit beside its arrows: a dark field, its value light.
    EXPECT_TRUE(nuxotest::PumpUntil([&] { return Brightest(PixelsOver(*Main().ParaEdits[0])) > 180; }));
    // Its right end, beyond the value's digits.
    EXPECT_LT(BrightnessIn(*Main().ParaEdits[0], -6, 10), 64);

    ASSERT_TRUE(keeper_.UseDark(false));
    nuxotest::AppsThemeKeeper::TellWindow(nuxotest::Hwnd(Main()));
    EXPECT_EQ(Main().Colours().kind, platform::ThemeKind::Light);
    EXPECT_TRUE(nuxotest::PumpUntil([&] { return FaceBrightness() > 200; })) << "face " << FaceBrightness();

    // And dark again: the fields follow as well as the face.
    ASSERT_TRUE(keeper_.UseDark(true));
    nuxotest::AppsThemeKeeper::TellWindow(nuxotest::Hwnd(Main()));
    const auto fieldBrightness = [&] { return BrightnessIn(*Main().ParaEdits[0], -6, 10); };
    EXPECT_TRUE(nuxotest::PumpUntil([&] { return fieldBrightness() < 64; })) << "field " << fieldBrightness();
}

}  // namespace
