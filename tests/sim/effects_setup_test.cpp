// How a particle is set up: the constructor's fixed and random starting values
// per kind, with the random draws in their fixed order, and what Reseed
// derives from the parameters. The generator starts from its program-start
// state in every test, so the first draws are 346, 13854878, 1621890440,
// 816282396, 1778554774, 821126358, 1407482132.
#include <gtest/gtest.h>

#include <vector>

#include "effects/Random.h"
#include "tests/sim/EffectsFixture.h"

namespace {

using platform::Point;

// Fixture for the set-up tests. Each test makes particles directly and reads their fields, without
// showing a window or running a frame, so the values checked are those left by the constructor or
// by SetParams.
class ParticleSetUpTest : public testsupport::EffectsFixture {
protected:
    void SetUp() override {
        EffectsFixture::SetUp();
        // The pointer ends at (500, 400) after a move of 10 to the right. The expected start and
        // end points below are measured from that position, and the direction matters to the kinds
        // that are thrown sideways.
        SetPointer({490, 400}, {500, 400});
    }

    // A particle made from the generator's program-start state.
    std::unique_ptr<effects::TItemFrom> Fresh(Kind kind, std::int32_t alpha = 255) {
        // The reset has to come before the constructor, because the constructor itself draws.
        // Without it the exact values would depend on how many draws earlier particles had used
        // up.
        effects::ResetRandom();
        return Particle(kind, alpha);
    }
};

// Each field's exact value pins the order of the draws: swapping two draws in the constructor
// would generally change the results even though every range stayed right.
TEST_F(ParticleSetUpTest, ConstructorDrawsInTheListedOrder) {
    {
        SCOPED_TRACE("kind 2");
        auto p = Fresh(Kind::Bounce);
        // The first draw gives 20 + 346 % 20 = 26. VelY takes the second, -20 + 13854878 % 10 =
        // -12, then VelX the third, -10 + 1621890440 % 20 = -10, and Gravity the fourth, 1 +
        // 816282396 % 3 = 1.
        EXPECT_EQ(p->GetTimer().Interval(), 26u);
        EXPECT_EQ(p->VelY, -12);
        EXPECT_EQ(p->VelX, -10);
        EXPECT_EQ(p->Gravity, 1);
    }
    {
        SCOPED_TRACE("kind 3");
        auto p = Fresh(Kind::HangDrop);
        // The same first draw over a range of 40: 40 + 346 % 40 = 66.
        EXPECT_EQ(p->GetTimer().Interval(), 66u);
        EXPECT_EQ(p->Phase, (std::array<std::int32_t, 4>{38, 5, 11, 0}));
        EXPECT_EQ(p->VelY, 9);
        EXPECT_EQ(p->Gravity, 1);
        // The lifetime is the sum of the phases: 38 + 5 + 11 = 54.
        EXPECT_EQ(p->TotalTicks, 54);
    }
    {
        SCOPED_TRACE("kind 9, the pointer last moved right");
        auto p = Fresh(Kind::ZigZag);
        EXPECT_EQ(p->GetTimer().Interval(), 26u);
        EXPECT_EQ(p->TotalTicks, 53);
        EXPECT_EQ(p->StartPt, (Point{495, 400}));
        EXPECT_EQ(p->EndPt, (Point{346, 400}));
        EXPECT_EQ(p->VelY, 3);
        EXPECT_EQ(p->Range, 32);
    }
    {
        SCOPED_TRACE("kind 10");
        auto p = Fresh(Kind::Swarm);
        EXPECT_EQ(p->GetTimer().Interval(), 66u);
        // Both coordinates are a draw modulo 3, less 1. The second and third draws each leave 2,
        // so each gives 1.
        EXPECT_EQ(p->EndPt, (Point{1, 1}));
        EXPECT_EQ(p->Range, 1);
        EXPECT_EQ(p->Swirl, 4);
        EXPECT_EQ(p->SignX, -1);
        EXPECT_EQ(p->SignY, -1);
    }
}

TEST_F(ParticleSetUpTest, TimerIntervalsAndStartingFramesByKind) {
    struct Case {
        Kind kind;
        // Both bounds are inclusive. Equal bounds, as in the 50 to 50 rows, mean a fixed interval.
        std::uint32_t minMs, maxMs;
        std::int32_t totalTicks;  // without Reseed; -1: random
    };
    const std::vector<Case> cases{{Kind::Scatter, 40, 79, 0},  {Kind::Burst, 40, 79, 0},   {Kind::Bounce, 20, 39, 0},  {Kind::HangDrop, 40, 79, -1},
                                  {Kind::Zoom, 50, 50, 20}, {Kind::Orbit, 50, 50, 360}, {Kind::Glide, 50, 50, 40}, {Kind::Drip, 20, 39, 0},
                                  {Kind::Toss, 20, 39, -1}, {Kind::ZigZag, 20, 39, -1},  {Kind::Swarm, 40, 79, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << Number(c.kind));
        // The generator is not reset between rounds, so the 20 particles of a kind sample
        // different draws.
        for (int i = 0; i < 20; ++i) {
            auto p = Particle(c.kind);
            EXPECT_GE(p->GetTimer().Interval(), c.minMs);
            EXPECT_LE(p->GetTimer().Interval(), c.maxMs);
            if (c.totalTicks >= 0) {
                EXPECT_EQ(p->TotalTicks, c.totalTicks);
            }
            EXPECT_EQ(p->Tick, 0);
        }
    }
}

TEST_F(ParticleSetUpTest, ScatterEndsNearThePointer) {
    for (int i = 0; i < 50; ++i) {
        auto p = Particle(Kind::Scatter);
        p->SetParams(Params({20, 10, 30}), effects::MotionSetUp::Redraw);
        // The first value is a half-width: 20 allows offsets from -20 to 19, so x runs from 480 to
        // 519. The second does the same for y, and the third is the shortest lifetime, with 0 to 4
        // ticks added.
        EXPECT_GE(p->EndPt.x, 480);
        EXPECT_LE(p->EndPt.x, 519);
        EXPECT_GE(p->EndPt.y, 390);
        EXPECT_LE(p->EndPt.y, 409);
        EXPECT_GE(p->TotalTicks, 30);
        EXPECT_LE(p->TotalTicks, 34);
        EXPECT_EQ(p->StartPt, (Point{500, 400}));
    }
    auto still = Particle(Kind::Scatter);
    still->SetParams(Params({0, 0, 0}), effects::MotionSetUp::Redraw);
    EXPECT_EQ(still->EndPt, (Point{500, 400}));
    EXPECT_EQ(still->TotalTicks, 1);
}

TEST_F(ParticleSetUpTest, BounceIsThrownUpFromTheScreenBottom) {
    // The screen size is changed before any particle exists, since EndPt.y is already the screen's
    // bottom edge when the constructor returns.
    desktop().Reset({800, 600});
    for (int i = 0; i < 50; ++i) {
        auto p = Particle(Kind::Bounce);
        EXPECT_GE(p->VelX, -10);
        EXPECT_LE(p->VelX, 9);
        EXPECT_GE(p->VelY, -20);
        EXPECT_LE(p->VelY, -11);
        EXPECT_GE(p->Gravity, 1);
        EXPECT_LE(p->Gravity, 3);
        EXPECT_EQ(p->EndPt.y, 600);
        p->SetParams(Params({-6, 20}), effects::MotionSetUp::Redraw);
        // A negative range still gives a non-negative random part: rnd(-6) is 0 to 5.
        EXPECT_GE(p->VelX, 3);
        EXPECT_LE(p->VelX, 8);
        EXPECT_GE(p->VelY, -20);
        EXPECT_LE(p->VelY, -11);
    }
}

// The requested alpha of 100 is replaced by 255 at both ends, so there is no fade. The end point
// keeps the start's x, which makes the drop vertical.
TEST_F(ParticleSetUpTest, HangDropIsOpaqueWhateverTheAlpha) {
    auto p = Particle(Kind::HangDrop, 100);
    EXPECT_EQ(p->AlphaFrom, 255);
    EXPECT_EQ(p->AlphaTo, 255);
    EXPECT_EQ(p->StartPt, (Point{500, 400}));
    EXPECT_EQ(p->EndPt, (Point{500, 768}));
}

TEST_F(ParticleSetUpTest, OrbitTurnsOnceWhateverTheParameters) {
    auto p = Particle(Kind::Orbit, 180);
    p->SetParams(Params({100, 45, 10, 7}), effects::MotionSetUp::Redraw);
    EXPECT_EQ(p->TotalTicks, 360);
    EXPECT_EQ(p->Phase, (std::array<std::int32_t, 4>{360, 0, 0, 0}));
    EXPECT_EQ(p->AlphaFrom, 180);
    EXPECT_EQ(p->AlphaTo, 180);
}

// Only the horizontal direction of the last move counts. A purely vertical move has no x
// difference and falls in with a move to the left, so the particle goes right.
TEST_F(ParticleSetUpTest, TossIsThrownBackAgainstThePointersMotion) {
    struct Case {
        const char* name;
        Point before;
        std::int32_t minDx, maxDx;
    };
    for (const Case& c : std::vector<Case>{{"moved right", {490, 400}, -99, -50},
                                           {"moved left", {510, 400}, 50, 99},
                                           {"moved vertically", {500, 420}, 50, 99}}) {
        SCOPED_TRACE(c.name);
        SetPointer(c.before, {500, 400});
        for (int i = 0; i < 20; ++i) {
            auto p = Particle(Kind::Toss);
            EXPECT_GE(p->EndPt.x - 500, c.minDx);
            EXPECT_LE(p->EndPt.x - 500, c.maxDx);
            // Screen y grows downwards, so the subtraction is turned round to measure height: the
            // end lies 50 to 99 above the pointer.
            EXPECT_GE(400 - p->EndPt.y, 50);
            EXPECT_LE(400 - p->EndPt.y, 99);
        }
    }
}

TEST_F(ParticleSetUpTest, ReseedKeepsTheConstructorsStartIntervalAndAlphas) {
    auto p = Particle(Kind::Drip, 200);
    // Start and interval are copied before SetParams, because both were fixed or drawn in the
    // constructor and a second draw would show up as a difference.
    const Point start = p->StartPt;
    const std::uint32_t interval = p->GetTimer().Interval();
    SetPointer({0, 0}, {10, 10});  // Reseed reads the pointer, but drips from the start
    p->SetParams(Params({20, 10}), effects::MotionSetUp::Redraw);
    EXPECT_EQ(p->StartPt, start);
    EXPECT_EQ(p->GetTimer().Interval(), interval);
    EXPECT_EQ(p->AlphaFrom, 200);
    EXPECT_EQ(p->AlphaTo, 0);
    EXPECT_GE(p->EndPt.y, start.y + 20);
    EXPECT_LE(p->EndPt.y, start.y + 29);
    EXPECT_GE(p->TotalTicks, 10);
    EXPECT_LE(p->TotalTicks, 14);
}

TEST_F(ParticleSetUpTest, ZigZagBandOfOneStaysOne) {
    auto p = Particle(Kind::ZigZag);
    p->SetParams(Params({80, 1, 6, 40}), effects::MotionSetUp::Redraw);
    EXPECT_EQ(p->Range, 1);
}

// EndPt's coordinates may be 0, but the signs may not, so they are checked for the two exact
// values rather than for a range.
TEST_F(ParticleSetUpTest, SwarmSignsAreNeverZero) {
    for (int i = 0; i < 50; ++i) {
        auto p = Particle(Kind::Swarm);
        EXPECT_TRUE(p->SignX == 1 || p->SignX == -1);
        EXPECT_TRUE(p->SignY == 1 || p->SignY == -1);
        EXPECT_GE(p->EndPt.x, -1);
        EXPECT_LE(p->EndPt.x, 1);
        EXPECT_GE(p->EndPt.y, -1);
        EXPECT_LE(p->EndPt.y, 1);
        p->SetParams(Params({5, 3}), effects::MotionSetUp::Redraw);
        EXPECT_EQ(p->Range, 5);
        EXPECT_GE(p->Swirl, 0);
        EXPECT_LE(p->Swirl, 2);
    }
}

TEST_F(ParticleSetUpTest, ZoomAndGlideDrawNothingFromTheGenerator) {
    for (const Kind kind : {Kind::Zoom, Kind::Glide}) {
        SCOPED_TRACE(testing::Message() << "kind " << Number(kind));
        // The count is taken before construction, so the comparison covers the draws of both the
        // constructor and Reseed.
        const auto draws = effects::RandomDrawCount();
        auto p = Particle(kind, 200);
        p->SetParams(Params({60, 120, 8, 4, 2}), effects::MotionSetUp::Redraw);
        EXPECT_EQ(effects::RandomDrawCount(), draws);
        EXPECT_EQ(p->StartPt, (Point{500, 400}));
        EXPECT_EQ(p->AlphaFrom, 200);
        EXPECT_EQ(p->AlphaTo, 0);
    }
}

TEST_F(ParticleSetUpTest, ZoomAndGlideReadTheirParameters) {
    auto zoom = Particle(Kind::Zoom);
    zoom->SetParams(Params({60, 120, 8}), effects::MotionSetUp::Redraw);
    EXPECT_EQ(zoom->ZoomFrom, 60);
    EXPECT_EQ(zoom->ZoomTo, 120);
    EXPECT_EQ(zoom->TotalTicks, 8);

    auto glide = Particle(Kind::Glide);
    glide->SetParams(Params({60, -20, 3, 8, 4}), effects::MotionSetUp::Redraw);
    // The first two values are offsets from the pointer: 500 + 60 and 400 - 20. The next three
    // become the phases, whose sum is the lifetime: 3 + 8 + 4 = 15.
    EXPECT_EQ(glide->EndPt, (Point{560, 380}));
    EXPECT_EQ(glide->Phase, (std::array<std::int32_t, 4>{3, 8, 4, 0}));
    EXPECT_EQ(glide->TotalTicks, 15);
    glide->SetParams(Params({0, 0, -3, 0, -4}), effects::MotionSetUp::Redraw);
    // Negative phase lengths become 0, while a middle phase of 0 is replaced by 20. Nothing of the
    // earlier 3, 8 and 4 survives the second SetParams.
    EXPECT_EQ(glide->Phase, (std::array<std::int32_t, 4>{0, 20, 0, 0}));
}

}  // namespace
