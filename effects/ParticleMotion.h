// The arithmetic of the effect windows' motion: one small pure function per
// particle kind and frame step (X, Y, alpha, frame image size), the easing
// shared by chain links and the swarm, and the int32 helpers they stand on.
// The windows (TItemFrom, TChainForm) keep the state and the random draws;
// everything here only computes, so the tests can call it directly.
//
// int32 arithmetic wraps by design (it is done in uint32 and converted back),
// divisions truncate toward zero, and a divisor of 0 counts as 1: some
// set-ups leave a phase length or a frame count at 0, and a zero-length
// phase must end the phase, not the program.
#pragma once
#include <cstdint>

#include "platform/Types.h"

namespace effects {

// The eleven particle kinds, by the number the catalogue gives them. A
// number the catalogue gives beyond them travels as it is (the events and
// WM_EFFECT_DONE report it); such a particle stays where it is shown.
enum class ParticleKind : std::int32_t {
    Scatter = 0,
    Burst = 1,
    Bounce = 2,
    HangDrop = 3,
    Zoom = 4,
    Orbit = 5,
    Glide = 6,
    Drip = 7,
    Toss = 8,
    ZigZag = 9,
    Swarm = 10,
};

// ---------------------------------------------------------------- scale

// The scale of the monitor an effect was made on, in percent of the
// standard DPI (as the monitors give it: 100 at 96 DPI, 200 at 192). Every
// distance and speed an effect counts in pixels is taken at this scale, so
// that an effect looks the same on every monitor its image is drawn for.
struct PixelScale {
    std::int32_t percent = 100;
    bool operator==(const PixelScale&) const = default;
};

// `pixels` at `scale`: pixels x percent / 100, rounded half away from zero
// (so that a distance and its opposite stay opposite), wrapping like int32.
// Exactly `pixels` at 100; a percent of 0 or below counts as 100.
std::int32_t ScalePixels(std::int32_t pixels, PixelScale scale);

// ---------------------------------------------------------------- int32 helpers

std::int32_t WrapAdd(std::int32_t a, std::int32_t b);
std::int32_t WrapSub(std::int32_t a, std::int32_t b);
std::int32_t WrapMul(std::int32_t a, std::int32_t b);
std::int32_t WrapNeg(std::int32_t a);

// a / n truncated toward zero; n = 0 counts as 1, INT32_MIN / -1 wraps.
std::int32_t GuardedDiv(std::int32_t a, std::int32_t n);

// (b - a) * t / n + a: the product wraps before the division.
std::int32_t Lerp(std::int32_t a, std::int32_t b, std::int32_t t, std::int32_t n);

// Truncates toward zero; a value beyond int32 wraps, as the products of
// int32 differences with tenths factors cannot exceed int64.
std::int32_t TruncToInt32(double x);

// k tenths as a 32-bit float: k * 0.1 in double, then rounded once.
float TenthsFactor(std::int32_t k);

// trunc(d * f), the product formed in double from the float factor.
std::int32_t TruncProduct(std::int32_t d, float f);

// Eases towards target + offset: trunc((last - reference - offset) * f) +
// offset + target. A chain head eases towards the pointer (reference is the
// previous pointer position), a link towards its leader, a swarm anchor
// towards the pointer.
std::int32_t EaseToward(std::int32_t last, std::int32_t reference, std::int32_t offset, std::int32_t target, float f);

// ---------------------------------------------------------------- shared steps

// One coordinate of a frame, and whether the particle ends in this frame.
struct AxisStep {
    std::int32_t value = 0;
    bool finish = false;
};

// T < N: lerp(S, E, T, N); otherwise E.
std::int32_t LerpUntil(std::int32_t t, std::int32_t n, std::int32_t s, std::int32_t e);

// T < N: A0 - (A0 * T) / N; otherwise 0 (kinds 0, 8, 9).
std::int32_t FadeOut(std::int32_t t, std::int32_t n, std::int32_t a0);

// T < N: A0 + ((A1 - A0) * T) / N; otherwise 0 (kinds 4, 6, 7).
std::int32_t FadeBetween(std::int32_t t, std::int32_t n, std::int32_t a0, std::int32_t a1);

// One frame under gravity: the speed grows by the gravity, the position by
// the speed; below the floor the position stops on it (kinds 2 and 3).
struct FallStep {
    std::int32_t y = 0;
    std::int32_t velY = 0;
    bool hitFloor = false;
};
FallStep Fall(std::int32_t y, std::int32_t velY, std::int32_t gravity, std::int32_t floorY);

// ---------------------------------------------------------------- per kind

// Kind 0 Scatter: ends when T passes N. Y is LerpUntil, alpha FadeOut.
AxisStep ScatterX(std::int32_t t, std::int32_t n, std::int32_t sx, std::int32_t ex);

// Kind 1 Burst: flies over P1 frames, holds A0 for P1 + P2 frames, fades
// over P3, ends when T passes N. Y is LerpUntil over P1.
AxisStep BurstX(std::int32_t t, std::int32_t p1, std::int32_t n, std::int32_t sx, std::int32_t ex);
std::int32_t BurstAlpha(std::int32_t t, std::int32_t p1, std::int32_t p2, std::int32_t p3, std::int32_t n,
                        std::int32_t a0);

// Kind 2 Bounce: ends when X leaves its monitor's left to right edge (both
// inside: 0 to W on a monitor at the origin). Y is Fall onto the monitor's
// bottom, with a new throw drawn by the window when it hits the floor.
AxisStep BounceX(std::int32_t px, std::int32_t velX, std::int32_t left, std::int32_t right);

// Kind 3 HangDrop: still through P1 + P2, shivers one pixel (at its scale)
// right on odd frames through P3, then falls (Fall) and ends on the floor.
std::int32_t HangDropX(std::int32_t t, std::int32_t p1, std::int32_t p2, std::int32_t p3, std::int32_t sx,
                       std::int32_t ex, PixelScale scale = {});
bool HangDropFalling(std::int32_t t, std::int32_t p1, std::int32_t p2, std::int32_t p3);
std::int32_t HangDropAlpha(std::int32_t t, std::int32_t p1, std::int32_t a1);

// Kind 4 Zoom: the percentage of the frame T (interpolated over P1), the
// frame image's size at that percentage (products modulo 2^32, divided as
// unsigned), and the coordinate that centres an extent on the start point
// (signed halves).
std::int32_t ZoomPercent(std::int32_t t, std::int32_t p1, std::int32_t z0, std::int32_t z1);
std::uint32_t ZoomExtent(std::uint32_t extent, std::int32_t percent);
std::int32_t CentredOn(std::int32_t s, std::uint32_t extent);

// A zoom frame's size within the largest frame allowed (its monitor's size):
// a frame wider or taller than that shrinks to fit it, keeping its
// proportions (sides truncated, at least one pixel unless they were 0); a
// frame that fits keeps its size. `largest` must be at least 1 x 1.
struct FrameExtent {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const FrameExtent&) const = default;
};
FrameExtent CapFrameExtent(FrameExtent frame, FrameExtent largest);

