// The program's three windows at their monitor's DPI on the simulated
// desktop: the layout that tests read stays in the 96-DPI numbers, what is
// drawn is that layout scaled (one rounding, the system's), centred on the
// work area of the pointer's monitor, and a WM_DPICHANGED lays a window out
// again at the new DPI.
#include <gtest/gtest.h>

#include "app/AboutForm.h"
#include "app/Global.h"
#include "platform/Monitors.h"
#include "platform/TestDriver.h"
#include "settings/MainForm.h"
#include "settings/OptionsForm.h"
#include "tests/sim/SimFixture.h"

namespace user = platform::user;

namespace {

using platform::Monitor;
using platform::ScaleToDpi;
using platform::ScreenRect;
using platform::Size;

// ---------------------------------------------------------------- the arithmetic

TEST(ScaleToDpi, RoundsAsTheSystemsMulDivDoes) {
    const struct {
        std::int32_t v, dpi, expected;
    } cases[] = {
        {444, 96, 444},  {444, 144, 666}, {444, 192, 888}, {75, 120, 94},   // 93.75
        {1, 144, 2},     {3, 144, 5},                                       // halves away from zero: 1.5, 4.5
        {-11, 144, -17}, {-11, 120, -14}, {-11, 192, -22}, {-11, 240, -28}, // the font height
        {-1, 144, -2},   {0, 240, 0},     {17, 72, 13},                     // 12.75
        {2147483647, 192, 2147483647},                                      // held at the int32 range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " at " << c.dpi);
        EXPECT_EQ(ScaleToDpi(c.v, c.dpi), c.expected);
    }
    EXPECT_EQ(ScaleToDpi(Size{352, 180}, 168), (Size{616, 315}));
}

TEST(CentredIn, CentresAndKeepsALargerRectangleInsideTheTopLeftCorner) {
    const struct {
        ScreenRect area;
        Size size;
        ScreenRect expected;
    } cases[] = {
        {{0, 0, 1024, 768}, {450, 470}, {287, 149, 737, 619}},
        {{0, 0, 1024, 728}, {450, 470}, {287, 129, 737, 599}},     // above a taskbar
        {{-1280, -256, 0, 1024}, {100, 50}, {-690, 359, -590, 409}},  // left of and above the primary
        {{0, 0, 800, 600}, {1000, 700}, {0, 0, 1000, 700}},        // larger than the area
    };
    for (const auto& c : cases) EXPECT_EQ(platform::CentredIn(c.area, c.size), c.expected);
}

// ---------------------------------------------------------------- the windows

class FormScaleTest : public testsupport::SimFixture {
protected:
    // One monitor of `dpi` with a taskbar of 40 pixels at its bottom.
    void UseMonitor(std::int32_t dpi) {
        const ScreenRect whole{0, 0, 1920, 1080};
        desktop().monitors = {Monitor{whole, {0, 0, 1920, 1040}, dpi}};
    }

    settings::TMainF& Main() { return *app::MainF; }

    // Each dialog of the program, the Options dialog while it is up.
    void ForEachDialog(const std::function<void(const platform::Form&)>& check) {
        check(Main());
        check(*app::AboutF);
        Main().RestoreFromTray();
        RunModal([&] { user::Click(Main().Button_Options); },
                 [&] {
                     check(*Main().OptionsF);
                     user::Click(Main().OptionsF->Button_Cancel);
                 });
    }
};

TEST_F(FormScaleTest, EachDialogIsDrawnAtItsMonitorsDpiCentredOnTheWorkAreaWithTheLayoutUnchanged) {
    for (const std::int32_t dpi : {96, 120, 144, 192, 240}) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        UseMonitor(dpi);
        StartProgram();
        ForEachDialog([&](const platform::Form& form) {
            SCOPED_TRACE(form.Caption());
            EXPECT_EQ(form.Dpi(), dpi);
            const Size layout = form.ClientSize();
            EXPECT_EQ(form.DrawnClientSize(), ScaleToDpi(layout, dpi));
            const Size outer = sim::Desktop::DialogFrame(ScaleToDpi(layout, dpi), dpi);
            EXPECT_EQ(form.DrawnBounds(), platform::CentredIn({0, 0, 1920, 1040}, outer));
        });
        // The layout tests' numbers, and the same controls drawn at the scale.
        EXPECT_EQ(Main().ClientSize(), (Size{444, 438}));
        EXPECT_EQ(Main().Button_Apply.Origin(), (platform::Point{353, 400}));
        EXPECT_EQ(Main().Button_Apply.Extent(), (Size{75, 25}));
        EXPECT_EQ(Main().Button_Apply.DrawnBounds(),
                  (ScreenRect{ScaleToDpi(353, dpi), ScaleToDpi(400, dpi), ScaleToDpi(353, dpi) + ScaleToDpi(75, dpi),
                              ScaleToDpi(400, dpi) + ScaleToDpi(25, dpi)}));
        // A control in a group box is placed from the box's layout place.
        const platform::Control& random = Main().CheckBox_RandomImage;
        EXPECT_EQ(random.DrawnBounds().left, ScaleToDpi(16 + 68, dpi));
        EXPECT_EQ(random.DrawnBounds().top, ScaleToDpi(136 + 200, dpi));
        StopProgram();
    }
}

TEST_F(FormScaleTest, ADialogIsMadeOnTheMonitorThatHoldsThePointer) {
    const ScreenRect right{1920, 0, 3840, 1080};
    desktop().monitors = {Monitor{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96}, Monitor{right, right, 192}};
    desktop().SetPointer({2500, 500});
    StartProgram();
    EXPECT_EQ(Main().Dpi(), 192);
    EXPECT_EQ(Main().DrawnBounds(), platform::CentredIn(right, sim::Desktop::DialogFrame({888, 876}, 192)));
}

TEST_F(FormScaleTest, AWmDpiChangedLaysTheDialogOutAgainAtTheNewDpiInThePlaceSuggested) {
    UseMonitor(96);
    StartProgram();
    Main().RestoreFromTray();
    const ScreenRect before = Main().DrawnBounds();
    desktop().SetMonitorDpi(0, 144);
    desktop().DrainQueue();
    EXPECT_EQ(Main().Dpi(), 144);
    EXPECT_EQ(Main().DrawnClientSize(), (Size{666, 657}));
    const ScreenRect after = Main().DrawnBounds();
    EXPECT_EQ((platform::Point{after.left, after.top}), (platform::Point{before.left, before.top}));
    EXPECT_EQ((Size{after.right - after.left, after.bottom - after.top}), sim::Desktop::DialogFrame({666, 657}, 144));
    EXPECT_EQ(Main().Button_OK.DrawnBounds(), (ScreenRect{290, 600, 290 + 113, 600 + 38}));
    // The layout is what it was.
    EXPECT_EQ(Main().Button_OK.Origin(), (platform::Point{193, 400}));
    EXPECT_EQ(Main().ClientSize(), (Size{444, 438}));
    // Back at 96 DPI, every number is the layout's again.
    desktop().SetMonitorDpi(0, 96);
    desktop().DrainQueue();
    EXPECT_EQ(Main().DrawnClientSize(), (Size{444, 438}));
    EXPECT_EQ(Main().Button_OK.DrawnBounds(), (ScreenRect{193, 400, 268, 425}));
}

}  // namespace
