// A desktop of several monitors, one left of and above the primary (negative
// coordinates), of different sizes and DPIs: the monitor that holds a point
// or a window, each particle's floor, edges and largest zoom frame on its own
// monitor, effect images drawn at each monitor's scale (a double-density file
// from a scale of 2 on), and the images' one smooth resize.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Global.h"
#include "controller/MessageForm.h"
#include "controller/Quiet.h"
#include "effects/ImageCache.h"
#include "effects/ParticleMotion.h"
#include "engines/ImageScale.h"
#include "platform/Foreground.h"
#include "platform/Monitors.h"
#include "tests/sim/EffectsFixture.h"
#include "tests/support/ControllerView.h"

namespace {

using platform::Monitor;
using platform::Point;
using platform::ScreenRect;

constexpr ScreenRect kPrimary{0, 0, 1024, 768};
constexpr ScreenRect kLeft{-1280, -256, 0, 1024};  // taller, reaching above the primary
constexpr ScreenRect kRight{1024, -200, 2624, 700};
constexpr ScreenRect kBelow{0, 768, 1024, 1536};

const std::vector<Monitor> kDesktop{
    {kPrimary, {0, 0, 1024, 728}, 96},
    {kLeft, kLeft, 144},
    {kRight, kRight, 192},
    {kBelow, kBelow, 240},
};

// ---------------------------------------------------------------- which monitor

TEST(MonitorChoice, APointTakesTheMonitorThatHoldsItOrTheNearest) {
    const struct {
        Point p;
        ScreenRect expected;
    } cases[] = {
        {{500, 300}, kPrimary},
        {{0, 0}, kPrimary},
        {{-1, 0}, kLeft},            // the left monitor's last column
        {{-1280, -256}, kLeft},      // its top-left corner
        {{1023, 767}, kPrimary},     // right and bottom are exclusive
        {{2623, -200}, kRight},
        {{2624, 699}, kRight},       // beyond every monitor, nearest the right one
        {{-5000, 2000}, kLeft},
        {{1100, 750}, kRight},       // in the gap below the right monitor
        {{0, -1}, kPrimary},         // as near the primary as the left one: the first listed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(platform::PickMonitorAt(kDesktop, c.p).bounds, c.expected);
    }
    EXPECT_EQ(platform::PickMonitorAt({}, {5, 5}), Monitor{});
}

TEST(MonitorChoice, AWindowTakesTheMonitorThatHoldsMostOfIt) {
    const struct {
        ScreenRect window;
        ScreenRect expected;
    } cases[] = {
        {{-100, 100, 300, 400}, kPrimary},  // 100 columns on the left, 300 on the primary
        {{-300, 100, 100, 400}, kLeft},
        {kLeft, kLeft},
        {{1000, 600, 1100, 800}, kRight},   // on three monitors, most of it on the right one
        {{100, 3000, 200, 3100}, kBelow},   // touching none: nearest its centre
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.left << "," << c.window.top);
        EXPECT_EQ(platform::PickMonitorOfRect(kDesktop, c.window).bounds, c.expected);
    }
}

TEST(MonitorChoice, ScaleIsTheDpiInPercentOfNinetySix) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {{96, 100}, {120, 125}, {144, 150}, {168, 175},
                                                           {192, 200}, {240, 250}, {72, 75},  {0, 1}};
    for (const auto& [dpi, percent] : cases) EXPECT_EQ(platform::ScalePercent(dpi), percent) << dpi;
}

// ---------------------------------------------------------------- particles on their own monitor

class MonitorParticlesTest : public testsupport::EffectsFixture {
protected:
    void SetUp() override {
        EffectsFixture::SetUp();
        desktop().monitors = kDesktop;
    }

    // Runs frames until the particle reports its end; the places drawn.
    std::vector<Point> RunToEnd(effects::TItemFrom& p, Point at) {
        std::vector<Point> places;
        p.ShowAt(at);
        places.push_back(p.GetPos());
        for (int frame = 0; frame < 200000 && DoneKinds(p).empty(); ++frame) {
            p.NextFrame();
            places.push_back(p.GetPos());
        }
        return places;
    }
};

struct OnMonitor {
    Point pointer;
    ScreenRect screen;
};

const OnMonitor kEachMonitor[] = {
    {{-600, 300}, kLeft},
    {{500, 300}, kPrimary},
    {{1800, -100}, kRight},
    {{1800, 750}, kRight},  // below every monitor: the nearest one's
};