// The start angle in degrees of particle `i` (from 0) of a category that
// spreads `count` particles evenly (motion type 3): the division first, then
// the product, so 7 particles start at 0, 51, 102, ... 306. `count` >= 1.
std::int32_t RingStartAngle(std::int32_t i, std::int32_t count);

// Kind 5 Orbit: the counter wraps at N; the angle in degrees (-359 to 359)
// and the position around the pointer, centred with unsigned halves.
std::int32_t OrbitTick(std::int32_t t, std::int32_t n);
std::int32_t OrbitAngle(std::int32_t t, std::int32_t startAngle, std::int32_t angularSpeed);
std::int32_t OrbitX(std::int32_t theta, std::int32_t radius, std::int32_t mouseX, std::uint32_t width);
std::int32_t OrbitY(std::int32_t theta, std::int32_t radius, std::int32_t mouseY, std::uint32_t height);

// Kind 6 Glide: waits P1, glides over P2, rests P3, ends after that. Y and
// alpha run over the whole N (Y is Lerp, alpha FadeBetween).
AxisStep GlideX(std::int32_t t, std::int32_t p1, std::int32_t p2, std::int32_t p3, std::int32_t sx, std::int32_t ex);

// Kind 7 Drip: stays at S.X and ends when T passes N. Y is Lerp over N.
AxisStep DripX(std::int32_t t, std::int32_t n, std::int32_t sx, std::int32_t ex);

// Kinds 8 Toss and 9 ZigZag: end when T reaches N. Toss's Y is LerpUntil.
AxisStep TossX(std::int32_t t, std::int32_t n, std::int32_t sx, std::int32_t ex);

// Kind 9 ZigZag, Y: steps by VelY and turns once beyond S.Y +- Range.
struct ZigZagStep {
    std::int32_t y = 0;
    std::int32_t velY = 0;
};
ZigZagStep ZigZagY(std::int32_t py, std::int32_t velY, std::int32_t sy, std::int32_t range);

// Kind 10 Swarm: the anchor eases towards the pointer plus the offset
// (EaseToward with fx); the particle sits at the anchor plus the swirl of the
// other coordinate's last offset from the previous pointer, plus the jitter.
std::int32_t SwarmSwirl(std::int32_t otherLast, std::int32_t otherMouseBefore, std::int32_t otherOffset, float fy,
                        std::int32_t sign, std::int32_t anchor, std::int32_t jitter);

}  // namespace effects
