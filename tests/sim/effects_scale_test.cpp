// Effects in proportion: an effect made on a monitor at 200 % is its effect
// at 100 % drawn twice as large, its distances and speeds as well as its
// images. Each case runs the whole program twice from the same state: once
// on one 1024 x 768 monitor at 96 DPI, once on one 2048 x 1536 monitor at 192
// DPI with the pointer's path doubled. Every drawing of the second run must
// then be the first run's at twice its position and size.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <ostream>
#include <vector>

#include "app/Global.h"
#include "effects/EffectEvents.h"
#include "effects/ParticleMotion.h"
#include "platform/Monitors.h"
#include "tests/sim/SimFixture.h"

namespace {

using platform::Point;
using platform::Size;

TEST(PixelScale, TakesPixelsAtAScaleRoundingHalvesAwayFromZero) {
    using effects::PixelScale;
    using effects::ScalePixels;
    const struct {
        std::int32_t pixels;
        std::int32_t percent;
        std::int32_t scaled;
    } cases[] = {
        {7, 100, 7},     {-7, 100, -7},   {INT32_MIN, 100, INT32_MIN}, {INT32_MAX, 100, INT32_MAX},
        {7, 200, 14},    {-7, 200, -14},  {0, 200, 0},                 {1, 150, 2},
        {-1, 150, -2},   {3, 150, 5},     {-3, 150, -5},               {1, 125, 1},
        {2, 125, 3},     {-2, 125, -3},   {10, 250, 25},               {5, 50, 3},
        {7, 0, 7},       {7, -200, 7},    // no scale: the pixels as they are
        {INT32_MAX, 200, -2},             // wraps like int32
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScalePixels(c.pixels, PixelScale{c.percent}), c.scaled) << c.pixels << " at " << c.percent << " %";
}

// What a run drew, in order.
struct Drawing {
    std::uint64_t t = 0;
    std::uint64_t id = 0;
    Point pos;
    Size size;
    std::uint8_t alpha = 0;
};

class DrawingLog : public effects::EffectEvents {
public:
    explicit DrawingLog(std::vector<Drawing>& out) : out_(out) {}
    void Created(const effects::CreatedEvent&) override {}
    void Drawn(std::uint64_t id, Point pos, Size size, std::uint8_t alpha) override {
        out_.push_back({sim::Desktop::Get().Now(), id, pos, size, alpha});
    }
    void Done(std::uint64_t, std::int32_t) override {}
    void Destroyed(std::uint64_t) override {}
    void PointerAccepted(Point) override {}

private:
    std::vector<Drawing>& out_;
};

struct ScaleCase {
    const char* name;
    int cursorType;
    int kind;
    std::array<std::int32_t, 9> params;
    // How many pixels a drawing may lie off twice the first run's.
    std::int32_t slack;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class EffectScaleTest : public testsupport::SimFixture, public testing::WithParamInterface<ScaleCase> {
protected:
    static constexpr Size kScreen{1024, 768};
    static constexpr Point kStart{400, 300};
    static constexpr std::int32_t kImageSide = 10;
    static constexpr std::uint64_t kRunMs = 2500;

    // The pointer's path at 100 %: a second of moves every 10 ms, right and
    // down in steps of a few pixels that change direction, then rest.
    static std::vector<Point> Path() {
        std::vector<Point> path;
        Point p = kStart;
        for (int i = 0; i < 100; ++i) {
            p.x += (i / 25) % 2 == 0 ? 3 : -2;
            p.y += (i / 10) % 2 == 0 ? 2 : -1;
            path.push_back(p);
        }
        return path;
    }

    // Runs the program on a desktop `factor` times the 100 % one (one monitor
    // at 96 x factor DPI, the pointer's path times factor) and returns what
    // it drew.
    std::vector<Drawing> RunAt(std::int32_t factor) {
        desktop().Reset({kScreen.width * factor, kScreen.height * factor});
        desktop().SetProgramFolder(temp_.Root().string());
        const platform::ScreenRect whole{0, 0, kScreen.width * factor, kScreen.height * factor};
        desktop().monitors = {{whole, whole, platform::kStandardDpi * factor}};
        effects::ResetRandom();
        effects::TBaseForm::ResetSerialsForTests();
        app::ResetGlobalForTests();
        desktop().SetPointer({kStart.x * factor, kStart.y * factor});

        std::vector<Drawing> drawings;
        DrawingLog log(drawings);
        StartProgram({effects::DrawingPath::Retained, &log});
        const ScaleCase& c = GetParam();
        app::g_b_RandomColor = false;
        app::g_b_RandomImage = false;
        *app::g_sl_SelectCursor = {app::s_ExePath + "Cursor\\Img\\a.png"};
        app::g_s_MovingMethodName = "Case";
        app::g_i_ParaArray = c.params;
        app::ReloadCursor();
        std::uint64_t t = desktop().Now();
        for (const Point& p : Path()) desktop().ScriptPointerMove(t += 10, {p.x * factor, p.y * factor});
        desktop().RunUntil(kRunMs);
        StopProgram();
        return drawings;
    }

    void WriteCase() {
        const ScaleCase& c = GetParam();
        WriteFile("Category.ini", "[General]\r\nCount=1\r\nName0=Case\r\n[Case]\r\nState=1\r\nCursorType=" +
                                      std::to_string(c.cursorType) + "\r\nCursorSubType=" + std::to_string(c.kind) +
                                      "\r\n");
        WriteCursorImage("a", kImageSide, {200, 120, 40, 255});
    }
};

// Parameters Para1 to Para9. Sums of speeds and offsets double exactly, so
// most cases allow no slack. Chains and swarms ease with factors of 0 (a
// link sits at its leader plus its offset): a tenths factor times twice a
// distance truncates to within a pixel of twice the truncated product, and
// that pixel would add up over the frames. Interpolations, the orbit's
// trigonometry and the zoom's percentages truncate once per frame: there a
// drawing may lie one pixel off twice the first run's.
const ScaleCase kCases[] = {
    {"Chain_Ease", 1, 0, {4, 100, 0, 0, 12, -8, 9, 6, 0}, 0},
    {"Chain_DelayLine", 1, 1, {4, 100, 0, 0, 0, 0, 0, 0, 0}, 0},
    {"Spawn_Scatter", 2, 0, {1, 6, 40, 30, 10, 0, 0, 0, 0}, 1},
    {"Spawn_Burst", 2, 1, {1, 6, 40, 30, 6, 4, 0, 0, 0}, 1},
    {"Spawn_Bounce", 2, 2, {1, 6, 10, 20, 0, 0, 0, 0, 0}, 0},
    {"Spawn_HangDrop", 2, 3, {1, 6, 4, 3, 3, 0, 0, 0, 0}, 0},
    {"Spawn_Zoom", 2, 4, {1, 6, 50, 150, 10, 0, 0, 0, 0}, 1},
    {"Spawn_Orbit", 2, 5, {1, 6, 60, 0, 15, 0, 0, 0, 0}, 1},
    {"Spawn_Glide", 2, 6, {1, 6, 60, -40, 2, 8, 3, 0, 0}, 1},
    {"Spawn_Drip", 2, 7, {1, 6, 60, 10, 0, 0, 0, 0, 0}, 1},
    {"Spawn_Toss", 2, 8, {1, 6, 80, 60, 12, 0, 0, 0, 0}, 1},
    {"Spawn_ZigZag", 2, 9, {1, 6, 100, 10, 8, 20, 0, 0, 0}, 1},
    {"Spawn_Swarm", 2, 10, {1, 6, 0, 0, 30, -20, 0, 0, 0}, 0},
    {"Ring_Orbit", 3, 5, {4, 100, 70, 10, 0, 0, 0, 0, 0}, 1},
    {"Group_Toss", 4, 8, {5, 100, 80, 60, 12, 0, 0, 0, 0}, 1},
    {"Group_HangDrop", 4, 3, {5, 100, 4, 3, 3, 0, 0, 0, 0}, 0},
};

INSTANTIATE_TEST_SUITE_P(EveryMotion, EffectScaleTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

// The drawing of window `id` on the screen at time `t`: its last one up to
// then, if any.
const Drawing* ShownAt(const std::vector<Drawing>& run, std::uint64_t id, std::uint64_t t) {
    const Drawing* shown = nullptr;
    for (const Drawing& d : run)
        if (d.id == id && d.t <= t) shown = &d;
    return shown;
}

TEST_P(EffectScaleTest, At200PercentTheEffectIsTwiceItsEffectAt100) {
    WriteCase();
    const std::int32_t slack = GetParam().slack;
    const std::vector<Drawing> single = RunAt(1);
    const std::vector<Drawing> doubled = RunAt(2);
    ASSERT_GT(single.size(), 10u);
    // How far the effect reaches from where it started: a case that hardly
    // moves would prove nothing.
    std::int32_t reach = 0;
    // A frame that moves a window less than a pixel at 100 % may move it one
    // at 200 %, so the runs need not draw in the same frames: what is on the
    // screen after each drawing of either run is compared.
    for (const auto* run : {&single, &doubled}) {
        for (const Drawing& at : *run) {
            const Drawing* a = ShownAt(single, at.id, at.t);
            const Drawing* b = ShownAt(doubled, at.id, at.t);
            SCOPED_TRACE(testing::Message() << "window " << at.id << " at " << at.t << " ms");
            ASSERT_TRUE(a && b) << "drawn in one run only";
            EXPECT_EQ(b->alpha, a->alpha);
            EXPECT_LE(std::abs(b->pos.x - 2 * a->pos.x), slack) << a->pos.x << " became " << b->pos.x;
            EXPECT_LE(std::abs(b->pos.y - 2 * a->pos.y), slack) << a->pos.y << " became " << b->pos.y;
            EXPECT_LE(std::abs(b->size.width - 2 * a->size.width), slack);
            EXPECT_LE(std::abs(b->size.height - 2 * a->size.height), slack);
            reach = std::max({reach, std::abs(a->pos.x - kStart.x), std::abs(a->pos.y - kStart.y)});
        }
    }
    EXPECT_GE(reach, 20);
}

}  // namespace
