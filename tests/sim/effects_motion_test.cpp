// The motion arithmetic on its own: int32 wrap and truncation, tenths
// factors rounded through float, the easing of chain links, and the per-kind
// steps whose worked numbers are easiest to see without a window.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "effects/ParticleMotion.h"

namespace {

using namespace effects;

TEST(EffectArithmetic, DivisionTruncatesTowardZeroAndNeverTraps) {
    EXPECT_EQ(Lerp(0, -10, 1, 4), -2);  // not -3
    EXPECT_EQ(Lerp(100, 110, 3, 4), 107);
    EXPECT_EQ(GuardedDiv(-7, 2), -3);
    EXPECT_EQ(GuardedDiv(7, 0), 7);  // a zero divisor counts as 1
    EXPECT_EQ(GuardedDiv(INT32_MIN, -1), INT32_MIN);
}

TEST(EffectArithmetic, ProductsWrapInsteadOfOverflowing) {
    EXPECT_EQ(WrapMul(65536, 65536), 0);
    EXPECT_EQ(WrapAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(WrapNeg(INT32_MIN), INT32_MIN);
    // (b - a) * t wraps before the division: 2^31 becomes -2^31.
    EXPECT_EQ(Lerp(0, 65536, 32768, 2), -1073741824);
}

TEST(EffectArithmetic, TenthsAreRoundedToFloatFromDouble) {
    EXPECT_EQ(TenthsFactor(3), 0.300000012f);
    EXPECT_EQ(TenthsFactor(7), 0.699999988f);
    EXPECT_EQ(static_cast<double>(TenthsFactor(9)), static_cast<double>(0.899999976f));
    EXPECT_NE(TenthsFactor(9), 9 * 0.1f);
}

TEST(EffectArithmetic, FloatFactorProductsTruncateTowardZero) {
    struct Case {
        std::int32_t d, tenths, expected;
    };
    for (const Case c : std::vector<Case>{{10, 7, 6}, {-10, 5, -5}, {-10, 3, -3}, {10, 10, 10}, {-7, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.d << " x " << c.tenths << " tenths");
        EXPECT_EQ(TruncProduct(c.d, TenthsFactor(c.tenths)), c.expected);
    }
    EXPECT_EQ(TruncToInt32(-0.99), 0);
    EXPECT_EQ(TruncToInt32(2147483648.0), INT32_MIN);  // beyond int32: wraps, no trap
}

TEST(EffectArithmetic, EaseClosesTheRestOfTheDistance) {
    // From 110 towards 100 with factor 0.7: lands 6 beyond the target, not 7.
    EXPECT_EQ(EaseToward(110, 100, 0, 100, TenthsFactor(7)), 106);
    // Offset 10 from a target that moved from 100 to 120.
    EXPECT_EQ(EaseToward(90, 100, 10, 120, TenthsFactor(5)), 120);
    EXPECT_EQ(EaseToward(-500, 0, 3, 7, 0.0f), 10);
}

TEST(ParticleSteps, FadesReachZeroAtTheLastFrame) {
    const std::vector<std::int32_t> expected{200, 150, 100, 50, 0, 0};
    for (std::int32_t t = 0; t < 6; ++t) {
        EXPECT_EQ(FadeOut(t, 4, 200), expected[t]) << t;
        EXPECT_EQ(FadeBetween(t, 4, 200, 0), expected[t]) << t;
    }
    EXPECT_EQ(FadeBetween(2, 4, 100, 200), 150);  // also towards a higher alpha
}

TEST(ParticleSteps, BurstHoldsThenFades) {
    // P1 = 2, P2 = 3, P3 = 4, N = 9.
    const std::vector<std::int32_t> expected{200, 200, 200, 200, 200, 200, 150, 100, 50, 0, 0};
    for (std::int32_t t = 0; t <= 10; ++t) EXPECT_EQ(BurstAlpha(t, 2, 3, 4, 9, 200), expected[t]) << t;
    // No fade phase at all: nothing to divide by, the alpha holds.
    EXPECT_EQ(BurstAlpha(0, 0, 0, 0, 1, 200), 200);
}

TEST(ParticleSteps, FallGainsSpeedAndStopsOnTheFloor) {
    std::int32_t y = 700;
    std::int32_t vel = -15;
    std::vector<std::int32_t> deltas;
    for (int i = 0; i < 3; ++i) {
        const FallStep step = Fall(y, vel, 2, 768);
        deltas.push_back(step.y - y);
        y = step.y;
        vel = step.velY;
    }
    EXPECT_EQ(deltas, (std::vector<std::int32_t>{-13, -11, -9}));
    const FallStep landing = Fall(760, 9, 1, 768);
    EXPECT_TRUE(landing.hitFloor);
    EXPECT_EQ(landing.y, 768);
    EXPECT_FALSE(Fall(758, 9, 1, 768).hitFloor);  // exactly on the floor is not below it
}

TEST(ParticleSteps, BounceEndsOnlyBeyondTheScreenEdges) {
    EXPECT_FALSE(BounceX(1019, 5, 0, 1024).finish);  // exactly W is inside
    EXPECT_TRUE(BounceX(1020, 5, 0, 1024).finish);
    EXPECT_FALSE(BounceX(3, -3, 0, 1024).finish);
    EXPECT_TRUE(BounceX(3, -4, 0, 1024).finish);
    // A monitor left of the primary: its own edges, both inside.
    EXPECT_FALSE(BounceX(-1275, -5, -1280, 0).finish);
    EXPECT_TRUE(BounceX(-1275, -6, -1280, 0).finish);
    EXPECT_FALSE(BounceX(-5, 5, -1280, 0).finish);
    EXPECT_TRUE(BounceX(-5, 6, -1280, 0).finish);
}

TEST(ParticleSteps, HangDropHangsShiversThenFalls) {
    // P1 = 20, P2 = 6, P3 = 7.
    EXPECT_EQ(HangDropX(26, 20, 6, 7, 100, 150), 100);
    EXPECT_EQ(HangDropX(27, 20, 6, 7, 100, 150), 101);
    EXPECT_EQ(HangDropX(28, 20, 6, 7, 100, 150), 100);
    EXPECT_EQ(HangDropX(33, 20, 6, 7, 100, 150), 101);
    EXPECT_EQ(HangDropX(34, 20, 6, 7, 100, 150), 150);
    EXPECT_FALSE(HangDropFalling(33, 20, 6, 7));
    EXPECT_TRUE(HangDropFalling(34, 20, 6, 7));
    EXPECT_EQ(HangDropAlpha(10, 20, 255), 127);
    EXPECT_EQ(HangDropAlpha(19, 20, 255), 242);
    EXPECT_EQ(HangDropAlpha(20, 20, 255), 255);
}

TEST(ParticleSteps, OrbitUsesFourDecimalPi) {
    // Radius 100 around (500, 400), 32 x 32 image.
    EXPECT_EQ(OrbitX(0, 100, 500, 32), 584);
    EXPECT_EQ(OrbitY(0, 100, 400, 32), 384);
    // 90 degrees: cos is slightly negative, sin just below 1.
    EXPECT_EQ(OrbitX(90, 100, 500, 32), 484);
    EXPECT_EQ(OrbitY(90, 100, 400, 32), 483);
    EXPECT_EQ(OrbitAngle(9, 0, 10), 90);
    EXPECT_EQ(OrbitAngle(5, -10, -100), -150);  // remainder keeps the dividend's sign
    EXPECT_EQ(OrbitAngle(36, 0, 10), 0);
    EXPECT_EQ(OrbitTick(360, 360), 0);
    EXPECT_EQ(OrbitTick(359, 360), 359);
}

TEST(ParticleSteps, ZigZagTurnsOnceBeyondTheBand) {
    // S.Y = 300, Range = 20, VelY = 7, from 300.
    std::int32_t y = 300;
    std::int32_t vel = 7;
    std::vector<std::int32_t> ys;
    std::vector<std::int32_t> vels;
    for (int i = 0; i < 4; ++i) {
        const ZigZagStep step = ZigZagY(y, vel, 300, 20);
        ys.push_back(y = step.y);
        vels.push_back(vel = step.velY);
    }
    EXPECT_EQ(ys, (std::vector<std::int32_t>{307, 314, 321, 314}));
    EXPECT_EQ(vels, (std::vector<std::int32_t>{7, 7, -7, -7}));
}

TEST(ParticleSteps, ZoomSizesCentreOnTheStart) {
    EXPECT_EQ(ZoomPercent(0, 20, 50, 150), 50);
    EXPECT_EQ(ZoomPercent(10, 20, 50, 150), 100);
    EXPECT_EQ(ZoomPercent(3, 0, 50, 150), 350);  // P1 = 0 counts as 1
    EXPECT_EQ(ZoomExtent(32, 50), 16u);
    EXPECT_EQ(ZoomExtent(33, 50), 16u);
    // The product is taken modulo 2^32 and divided unsigned.
    EXPECT_EQ(ZoomExtent(32, -100), 42949640u);
    EXPECT_EQ(CentredOn(500, 16), 492);
    EXPECT_EQ(CentredOn(500, 17), 492);
}

TEST(ParticleSteps, ZoomFramesShrinkToFitTheLargestFrameKeepingProportions) {
    struct Case {
        FrameExtent frame, largest, expected;
    };
    const Case cases[] = {
        {{32, 32}, {1024, 768}, {32, 32}},              // fits: unchanged
        {{1024, 768}, {1024, 768}, {1024, 768}},        // exactly the screen
        {{10240, 10240}, {1024, 768}, {768, 768}},      // square, height-bound
        {{2000, 500}, {1024, 768}, {1024, 256}},        // wide, width-bound
        {{500, 2000}, {1024, 768}, {192, 768}},         // tall
        {{1025, 1}, {1024, 768}, {1024, 1}},            // a side never shrinks to 0
        {{1, 100000}, {1024, 768}, {1, 768}},
        {{10000, 0}, {1024, 768}, {1024, 0}},           // a zero side stays 0
        {{0, 10000}, {1024, 768}, {0, 768}},
        {{4294967295u, 4294967295u}, {1024, 768}, {768, 768}},  // no overflow
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CapFrameExtent(c.frame, c.largest), c.expected)
            << c.frame.width << " x " << c.frame.height << " in " << c.largest.width << " x " << c.largest.height;
    }
}

TEST(ParticleSteps, GlideWaitsGlidesRestsThenEnds) {
    // P1 = 10, P2 = 20, P3 = 10, from 500 to 600.
    struct Case {
        std::int32_t t, x;
        bool finish;
    };
    for (const Case c : std::vector<Case>{{0, 500, false},
                                          {10, 500, false},
                                          {11, 505, false},
                                          {20, 550, false},
                                          {30, 600, false},
                                          {40, 600, false},
                                          {41, 600, true}}) {
        const AxisStep step = GlideX(c.t, 10, 20, 10, 500, 600);
        EXPECT_EQ(step.value, c.x) << c.t;
        EXPECT_EQ(step.finish, c.finish) << c.t;
    }
}

TEST(ParticleSteps, EachPathKindEndsInItsOwnFrame) {
    // N = 4: kinds 0 and 7 end at T = 5, kinds 8 and 9 at T = 4.
    EXPECT_FALSE(ScatterX(4, 4, 0, 8).finish);
    EXPECT_TRUE(ScatterX(5, 4, 0, 8).finish);
    EXPECT_FALSE(DripX(4, 4, 0, 8).finish);
    EXPECT_EQ(DripX(4, 4, 0, 8).value, 0);
    EXPECT_TRUE(DripX(5, 4, 0, 8).finish);
    EXPECT_FALSE(TossX(3, 4, 0, 8).finish);
    EXPECT_TRUE(TossX(4, 4, 0, 8).finish);
    EXPECT_EQ(TossX(4, 4, 0, 8).value, 8);
    // Burst ends after N, not after its flight P1.
    EXPECT_FALSE(BurstX(9, 2, 9, 0, 8).finish);
    EXPECT_TRUE(BurstX(10, 2, 9, 0, 8).finish);
}

TEST(ParticleSteps, SwarmSwirlCrossesTheAxes) {
    // The X swirl reads the last Y offset: (130 - 100 - 10) * 0.5 = 10, mirrored.
    EXPECT_EQ(SwarmSwirl(130, 100, 10, TenthsFactor(5), -1, 200, 1), 191);
    // Without swirl the particle sits at the anchor plus the jitter.
    EXPECT_EQ(SwarmSwirl(130, 100, 10, TenthsFactor(0), 1, 200, -1), 199);
}

}  // namespace
