// The presenting categories of the shipped pack (assets/), run as the
// program runs them: the highlight's disc and the laser's dot sit centred on
// the pointer (their catalogue offsets match their images), the laser's trail
// closes up on the dot when the pointer rests, and a click ripple grows from
// the pointer with the category's first image.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/sim/SimFixture.h"
#include "tests/support/ControllerView.h"

namespace {

using platform::Point;

class ShippedPackTest : public testsupport::SimFixture {
protected:
    // The pack's catalogue and images in the program's folder, the category
    // chosen and the click ripple on, as a user would have it.
    void Start(const std::string& category) {
        const std::filesystem::path assets = std::filesystem::path(NUXO_SOURCE_DIR) / "assets";
        std::filesystem::copy_file(assets / "Category.ini", file("Category.ini"));
        std::filesystem::copy(assets / "Cursor", file("Cursor"), std::filesystem::copy_options::recursive);
        WriteFile("Config.ini", "[General]\r\nCurrentSelect=" + category + "\r\n[Options]\r\nClickRipple=1\r\n");
        StartProgram();
    }
    void RunFor(std::uint64_t ms) { desktop().RunUntil(desktop().Now() + ms); }
    void Move(Point p) {
        desktop().ScriptPointerMove(desktop().Now() + 1, p);
        RunFor(1);
    }
    // The middle of a window's last picture; for an odd size, the pixel in
    // the middle (the pointer's hot spot is a pixel).
    static Point Centre(const effects::TBaseForm& window) {
        const sim::WindowRecord* record = desktop().Find(window.Handle());
        if (!record || !record->hasPicture) return {-1, -1};
        return {record->picturePos.x + record->pictureSize.width / 2,
                record->picturePos.y + record->pictureSize.height / 2};
    }
    static const std::vector<std::unique_ptr<effects::TBaseForm>>& Live() {
        return testsupport::ControllerView().LiveWindows();
    }
};

TEST_F(ShippedPackTest, TheHighlightIsOneDiscCentredOnThePointer) {
    Start("Highlight");
    ASSERT_EQ(Live().size(), 1u);
    for (const Point p : {Point{300, 200}, Point{640, 500}, Point{20, 700}}) {
        Move(p);
        RunFor(100);  // two of the chain's 50 ms frames
        EXPECT_EQ(Centre(*Live().front()), p);
    }
    const sim::WindowRecord* record = desktop().Find(Live().front()->Handle());
    ASSERT_NE(record, nullptr);
    EXPECT_GT(record->pictureSize.width, 40) << "a disc around the pointer, not a dot";
}

TEST_F(ShippedPackTest, TheLaserDotSitsOnThePointerAndItsTrailClosesUpWhenThePointerRests) {
    Start("Laser_Pointer");
    ASSERT_GE(Live().size(), 2u);
    // A fast stroke to the right: the trail lies behind the dot.
    for (int x = 100; x <= 500; x += 40) {
        Move({x, 300});
        RunFor(50);
    }
    EXPECT_EQ(Centre(*Live().front()), (Point{500, 300}));
    EXPECT_LT(Centre(*Live().back()).x, 500 - 20) << "a trail while the pointer moves";
    RunFor(1000);
    for (const auto& link : Live()) EXPECT_EQ(Centre(*link), (Point{500, 300})) << "a second after the stroke";
}

class ShippedPackRippleTest : public ShippedPackTest, public testing::WithParamInterface<const char*> {};

TEST_P(ShippedPackRippleTest, AClickRipplesFromThePointer) {
    Start(GetParam());
    Move({400, 300});
    desktop().ScriptButtonPress(desktop().Now() + 1, {400, 300}, sim::MouseButton::Left);
    RunFor(1);
    ASSERT_EQ(testsupport::ControllerView().Ripples().size(), 1u);
    const effects::TBaseForm& ripple = *testsupport::ControllerView().Ripples().front();
    const std::int32_t firstWidth = desktop().Find(ripple.Handle())->pictureSize.width;
    RunFor(200);
    EXPECT_GT(desktop().Find(ripple.Handle())->pictureSize.width, firstWidth) << "it grows";
    const Point centre = Centre(ripple);
    EXPECT_NEAR(centre.x, 400, 1);
    EXPECT_NEAR(centre.y, 300, 1);
}

INSTANTIATE_TEST_SUITE_P(Presenting, ShippedPackRippleTest, testing::Values("Highlight", "Laser_Pointer"));

}  // namespace