TEST_F(MonitorParticlesTest, ABounceFallsToItsOwnMonitorsFloorAndEndsBeyondItsEdges) {
    for (const OnMonitor& c : kEachMonitor) {
        SCOPED_TRACE(testing::Message() << c.pointer.x << "," << c.pointer.y);
        SetPointer(c.pointer, c.pointer);
        auto p = Particle(effects::ParticleKind::Bounce);
        EXPECT_EQ(p->Screen, c.screen);
        EXPECT_EQ(p->EndPt.y, c.screen.bottom);
        p->SetParams(Params({10, 30}), effects::MotionSetUp::Redraw);
        const std::vector<Point> places = RunToEnd(*p, c.pointer);
        ASSERT_FALSE(DoneKinds(*p).empty()) << "never left the monitor";
        bool landed = false;
        for (std::size_t i = 0; i + 1 < places.size(); ++i) {
            EXPECT_LE(places[i].y, c.screen.bottom);
            landed = landed || places[i].y == c.screen.bottom;
            EXPECT_GE(places[i].x, c.screen.left);
            EXPECT_LE(places[i].x, c.screen.right);
        }
        EXPECT_TRUE(landed) << "never reached its floor";
        const Point last = places.back();
        EXPECT_TRUE(last.x < c.screen.left || last.x > c.screen.right) << last.x;
    }
}

TEST_F(MonitorParticlesTest, AHangingDropEndsOnItsOwnMonitorsFloor) {
    for (const OnMonitor& c : kEachMonitor) {
        SCOPED_TRACE(testing::Message() << c.pointer.x << "," << c.pointer.y);
        SetPointer(c.pointer, c.pointer);
        auto p = Particle(effects::ParticleKind::HangDrop);
        EXPECT_EQ(p->EndPt, (Point{c.pointer.x, c.screen.bottom}));
        const std::vector<Point> places = RunToEnd(*p, c.pointer);
        ASSERT_FALSE(DoneKinds(*p).empty());
        EXPECT_EQ(places.back().y, c.screen.bottom);
    }
}

TEST_F(MonitorParticlesTest, AZoomFrameIsNeverLargerThanItsOwnMonitor) {
    const std::string big = WriteImage("big.png", 400, 400);
    const struct {
        Point pointer;
        std::uint32_t side;
    } cases[] = {
        {{500, 300}, 768},     // 2000 x 2000 within 1024 x 768
        {{-600, 300}, 1280},   // within 1280 x 1280
        {{1800, -100}, 900},   // within 1600 x 900
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointer.x << "," << c.pointer.y);
        SetPointer(c.pointer, c.pointer);
        effects::TItemFrom p(Wiring(), platform::Bitmap::FromFile(big), 255, Kind::Zoom, effects::Colouring::AsDrawn);
        p.SetParams(Params({500, 500, 4}), effects::MotionSetUp::Redraw);
        p.ShowAt(c.pointer);
        EXPECT_EQ(Record(p).pictureSize, (platform::Size{static_cast<std::int32_t>(c.side),
                                                          static_cast<std::int32_t>(c.side)}));
    }
}

TEST_F(MonitorParticlesTest, TheWindowInFrontIsMeasuredAgainstItsOwnMonitor) {
    const struct {
        ScreenRect window;
        ScreenRect monitor;
        bool fullScreen;
    } cases[] = {
        {kLeft, kLeft, true},
        {{-1288, -264, 8, 1032}, kLeft, true},
        {{-1280, 0, -256, 768}, kLeft, false},  // the primary's size, on the left monitor
        {kRight, kRight, true},
        {kPrimary, kPrimary, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.left << "," << c.window.top);
        desktop().BringProgramToFront("game.exe", c.window);
        const platform::ForegroundWindow front = platform::QueryForegroundWindow();
        EXPECT_EQ(front.monitor, c.monitor);
        EXPECT_EQ(controller::CoversMonitor(front.bounds, front.monitor), c.fullScreen);
    }
}

// ---------------------------------------------------------------- images at each monitor's scale

