#include "effects/ParticleMotion.h"

#include <algorithm>
#include <cmath>

namespace effects {
namespace {

// Kind 5 turns degrees into radians with this value, not with pi: the orbit's
// positions depend on it to the pixel.
constexpr double kOrbitPi = 3.1416;
constexpr std::int32_t kFullTurn = 360;
constexpr std::uint32_t kPercent = 100;

// Beyond this a double no longer fits an int64; no product of an int32
// difference with a tenths factor comes near it.
constexpr double kInt64Limit = 9.2e18;

// Unsigned arithmetic wraps where signed overflow is undefined, and C++20 makes the cast back
// modular.
std::uint32_t U(std::int32_t v) { return static_cast<std::uint32_t>(v); }
std::int32_t S(std::uint32_t v) { return static_cast<std::int32_t>(v); }

}  // namespace

// ---------------------------------------------------------------- scale

std::int32_t ScalePixels(std::int32_t pixels, PixelScale scale) {
    constexpr std::int64_t kWhole = 100;
    if (scale.percent == kWhole || scale.percent <= 0) return pixels;
    const std::int64_t product = std::int64_t{pixels} * scale.percent;
    const std::int64_t half = product < 0 ? -kWhole / 2 : kWhole / 2;
    // Division truncates toward zero: adding half of the divisor with the
    // product's sign rounds halves away from zero.
    return S(static_cast<std::uint32_t>(static_cast<std::uint64_t>((product + half) / kWhole)));
}

// ---------------------------------------------------------------- int32 helpers

std::int32_t WrapAdd(std::int32_t a, std::int32_t b) { return S(U(a) + U(b)); }
std::int32_t WrapSub(std::int32_t a, std::int32_t b) { return S(U(a) - U(b)); }
std::int32_t WrapMul(std::int32_t a, std::int32_t b) { return S(U(a) * U(b)); }
std::int32_t WrapNeg(std::int32_t a) { return S(0u - U(a)); }

std::int32_t GuardedDiv(std::int32_t a, std::int32_t n) {
    const std::int64_t divisor = n == 0 ? 1 : n;
    // In int64 the one overflowing case, INT32_MIN / -1, is exact; it then
    // wraps like every other int32 result.
    return S(static_cast<std::uint32_t>(static_cast<std::int64_t>(a) / divisor));
}

std::int32_t Lerp(std::int32_t a, std::int32_t b, std::int32_t t, std::int32_t n) {
    // Multiplying first keeps the fraction, and the division truncates toward zero: from 10 to 0
    // at t = 1 of 3 gives -10 / 3 = -3, so 7.
    return WrapAdd(GuardedDiv(WrapMul(WrapSub(b, a), t), n), a);
}

std::int32_t TruncToInt32(double x) {
    // Written as a negation so that NaN, which fails both comparisons, also gives 0 instead of an
    // undefined cast.
    if (!(x > -kInt64Limit && x < kInt64Limit)) return 0;
    return S(static_cast<std::uint32_t>(static_cast<std::int64_t>(x)));
}

float TenthsFactor(std::int32_t k) { return static_cast<float>(k * 0.1); }

std::int32_t TruncProduct(std::int32_t d, float f) {
    // The float's own error decides the truncation: 10 times the factor for 7 is just below 7 and
    // gives 6.
    return TruncToInt32(static_cast<double>(d) * static_cast<double>(f));
}

std::int32_t EaseToward(std::int32_t last, std::int32_t reference, std::int32_t offset, std::int32_t target, float f) {
    // Distance from the resting place, reference plus offset. With last 150, reference 100, offset
    // 20, f 0.5 and target 110 it is 30, and the result is 15 + 20 + 110 = 145.
    const std::int32_t distance = WrapSub(WrapSub(last, reference), offset);
    return WrapAdd(WrapAdd(TruncProduct(distance, f), offset), target);
}

// ---------------------------------------------------------------- shared steps

std::int32_t LerpUntil(std::int32_t t, std::int32_t n, std::int32_t s, std::int32_t e) {
    return t < n ? Lerp(s, e, t, n) : e;
}

std::int32_t FadeOut(std::int32_t t, std::int32_t n, std::int32_t a0) {
    return t < n ? WrapSub(a0, GuardedDiv(WrapMul(a0, t), n)) : 0;
}

std::int32_t FadeBetween(std::int32_t t, std::int32_t n, std::int32_t a0, std::int32_t a1) {
    // From n on the result is 0 whatever a1 is; the set-ups that use this fade have a1 = 0.
    return t < n ? WrapAdd(a0, GuardedDiv(WrapMul(WrapSub(a1, a0), t), n)) : 0;
}

FallStep Fall(std::int32_t y, std::int32_t velY, std::int32_t gravity, std::int32_t floorY) {
    FallStep step;
    // Speed changes before position, so gravity already acts in the first step: y 100, speed -10,
    // gravity 2 give speed -8 and y 92.
    step.velY = WrapAdd(velY, gravity);
    step.y = WrapAdd(y, step.velY);
    // Landing exactly on the floor is not yet a hit. The speed is left as it was, for the caller
    // to replace or to end the fall.
    if (step.y > floorY) {
        step.y = floorY;
        step.hitFloor = true;
    }
    return step;
}

// ---------------------------------------------------------------- per kind

AxisStep ScatterX(std::int32_t t, std::int32_t n, std::int32_t sx, std::int32_t ex) {
    // The frame at t = n still shows the end point; the finish comes one tick later.
    return {LerpUntil(t, n, sx, ex), t > n};
}

AxisStep BurstX(std::int32_t t, std::int32_t p1, std::int32_t n, std::int32_t sx, std::int32_t ex) {
    return {LerpUntil(t, p1, sx, ex), t > n};
}

std::int32_t BurstAlpha(std::int32_t t, std::int32_t p1, std::int32_t p2, std::int32_t p3, std::int32_t n,
                        std::int32_t a0) {
    if (t < WrapAdd(p1, p2)) return a0;
    if (t >= n) return 0;
    // With phases 10, 5, 10 and a0 = 200, tick 20 is 5 into the fade: 200 - 5 * 200 / 10 = 100.
    const std::int32_t intoFade = WrapSub(WrapSub(t, p1), p2);
    return WrapSub(a0, GuardedDiv(WrapMul(intoFade, a0), p3));
}

AxisStep BounceX(std::int32_t px, std::int32_t velX, std::int32_t left, std::int32_t right) {
    const std::int32_t x = WrapAdd(px, velX);
    return {x, x < left || x > right};
}

std::int32_t HangDropX(std::int32_t t, std::int32_t p1, std::int32_t p2, std::int32_t p3, std::int32_t sx,
                       std::int32_t ex, PixelScale scale) {
    const std::int32_t stillEnd = WrapAdd(p1, p2);
    if (t <= stillEnd) return sx;
    if (t <= WrapAdd(stillEnd, p3)) return WrapAdd(sx, ScalePixels(t % 2, scale));
    return ex;
}

bool HangDropFalling(std::int32_t t, std::int32_t p1, std::int32_t p2, std::int32_t p3) {
    // Must turn true on the tick where HangDropX leaves the shake, or the fall and the jump to ex
    // drift apart.
    return t > WrapAdd(WrapAdd(p1, p2), p3);
}

std::int32_t HangDropAlpha(std::int32_t t, std::int32_t p1, std::int32_t a1) {
    return t < p1 ? GuardedDiv(WrapMul(a1, t), p1) : a1;
}

std::int32_t ZoomPercent(std::int32_t t, std::int32_t p1, std::int32_t z0, std::int32_t z1) {
    return Lerp(z0, z1, t, p1);
}

// The percentage must not be negative, since it is converted to unsigned; ZoomFrame clamps it
// first.
std::uint32_t ZoomExtent(std::uint32_t extent, std::int32_t percent) { return extent * U(percent) / kPercent; }

std::int32_t CentredOn(std::int32_t s, std::uint32_t extent) { return WrapSub(s, S(extent) / 2); }

FrameExtent CapFrameExtent(FrameExtent frame, FrameExtent largest) {
    if (frame.width <= largest.width && frame.height <= largest.height) return frame;
    const std::uint64_t w = frame.width, h = frame.height;
    // Width-bound when w / h >= largest.width / largest.height.
    // A side shrunk to less than a pixel keeps one; a side of 0 stays 0.
    const auto shrunk = [](std::uint64_t side, std::uint64_t scaled) {
        return static_cast<std::uint32_t>(side == 0 ? 0 : std::max<std::uint64_t>(scaled, 1));
    };
    if (w * largest.height >= h * largest.width) return {largest.width, shrunk(h, h * largest.width / w)};
    return {shrunk(w, w * largest.height / h), largest.height};
}

// The step is truncated first, so 7 items stand 51 degrees apart and the last gap is 54; count
// must not be 0.
std::int32_t RingStartAngle(std::int32_t i, std::int32_t count) { return WrapMul(i, kFullTurn / count); }

// Restarting keeps the orbit endless. With n = 360 and a whole angular speed, the angle at n
// equals the one at 0, so nothing jumps.
std::int32_t OrbitTick(std::int32_t t, std::int32_t n) { return t == n ? 0 : t; }

std::int32_t OrbitAngle(std::int32_t t, std::int32_t startAngle, std::int32_t angularSpeed) {
    // The remainder keeps its sign, so -10 stays -10; sine and cosine accept that.
    return WrapAdd(WrapMul(t, angularSpeed), startAngle) % kFullTurn;
}

namespace {
double OrbitRadians(std::int32_t theta) { return theta * kOrbitPi * (1.0 / 180); }
}  // namespace

std::int32_t OrbitX(std::int32_t theta, std::int32_t radius, std::int32_t mouseX, std::uint32_t width) {
    // Truncation makes the rounded pi visible: 60 degrees at radius 100 gives 49.9998, hence 49.
    const std::int32_t dx = TruncToInt32(std::cos(OrbitRadians(theta)) * radius);
    return WrapSub(WrapAdd(dx, mouseX), S(width / 2));
}

std::int32_t OrbitY(std::int32_t theta, std::int32_t radius, std::int32_t mouseY, std::uint32_t height) {
    const std::int32_t dy = TruncToInt32(std::sin(OrbitRadians(theta)) * radius);
    return WrapSub(WrapAdd(dy, mouseY), S(height / 2));
}

AxisStep GlideX(std::int32_t t, std::int32_t p1, std::int32_t p2, std::int32_t p3, std::int32_t sx, std::int32_t ex) {
    const std::int32_t glideEnd = WrapAdd(p1, p2);
    if (t <= p1) return {sx, false};
    if (t <= glideEnd) return {Lerp(sx, ex, WrapSub(t, p1), p2), false};
    // With phases 10, 20, 10 the glide reaches ex at tick 30, rests through 40 and finishes at 41.
    return {ex, t > WrapAdd(glideEnd, p3)};
}

AxisStep DripX(std::int32_t t, std::int32_t n, std::int32_t sx, std::int32_t ex) {
    return t <= n ? AxisStep{sx, false} : AxisStep{ex, true};
}

AxisStep TossX(std::int32_t t, std::int32_t n, std::int32_t sx, std::int32_t ex) {
    // Finishes already at t = n, the tick at which FadeOut reaches 0.
    return t < n ? AxisStep{Lerp(sx, ex, t, n), false} : AxisStep{ex, true};
}

ZigZagStep ZigZagY(std::int32_t py, std::int32_t velY, std::int32_t sy, std::int32_t range) {
    ZigZagStep step{WrapAdd(py, velY), velY};
    // Only the next step's speed turns; y may overshoot. Around 100 with range 20, y 118 at speed
    // 5 goes to 123, then back to 118.
    if (step.y > WrapAdd(sy, range) || step.y < WrapSub(sy, range)) step.velY = WrapNeg(velY);
    return step;
}

std::int32_t SwarmSwirl(std::int32_t otherLast, std::int32_t otherMouseBefore, std::int32_t otherOffset, float fy,
                        std::int32_t sign, std::int32_t anchor, std::int32_t jitter) {
    // The other axis's lag drives this one: a lag of 30 at 0.5 gives 15, and with sign -1, anchor
    // 300 and jitter 1 the result is 286.
    const std::int32_t swirl = TruncProduct(WrapSub(WrapSub(otherLast, otherMouseBefore), otherOffset), fy);
    return WrapAdd(WrapAdd(WrapMul(swirl, sign), anchor), jitter);
}

}  // namespace effects
