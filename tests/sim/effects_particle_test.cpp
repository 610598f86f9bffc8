// Particles frame by frame on the simulated desktop: where each kind puts its
// window, how opaque, in which frame it reports WM_EFFECT_DONE, and that every
// kind runs its course under the run loop. Fields are set directly where a
// worked example fixes them; ShowAt runs frame T = 0, NextFrame the others.
#include <gtest/gtest.h>

#include <vector>

#include "effects/Random.h"
#include "platform/Application.h"
#include "tests/sim/EffectsFixture.h"

namespace {

using platform::Point;
using platform::Size;

// What one frame left behind. Equality is memberwise, so a comparison fails if either the position
// or the alpha differs.
struct Frame {
    Point pos;
    std::int32_t alpha;
    friend bool operator==(const Frame&, const Frame&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Frame.
// A failed comparison then shows a frame as (102,95 a150).
void PrintTo(const Frame& f, std::ostream* os) { *os << "(" << f.pos.x << "," << f.pos.y << " a" << f.alpha << ")"; }

// Runs single particles without the controller. Most tests step them by calling NextFrame
// themselves, so a frame number T can be checked exactly; the last one leaves that to the
// particle's timer.
class ParticleTest : public testsupport::EffectsFixture {
protected:
    // ShowAt, then NextFrame until `frames` frames ran; what each one computed.
    static std::vector<Frame> Run(effects::TItemFrom& p, Point at, int frames) {
        std::vector<Frame> out;
        p.ShowAt(at);
        out.push_back({p.GetPos(), p.GetAlpha()});
        for (int i = 1; i < frames; ++i) {
            p.NextFrame();
            out.push_back({p.GetPos(), p.GetAlpha()});
        }
        return out;
    }
};

// At T = 1 the x is 100 + 10 x 1 / 4 = 102 and the y is 100 - 20 x 1 / 4 = 95, with a quarter of
// the alpha gone. At T = 4 the particle is at its end and invisible but has not reported; that
// takes one more frame.
TEST_F(ParticleTest, ScatterDriftsFadesAndReportsAfterItsLastFrame) {
    auto p = Particle(Kind::Scatter, 200);
    p->StartPt = {100, 100};
    p->EndPt = {110, 80};
    p->TotalTicks = 4;
    EXPECT_EQ(
        Run(*p, {100, 100}, 5),
        (std::vector<Frame>{{{100, 100}, 200}, {{102, 95}, 150}, {{105, 90}, 100}, {{107, 85}, 50}, {{110, 80}, 0}}));
    EXPECT_TRUE(DoneKinds(*p).empty());
    const auto draws = Record(*p).updateCount;

    p->NextFrame();  // T = 5
    EXPECT_EQ(DoneKinds(*p), (std::vector<std::intptr_t>{0}));
    EXPECT_FALSE(p->GetTimer().Enabled());
    EXPECT_EQ(p->GetPos(), (Point{110, 80}));
    EXPECT_EQ(Record(*p).updateCount, draws);  // nothing changed: not drawn again
    EXPECT_EQ(Record(*p).picturePos, (Point{110, 80}));
    EXPECT_EQ(Record(*p).constantAlpha, 0);
}

// ShowAt is frame 1 and computes T = 0, so a report at T = 50 comes in frame 51 and one at T = 51
// in frame 52.
TEST_F(ParticleTest, EachPathKindReportsInItsOwnFrame) {
    struct Case {
        Kind kind;
        int reportingFrame;  // counted from 1, ShowAt's being the first
    };
    // N = 50: kinds 8 and 9 report at T = N, the others at T = N + 1.
    for (const Case c : std::vector<Case>{{Kind::Toss, 51},
                                                     {Kind::ZigZag, 51},
                                                     {Kind::Scatter, 52},
                                                     {Kind::Burst, 52},
                                                     {Kind::Zoom, 52},
                                                     {Kind::Drip, 52}}) {
        SCOPED_TRACE(testing::Message() << "kind " << Number(c.kind));
        auto p = Particle(c.kind);
        p->TotalTicks = 50;
        // Kinds that read phases get their whole length as the first phase: a burst flies for all
        // 50 frames, and a zoom scales for 50.
        p->Phase = {50, 0, 0, 0};
        p->ShowAt({300, 300});
        // Stops one frame short of the reporting one, so that a report that comes too early is
        // caught as well.
        for (int frame = 2; frame < c.reportingFrame; ++frame) p->NextFrame();
        EXPECT_TRUE(DoneKinds(*p).empty());
        p->NextFrame();
        EXPECT_EQ(DoneKinds(*p), (std::vector<std::intptr_t>{Number(c.kind)}));
    }
}

// Flight 2, rest 3 and fade 4 add up to the 9 ticks. The position reaches the end at T = 2, the
// alpha holds through T = 5 and then loses a quarter of 200 per frame. The report follows at T =
// 10.
TEST_F(ParticleTest, BurstFliesRestsThenFades) {
    auto p = Particle(Kind::Burst, 200);
    p->StartPt = {0, 0};
    p->EndPt = {20, 40};
    p->Phase = {2, 3, 4, 0};
    p->TotalTicks = 9;
    const std::vector<Frame> frames = Run(*p, {0, 0}, 10);
    const std::vector<Frame> expected{{{0, 0}, 200},   {{10, 20}, 200}, {{20, 40}, 200}, {{20, 40}, 200},
                                      {{20, 40}, 200}, {{20, 40}, 200}, {{20, 40}, 150}, {{20, 40}, 100},
                                      {{20, 40}, 50},  {{20, 40}, 0}};
    EXPECT_EQ(frames, expected);
    EXPECT_TRUE(DoneKinds(*p).empty());
    p->NextFrame();
    EXPECT_EQ(DoneKinds(*p), (std::vector<std::intptr_t>{1}));
}

// With the screen 1024 wide, 1023 goes to 1024 and then 1025, and 1 goes to 0 and then -1. No
// vertical speed and no gravity keep the floor out of it.
TEST_F(ParticleTest, BounceLeavesOnlyBeyondTheScreenSides) {
    struct Case {
        std::int32_t startX, velX;
    };
    // The first frame lands exactly on an edge (inside); the second leaves.
    for (const Case c : std::vector<Case>{{1023, 1}, {1, -1}}) {
        SCOPED_TRACE(testing::Message() << "from " << c.startX);
        auto p = Particle(Kind::Bounce);
        p->VelX = c.velX;
        p->VelY = 0;
        p->Gravity = 0;
        p->ShowAt({c.startX, 100});
        EXPECT_TRUE(DoneKinds(*p).empty());
        p->NextFrame();
        EXPECT_EQ(DoneKinds(*p), (std::vector<std::intptr_t>{2}));
        // The step that leaves the screen is still taken: the particle reports from its new
        // position beyond the edge.
        EXPECT_EQ(p->GetPos().x, c.startX + 2 * c.velX);
    }
}

// Gravity is added to the speed before the move, so -15 with gravity 2 gives a first step of -13.
// On the floor a new speed and gravity are drawn; the horizontal speed changes its size but keeps
// its sign.
TEST_F(ParticleTest, BounceKeepsItsDirectionAndDrawsANewThrow) {
    struct Case {
        std::int32_t velX, velXAfter;
    };
    // A VelX of 0 counts as leftward.
    for (const Case c : std::vector<Case>{{5, 7}, {-5, -7}, {0, -7}}) {
        SCOPED_TRACE(testing::Message() << "VelX " << c.velX);
        auto p = Particle(Kind::Bounce);
        // The parameters go in first and the motion fields are then set by hand, so the throw
        // starts from known numbers while the landing can still draw from the parameters.
        p->SetParams(Params({10, 20}), effects::MotionSetUp::Keep);
        p->VelX = c.velX;
        p->VelY = -15;
        p->Gravity = 2;
        // The bounce's draws are the first after this: rnd(10) = 6, rnd(10) = 8, r() mod 3 = 2.
        effects::ResetRandom();
        p->ShowAt({500, 700});
        std::vector<std::int32_t> ys{p->GetPos().y};
        // The limit of 100 frames ends the loop if the floor is never reached; the assertion below
        // then fails instead of the test hanging.
        for (int i = 0; i < 100 && ys.back() != 768; ++i) {
            p->NextFrame();
            ys.push_back(p->GetPos().y);
        }
        EXPECT_EQ(ys[0] - 700, -13);
        EXPECT_EQ(ys[1] - ys[0], -11);
        EXPECT_EQ(ys[2] - ys[1], -9);
        ASSERT_EQ(ys.back(), 768);
        // 751 + 21 would be 772, so the particle is put on the floor at 768 and the full step is
        // not taken.
        EXPECT_EQ(ys[ys.size() - 2], 751);  // the next step, +21, would pass the floor
        EXPECT_EQ(p->VelX, c.velXAfter);
        EXPECT_EQ(p->VelY, -12);
        EXPECT_EQ(p->Gravity, 3);
        const std::int32_t x = p->GetPos().x;
        p->NextFrame();
        // The new throw starts in the frame after the landing, again with gravity added first: -12
        // + 3 = -9.
        EXPECT_EQ(p->GetPos(), (Point{x + c.velXAfter, 768 - 9}));
    }
}

// The phases are 20 frames of fading in, 6 of hanging and 7 of shivering, 33 in all. The alpha at
// T = 10 is 255 x 10 / 20 = 127.
TEST_F(ParticleTest, HangDropFadesInHangsShiversAndFallsToTheFloor) {
    auto p = Particle(Kind::HangDrop);
    p->StartPt = {100, 100};
    p->EndPt = {150, 768};
    p->Phase = {20, 6, 7, 0};
    p->TotalTicks = 33;
    p->VelY = 5;
    p->Gravity = 1;
    const std::vector<Frame> f = Run(*p, {100, 100}, 36);
    EXPECT_EQ(f[10].alpha, 127);
    EXPECT_EQ(f[19].alpha, 242);
    EXPECT_EQ(f[20].alpha, 255);
    EXPECT_EQ(f[26].pos, (Point{100, 100}));
    // The shiver starts after T = 26 and moves x by one pixel in every second frame, first at T =
    // 27.
    EXPECT_EQ(f[27].pos, (Point{101, 100}));
    EXPECT_EQ(f[28].pos, (Point{100, 100}));
    EXPECT_EQ(f[33].pos, (Point{101, 100}));
    // The fall begins: x switches to the end point's 150, and y gains 5 + 1 = 6, then 7 in the
    // next frame.
    EXPECT_EQ(f[34].pos, (Point{150, 106}));
    EXPECT_EQ(f[35].pos, (Point{150, 113}));
    for (int i = 0; i < 100 && DoneKinds(*p).empty(); ++i) p->NextFrame();
    EXPECT_EQ(DoneKinds(*p), (std::vector<std::intptr_t>{3}));
    // The particle reports on landing, at the floor itself and not below it.
    EXPECT_EQ(p->GetPos(), (Point{150, 768}));
}

// The size grows evenly from the first percentage to the second, cut to whole pixels. By default T
// = 1 is 55 % of 32, which is 17.6 and gives 17. The position moves back by half the size, so the
// centre stays on the start.
TEST_F(ParticleTest, ZoomScalesAroundItsStartAndFadesOut) {
    SetPointer({500, 400}, {500, 400});
    struct Case {
        const char* name;
        bool reseed;
        std::vector<std::int32_t> values;
        std::vector<std::int32_t> sizes;  // frame image side per frame
        int lastFrame;                    // T of the frame that reports
    };
    const std::vector<Case> cases{
        // Without Reseed: 50 % to 150 % over 20 frames.
        {"default", false, {}, {16, 17, 19, 20, 22, 24}, 21},
        // Value[0] % to Value[1] % over Value[2] frames.
        {"from values", true, {100, 200, 4}, {32, 40, 48, 56, 64}, 5},
        // Values that cannot be a size take the defaults.
        {"out of range", true, {0, -5, 0}, {16, 17, 19, 20, 22, 24}, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Particle(Kind::Zoom);
        if (c.reseed) p->SetParams(Params(c.values), effects::MotionSetUp::Redraw);
        p->ShowAt({500, 400});
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            // ShowAt has already computed the frame T = 0.
            if (i > 0) p->NextFrame();
            const std::int32_t side = c.sizes[i];
            EXPECT_EQ(Record(*p).pictureSize, (Size{side, side})) << "T = " << i;
            EXPECT_EQ(p->GetPos(), (Point{500 - side / 2, 400 - side / 2})) << "T = " << i;
        }
        while (p->Tick < c.lastFrame) p->NextFrame();
        // Tick holds the T that the next frame will compute with. Here the last fading frame has
        // run, and the next call is the one that reports.
        EXPECT_TRUE(DoneKinds(*p).empty());
        EXPECT_EQ(p->GetAlpha(), 0);
        p->NextFrame();
        EXPECT_EQ(DoneKinds(*p), (std::vector<std::intptr_t>{4}));
        // The frame without a frame image returns to the image's own size.
        EXPECT_EQ(Record(*p).pictureSize, (Size{32, 32}));
        // With no scaled frame to centre, the position goes back to the start point as well.
        EXPECT_EQ(p->GetPos(), (Point{500, 400}));
    }
}

// A large image zoomed far would need frames many times the screen's size
// (this one 2000 x 1500 at 500 %); they are capped at the screen, centred
// on the start as before.
TEST_F(ParticleTest, ZoomFramesAreNeverLargerThanTheScreen) {
    SetPointer({500, 400}, {500, 400});
    auto p = std::make_unique<effects::TItemFrom>(Wiring(), platform::Bitmap::FromFile(WriteImage("big.png", 400, 300)),
                                                  255, Kind::Zoom, effects::Colouring::AsDrawn);
    p->SetParams(Params({400, 500, 2}), effects::MotionSetUp::Redraw);
    p->ShowAt({500, 400});
    // 400 x 300 at 400 % is 1600 x 1200. Both sides shrink by the same factor, and as the
    // proportions match the screen's, the frame fills it.
    EXPECT_EQ(Record(*p).pictureSize, (Size{1024, 768}));  // 1600 x 1200 wanted
    EXPECT_EQ(Record(*p).picturePos, (Point{500 - 512, 400 - 384}));
    p->NextFrame();
    EXPECT_EQ(Record(*p).pictureSize, (Size{1024, 768}));  // 1800 x 1350 wanted
    // The particle is destroyed before the reset, while the desktop its window was made on is
    // still in place.
    p.reset();
    desktop().Reset({640, 480});
    controller_ = 0;
    auto q = std::make_unique<effects::TItemFrom>(Wiring(), platform::Bitmap::FromFile(WriteImage("wide.png", 400, 100)),
                                                  255, Kind::Zoom, effects::Colouring::AsDrawn);
    q->SetParams(Params({500, 500, 2}), effects::MotionSetUp::Redraw);
    q->ShowAt({300, 200});
    // The width is the tighter limit here: 2000 shrinks to 640, and the height follows with 500 x
    // 640 / 2000 = 160.
    EXPECT_EQ(Record(*q).pictureSize, (Size{640, 160}));  // 2000 x 500 wanted
}

// The change is cut to a whole number and then added: at T = 10 it is -255 x 10 / 20 = -127, which
// leaves 128. Taking the remaining half directly would give 127.
TEST_F(ParticleTest, ZoomFadesByAddingTheChange) {
    SetPointer({500, 400}, {500, 400});
    auto p = Particle(Kind::Zoom, 255);
    const std::vector<Frame> f = Run(*p, {500, 400}, 21);
    EXPECT_EQ(f[0].alpha, 255);
    EXPECT_EQ(f[10], (Frame{{484, 384}, 128}));
    EXPECT_EQ(f[20], (Frame{{476, 376}, 0}));
}

// A zero length counts as 1 where it divides. The frame T = 0 is still shown, and T = 1 is already
// past the end, so the particle fades out and reports there.
TEST_F(ParticleTest, ZeroLengthsEndTheParticleInsteadOfDividingByZero) {
    // Fields as a set-up that leaves every length at 0 would have them.
    for (const Kind kind : {Kind::Zoom, Kind::Glide, Kind::Drip}) {
        SCOPED_TRACE(testing::Message() << "kind " << Number(kind));
        auto p = Particle(kind);
        p->Phase = {0, 0, 0, 0};
        p->TotalTicks = 0;
        p->ShowAt({300, 300});
        EXPECT_TRUE(DoneKinds(*p).empty());
        p->NextFrame();
        EXPECT_EQ(DoneKinds(*p), (std::vector<std::intptr_t>{Number(kind)}));
        EXPECT_EQ(p->GetAlpha(), 0);
    }
}

// With a total of 0 the fade is complete at T = 0, so the particle is invisible from the start. It
// stays at its start point and reports at T = 1.
TEST_F(ParticleTest, DripShownWithoutReseedEndsInItsFirstTimerFrame) {
    SetPointer({500, 400}, {500, 400});
    auto p = Particle(Kind::Drip);
    ASSERT_EQ(p->TotalTicks, 0);
    p->ShowAt({500, 400});
    EXPECT_EQ(p->GetPos(), p->StartPt);
    EXPECT_EQ(p->GetAlpha(), 0);
    p->NextFrame();
    EXPECT_EQ(DoneKinds(*p), (std::vector<std::intptr_t>{7}));
    EXPECT_EQ(p->GetPos(), p->StartPt);
}

// Only x follows the three phases; y and the alpha run evenly over the whole length. At T = 10 of
// 40, x still waits at 500 while y has gone 50 x 10 / 40 = 12 down and the alpha has lost 63 of
// 255.
TEST_F(ParticleTest, GlideWaitsGlidesRestsAndEnds) {
    SetPointer({500, 400}, {500, 400});
    struct Case {
        const char* name;
        bool reseed;
        std::vector<std::int32_t> values;
        std::vector<std::pair<int, Frame>> checks;  // T, frame
        int reportingT;
    };
    const std::vector<Case> cases{
        // Without Reseed: (100, 50) away, waits 10, glides 20, rests 10.
        {"default",
         false,
         {},
         {{0, {{500, 400}, 255}}, {10, {{500, 412}, 192}}, {20, {{550, 425}, 128}}, {40, {{600, 450}, 0}}},
         41},
        // (Value[0], Value[1]) away, phases from Value[2] to Value[4].
        {"from values",
         true,
         {-30, 0, 0, 5, 0},
         {{0, {{500, 400}, 255}}, {1, {{494, 400}, 204}}, {5, {{470, 400}, 0}}},
         6},
        // A glide of no frames takes the default 20.
        {"no glide", true, {10, 0, 0, 0, 0}, {{10, {{505, 400}, 128}}, {20, {{510, 400}, 0}}}, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Particle(Kind::Glide);
        if (c.reseed) p->SetParams(Params(c.values), effects::MotionSetUp::Redraw);
        // Runs T = 0 up to the frame before the reporting one, so no report may exist yet.
        const std::vector<Frame> f = Run(*p, {500, 400}, c.reportingT);
        for (const auto& [t, frame] : c.checks) EXPECT_EQ(f[static_cast<std::size_t>(t)], frame) << "T = " << t;
        EXPECT_TRUE(DoneKinds(*p).empty());
        p->NextFrame();
        EXPECT_EQ(DoneKinds(*p), (std::vector<std::intptr_t>{6}));
    }
}

// The radius is 100, the angle starts at 0 and grows by 10 degrees a frame, and half the 32-pixel
// image is taken off to centre it: 500 + 100 - 16 = 584.
TEST_F(ParticleTest, OrbitCirclesThePointerForEver) {
    SetPointer({500, 400}, {500, 400});
    auto p = Particle(Kind::Orbit);
    p->SetParams(Params({100, 0, 10}), effects::MotionSetUp::Keep);
    const std::vector<Frame> f = Run(*p, {500, 400}, 360);
    EXPECT_EQ(f[0].pos, (Point{584, 384}));
    // At 90 degrees the sine comes out just below 1, so the offset is cut to 99 and y is 400 + 99
    // - 16 = 483.
    EXPECT_EQ(f[9].pos, (Point{484, 483}));
    EXPECT_EQ(p->Tick, 360);
    p->NextFrame();  // computes with T = 0 again
    // The tick wraps at 360 before the position is computed, so the circle closes without a jump
    // and the counter does not grow without end.
    EXPECT_EQ(p->GetPos(), (Point{584, 384}));
    EXPECT_EQ(p->Tick, 1);
    EXPECT_TRUE(DoneKinds(*p).empty());
    EXPECT_TRUE(p->GetTimer().Enabled());
    // It follows the pointer.
    SetPointer({500, 400}, {600, 100});
    p->NextFrame();
    EXPECT_EQ(p->GetPos(), (Point{682, 101}));  // 10 degrees
}

// The band reaches from 280 to 320. The step to 321 is kept and only then is the speed reversed,
// so the particle overshoots by up to one step. Back at 314 it is inside again and does not turn a
// second time.
TEST_F(ParticleTest, ZigZagTurnsBeyondItsBand) {
    auto p = Particle(Kind::ZigZag);
    p->StartPt.y = 300;
    p->Range = 20;
    p->VelY = 7;
    p->TotalTicks = 100;
    const std::vector<Frame> f = Run(*p, {400, 300}, 4);
    EXPECT_EQ(f[0].pos.y, 307);
    EXPECT_EQ(f[1].pos.y, 314);
    EXPECT_EQ(f[2].pos.y, 321);
    EXPECT_EQ(f[3].pos.y, 314);
    EXPECT_EQ(p->VelY, -7);
}

// With tenths of 0 there would be no easing, but a swarm still halves its distance: from 100
// towards 110 gives 105, and the jitter of 1 makes 106. It comes to rest at 100 + 10 + 1 and 100 +
// 20 - 1.
TEST_F(ParticleTest, SwarmWithoutSwirlSettlesLikeAChainHead) {
    SetPointer({100, 100}, {100, 100});
    auto p = Particle(Kind::Swarm);
    p->SetParams(Params({0, 0, 10, 20}), effects::MotionSetUp::Keep);
    p->StartPt = {100, 100};
    p->EndPt = {1, -1};
    p->Range = 5;
    p->Swirl = 0;
    const std::vector<Frame> f = Run(*p, {100, 100}, 12);
    EXPECT_EQ(f[0].pos, (Point{106, 109}));
    EXPECT_EQ(f[1].pos, (Point{109, 114}));
    EXPECT_EQ(f[11].pos, (Point{111, 119}));  // pointer + offset + jitter
    EXPECT_TRUE(DoneKinds(*p).empty());
}

// Here the particle's own timer drives the frames. A kind that ends must report exactly once and
// stop its timer; an orbit and a swarm must still be running after the same long time.
TEST_F(ParticleTest, EveryKindRunsItsCourseUnderTheRunLoop) {
    SetPointer({500, 400}, {500, 400});
    struct Case {
        Kind kind;
        std::vector<std::int32_t> values;
        bool ends;
    };
    const std::vector<Case> cases{
        {Kind::Scatter, {20, 10, 30}, true},        {Kind::Burst, {20, 10, 10, 10}, true}, {Kind::Bounce, {10, 20}, true},
        {Kind::HangDrop, {20, 6, 5}, true},          {Kind::Zoom, {50, 150, 20}, true},    {Kind::Orbit, {100, 0, 10}, false},
        {Kind::Glide, {60, -30, 5, 10, 5}, true}, {Kind::Drip, {20, 10}, true},         {Kind::Toss, {60, 60, 30}, true},
        {Kind::ZigZag, {80, 20, 6, 40}, true},     {Kind::Swarm, {5, 3, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << Number(c.kind));
        auto p = Particle(c.kind);
        p->SetParams(Params(c.values), effects::MotionSetUp::Redraw);
        p->ShowAt(app::g_pt_MousePos);
        desktop().RunUntil(desktop().Now() + 120000);
        // Reporting does not take the window away. The particle still belongs to the test, so its
        // picture can be read after the end.
        EXPECT_TRUE(Record(*p).hasPicture);
        if (c.ends) {
            EXPECT_EQ(DoneKinds(*p), (std::vector<std::intptr_t>{Number(c.kind)}));
            EXPECT_FALSE(p->GetTimer().Enabled());
        } else {
            EXPECT_TRUE(DoneKinds(*p).empty());
            EXPECT_TRUE(p->GetTimer().Enabled());
        }
    }
}

}  // namespace