class MonitorScaleTest : public testsupport::SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        desktop().monitors = kDesktop;
        WriteFile("Category.ini",
                  "[General]\r\nCount=2\r\nName0=Ring\r\nName1=Chain\r\n"
                  "[Ring]\r\nState=1\r\nCursorType=3\r\nCursorSubType=5\r\n"
                  "[Chain]\r\nState=1\r\nCursorType=1\r\nCursorSubType=0\r\n");
        image_ = WriteCursorImage("a", 24, {220, 30, 30, 255});
    }

    void WriteDoubleDensity() { WriteCursorImage("a@2x", 48, {30, 30, 220, 255}); }

    // Starts the program with the pointer at p and applies a category.
    void StartAt(Point p, const std::string& category, std::array<std::int32_t, 9> params) {
        desktop().SetPointer(p);
        StartProgram();
        app::g_b_RandomColor = false;
        app::g_b_RandomImage = false;
        *app::g_sl_SelectCursor = {image_};
        app::g_s_MovingMethodName = category;
        app::g_i_ParaArray = params;
        app::ReloadCursor();
        ASSERT_EQ(app::g_pt_MousePos, p);
    }

    controller::TMessageF& Controller() { return *app::MessageF; }

    const sim::WindowRecord& Record(std::size_t i) {
        return *desktop().Find(testsupport::ControllerView().LiveWindows().at(i)->Handle());
    }

    // Whether the middle of a window's picture is the blue of the double-density file.
    bool ShowsBlue(std::size_t i) {
        const sim::WindowRecord& w = Record(i);
        const std::uint32_t middle = w.picture.at(w.picture.size() / 2);
        return (middle & 0xFF) > ((middle >> 16) & 0xFF);
    }

    std::string image_;
};

struct ScaleCase {
    Point pointer;
    bool doubleDensity;
    std::int32_t side;
    bool blue;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.pointer.x << "," << c.pointer.y << (c.doubleDensity ? " with @2x" : "");
}

class MonitorScaleCaseTest : public MonitorScaleTest, public testing::WithParamInterface<ScaleCase> {};

INSTANTIATE_TEST_SUITE_P(EachMonitor, MonitorScaleCaseTest,
                         testing::Values(ScaleCase{{500, 300}, false, 24, false},    // 96 DPI: as the file is
                                         ScaleCase{{-600, 300}, false, 36, false},   // 144 DPI
                                         ScaleCase{{-600, 300}, true, 36, false},    // below 2: the plain file
                                         ScaleCase{{1800, -100}, false, 48, false},  // 192 DPI: enlarged
                                         ScaleCase{{1800, -100}, true, 48, true},    // the @2x file as it is
                                         ScaleCase{{500, 1000}, true, 60, true}));   // 240 DPI: @2x enlarged

TEST_P(MonitorScaleCaseTest, AChainLiesOnThePointerAtItsMonitorsScale) {
    const ScaleCase& c = GetParam();
    if (c.doubleDensity) WriteDoubleDensity();
    // Ease factors 0: every link lies with its top-left on the pointer.
    StartAt(c.pointer, "Chain", {3, 100, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(testsupport::ControllerView().LiveWindows().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Record(i).picturePos, c.pointer);
        EXPECT_EQ(Record(i).pictureSize, (platform::Size{c.side, c.side}));
        EXPECT_EQ(ShowsBlue(i), c.blue);
    }
}

TEST_P(MonitorScaleCaseTest, ARingCentresItsImagesByTheirDrawnSizeOnARadiusAtTheMonitorsScale) {
    const ScaleCase& c = GetParam();
    if (c.doubleDensity) WriteDoubleDensity();
    constexpr std::int32_t kRadius = 80;
    // Four windows at 0, 90, 180 and 270 degrees, not turning.
    StartAt(c.pointer, "Ring", {4, 100, kRadius, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(testsupport::ControllerView().LiveWindows().size(), 4u);
    // The radius grows with the image: 80 pixels for the file's 24.
    const std::int32_t radius = kRadius * c.side / 24;
    const std::int32_t half = c.side / 2;
    EXPECT_EQ(Record(0).picturePos, (Point{c.pointer.x + radius - half, c.pointer.y - half}));
    const auto side = static_cast<std::uint32_t>(c.side);
    EXPECT_EQ(Record(2).picturePos, (Point{effects::OrbitX(180, radius, c.pointer.x, side),
                                           effects::OrbitY(180, radius, c.pointer.y, side)}));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(Record(i).pictureSize, (platform::Size{c.side, c.side}));
}

TEST_F(MonitorScaleTest, WindowsTakeTheScaleOfEachMonitorTheyMoveOnto) {
    WriteDoubleDensity();
    for (const bool tinted : {false, true}) {
        SCOPED_TRACE(tinted ? "random colour" : "own colour");
        StartAt({1000, 300}, "Chain", {3, 100, 0, 0, 0, 0, 0, 0, 0});
        app::g_b_RandomColor = tinted;
        app::ReloadCursor();
        ASSERT_EQ(testsupport::ControllerView().LiveWindows().size(), 3u);
        const std::uint32_t colour = Record(0).picture.at(Record(0).picture.size() / 2);
        const struct {
            Point pointer;
            std::int32_t side;
            bool blue;
        } steps[] = {
            {{1100, 300}, 48, true},    // onto the 192-DPI monitor: the @2x file
            {{-300, 300}, 36, false},   // across the primary onto the 144-DPI one
            {{900, 300}, 24, false},    // back to the primary
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(testing::Message() << step.pointer.x << "," << step.pointer.y);
            desktop().ScriptPointerMove(desktop().Now() + 1, step.pointer);
            desktop().RunUntil(desktop().Now() + 200);
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(Record(i).picturePos, step.pointer);
                EXPECT_EQ(Record(i).pictureSize, (platform::Size{step.side, step.side}));
                EXPECT_EQ(testsupport::ControllerView().LiveWindows()[i]->GetImage()->Width(), static_cast<std::uint32_t>(step.side));
                if (!tinted) {
                    EXPECT_EQ(ShowsBlue(i), step.blue);
                }
            }
            // A tinted window keeps its tint: the flat red file tints to one colour at every scale.
            if (tinted && !step.blue) {
                EXPECT_EQ(Record(0).picture.at(Record(0).picture.size() / 2), colour);
            }
        }
        StopProgram();
    }
}

// ---------------------------------------------------------------- the image cache at a scale

class ScaledImageCacheTest : public testsupport::SimFixture {
protected:
    std::string Write(const std::string& name, std::uint32_t side) {
        testsupport::WriteOneColourPng(file(name), side, side, {200, 200, 200, 200});
        return file(name).string();
    }
};

TEST_F(ScaledImageCacheTest, TheDoubleDensityFileStandsBesideItsImage) {
    const std::pair<std::string, std::string> cases[] = {
        {"dir\\a.png", "dir\\a@2x.png"},
        {"dir\\a.b.PNG", "dir\\a.b@2x.PNG"},
        {"dir.x\\a", "dir.x\\a@2x"},
        {"dir\\.png", "dir\\.png@2x"},
    };
    for (const auto& [path, doubled] : cases) EXPECT_EQ(effects::ImageCache::DoubleDensityPath(path), doubled);
}

TEST_F(ScaledImageCacheTest, EachScaleIsMadeOnceAndFollowsTheDoubleDensityFileComingAndGoing) {
    const std::string path = Write("x.png", 4);
    const std::string doubled = file("x@2x.png").string();
    effects::ImageCache cache;
    const auto side = [&](std::int32_t scale) { return cache.Get(effects::ImageKey{path, scale})->Width(); };

    EXPECT_EQ(side(100), 4u);
    EXPECT_EQ(side(150), 6u);
    EXPECT_EQ(side(200), 8u);
    EXPECT_EQ(side(125), 5u);
    EXPECT_EQ(cache.Get(effects::ImageKey{path, 150}), cache.Get(effects::ImageKey{path, 150}));
    EXPECT_EQ(cache.Loads(), 4u);

    // A double-density file appears: the scales of 2 and more take it (it
    // counts as half its size), the others keep theirs.
    Write("x@2x.png", 10);
    EXPECT_EQ(side(200), 10u);
    EXPECT_EQ(side(300), 15u);
    EXPECT_EQ(side(150), 6u);
    EXPECT_EQ(cache.Loads(), 6u);

    std::filesystem::remove(doubled);
    EXPECT_EQ(side(200), 8u);
    EXPECT_EQ(cache.Loads(), 7u);
    EXPECT_EQ(cache.Size(), 5u);
}

TEST(ImageResize, EnlargingAndShrinkingKeepColoursAndLetTransparencyLendNone) {
    // Left half transparent black, right half opaque red.
    platform::ArgbImage source;
    source.width = 4;
    source.height = 4;
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x) source.pixels.push_back(x < 2 ? 0x00000000u : 0xFFD02010u);
    for (const auto& [w, h] : {std::pair{6u, 6u}, {8u, 8u}, {3u, 5u}, {2u, 2u}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const platform::ArgbImage scaled = platform::ResampleImage(source, w, h);
        ASSERT_EQ(scaled.width, w);
        ASSERT_EQ(scaled.height, h);
        ASSERT_EQ(scaled.pixels.size(), std::size_t{w} * h);
        for (std::uint32_t y = 0; y < h; ++y) {
            // Two pixels wide, each one takes in both halves.
            if (w > 2) {
                EXPECT_EQ(scaled.pixels[y * w], 0u) << "the transparent edge";
                EXPECT_EQ(scaled.pixels[y * w + w - 1], 0xFFD02010u) << "the opaque edge";
            }
            for (std::uint32_t x = 0; x < w; ++x) {
                const std::uint32_t p = scaled.pixels[y * w + x];
                if (p != 0) {
                    EXPECT_EQ(p & 0xFFFFFFu, 0xD02010u) << "no dark fringe at " << x;
                }
            }
        }
    }
    EXPECT_TRUE(platform::ResampleImage(source, 0, 3).pixels.empty());
}

}  // namespace
