// TItemFrom, the particle: its set-up per kind (constructor and Reseed, with
// the random draws in their fixed order) and its frame (Advance: frame image,
// X, Y, alpha, tick, in that order, each seeing the ones before). The
// arithmetic lives in ParticleMotion; this file holds the state changes, the
// random draws and the end of the animation.
//
// Kinds 4 (Zoom) and 6 (Glide) get a set-up of their own here, with no random
// draw, so that the generator's sequence is the one a kind without set-up
// would leave:
//  - Zoom: centred on the pointer, scales from ZoomFrom % to ZoomTo % over
//    P1 = N frames while fading from AlphaFrom to 0 (its alpha adds the
//    change, as kinds 6 and 7 do). Reseed takes Value[0], Value[1] as the
//    percentages (1 to kMaxZoomPercent, else the default) and Value[2] as the
//    frames (at least 1, else the default).
//  - Glide: waits P1, glides to the start plus (Value[0], Value[1]) over P2,
//    rests P3, then ends; Y and the fade run over the whole N. Reseed takes
//    the phases from Value[2] to Value[4] (wait and rest below 0 count as 0,
//    a glide below 1 takes the default).
// Every distance and speed in pixels, drawn or given, is taken at the
// particle's scale (Px) once it is known, so that at 200 % the path is twice
// the path at 100 % from the same draws; frame counts, angles, percentages
// and factors in tenths are not pixels and stay as they are.
//
// A divisor of 0 counts as 1 everywhere (GuardedDiv), so a kind-7 particle
// shown without Reseed (N = 0) draws once, invisible, and ends in its first
// timer frame.
#include <algorithm>

#include "app/Global.h"
#include "effects/ParticleMotion.h"
#include "effects/Random.h"
#include "effects/TailBaseForm.h"
#include "platform/Application.h"
#include "platform/Monitors.h"

namespace effects {
namespace {

// Timer intervals: a base plus a random spread, in ms.
constexpr std::int32_t kCalmBase = 40;  // kinds 0, 1, 3, 10
constexpr std::int32_t kCalmSpread = 40;
constexpr std::int32_t kBriskBase = 20;  // kinds 2, 7, 8, 9
constexpr std::int32_t kBriskSpread = 20;
constexpr std::int32_t kOrbitInterval = 50;

constexpr std::int32_t kFullTurn = 360;
constexpr std::int32_t kOpaque = 255;
constexpr std::int32_t kGravitySpread = 3;  // gravity 1 to 3

constexpr std::int32_t kZoomDefaultFrom = 50;
constexpr std::int32_t kZoomDefaultTo = 150;
constexpr std::int32_t kZoomDefaultFrames = 20;
// Larger frames would cost more memory per frame than a pointer decoration
// is worth; the set-up never asks for more.
constexpr std::int32_t kMaxZoomPercent = 500;

constexpr Point kGlideDefaultOffset{100, 50};
constexpr std::int32_t kGlideDefaultWait = 10;
constexpr std::int32_t kGlideDefaultFrames = 20;
constexpr std::int32_t kGlideDefaultRest = 10;

using Values = std::array<std::int32_t, 10>;

Point Mouse() { return app::g_pt_MousePos; }
Point MouseBefore() { return app::g_pt_LastMousePos; }

// -1 when the pointer last moved right: the particle is thrown back.
std::int32_t BackwardsSign() { return Mouse().x > MouseBefore().x ? -1 : 1; }

std::int32_t RandomIn(std::int32_t base, std::int32_t spread) { return r() % spread + base; }
std::int32_t DrawGravity() { return RandomIn(1, kGravitySpread); }
std::int32_t DrawJitter() { return RandomIn(-1, 3); }
std::int32_t DrawSign() { return r() % 2 == 1 ? 1 : -1; }

// A distance or speed in pixels at the particle's scale.
std::int32_t Px(const TItemFrom& p, std::int32_t pixels) { return ScalePixels(pixels, p.GeometryScale()); }
Point Px(const TItemFrom& p, Point pixels) { return {Px(p, pixels.x), Px(p, pixels.y)}; }

// rnd(n / 2) + n: a base with up to half of it again at random.
std::int32_t WithHalfMore(std::int32_t n) { return WrapAdd(rnd(n / 2), n); }
// centre + rnd(2 n) - n: within n pixels either side of the centre.
std::int32_t Around(const TItemFrom& p, std::int32_t centre, std::int32_t n) {
    return WrapAdd(centre, Px(p, WrapSub(rnd(WrapMul(2, n)), n)));
}

std::int32_t PhaseSum(const std::array<std::int32_t, 4>& p) {
    return WrapAdd(WrapAdd(p[0], p[1]), WrapAdd(p[2], p[3]));
}

// ---------------------------------------------------------------- constructor set-up
// Each returns the timer interval it drew, or 0 to keep the form's 50 ms.

std::int32_t SetUpScatterOrBurst(TItemFrom& p, std::int32_t alpha) {
    const std::int32_t interval = RandomIn(kCalmBase, kCalmSpread);
    p.EndPt = Mouse();
    p.StartPt = Mouse();
    p.AlphaFrom = alpha;
    p.AlphaTo = 0;
    return interval;
}

std::int32_t SetUpBounce(TItemFrom& p, std::int32_t alpha) {
    const std::int32_t interval = RandomIn(kBriskBase, kBriskSpread);
    p.EndPt.y = p.Screen.bottom;
    p.VelY = Px(p, RandomIn(-20, 10));
    p.VelX = Px(p, RandomIn(-10, 20));
    p.Gravity = Px(p, DrawGravity());
    p.AlphaFrom = p.AlphaTo = alpha;
    return interval;
}

std::int32_t SetUpHangDrop(TItemFrom& p) {
    const std::int32_t interval = RandomIn(kCalmBase, kCalmSpread);
    p.StartPt = Mouse();
    p.EndPt = {Mouse().x, p.Screen.bottom};
    p.Phase[0] = RandomIn(20, 20);
    p.Phase[1] = RandomIn(5, 10);
    p.Phase[2] = RandomIn(5, 10);
    p.Phase[3] = 0;
    p.VelY = Px(p, RandomIn(5, 10));
    p.VelX = 0;
    p.Gravity = Px(p, DrawGravity());
    p.AlphaFrom = p.AlphaTo = kOpaque;
    return interval;
}

std::int32_t SetUpZoom(TItemFrom& p, std::int32_t alpha) {
    p.StartPt = Mouse();
    p.ZoomFrom = kZoomDefaultFrom;
    p.ZoomTo = kZoomDefaultTo;
    p.Phase[0] = kZoomDefaultFrames;
    p.AlphaFrom = alpha;
    p.AlphaTo = 0;
    return 0;
}

std::int32_t SetUpOrbit(TItemFrom& p, std::int32_t alpha) {
    p.Phase = {kFullTurn, 0, 0, 0};
    p.AlphaFrom = p.AlphaTo = alpha;
    return kOrbitInterval;
}

std::int32_t SetUpGlide(TItemFrom& p, std::int32_t alpha) {
    p.StartPt = Mouse();
    const Point offset = Px(p, kGlideDefaultOffset);
    p.EndPt = {WrapAdd(Mouse().x, offset.x), WrapAdd(Mouse().y, offset.y)};
    p.Phase = {kGlideDefaultWait, kGlideDefaultFrames, kGlideDefaultRest, 0};
    p.AlphaFrom = alpha;
    p.AlphaTo = 0;
    return 0;
}

std::int32_t SetUpDrip(TItemFrom& p, std::int32_t alpha) {
    const std::int32_t interval = RandomIn(kBriskBase, kBriskSpread);
    p.StartPt.x = WrapAdd(Px(p, RandomIn(-5, 11)), Mouse().x);
    p.StartPt.y = WrapAdd(Px(p, RandomIn(-5, 11)), Mouse().y);
    p.EndPt = p.StartPt;
    p.AlphaFrom = alpha;
    p.AlphaTo = 0;
    return interval;
}

std::int32_t SetUpToss(TItemFrom& p, std::int32_t alpha) {
    const std::int32_t sg = BackwardsSign();
    const std::int32_t interval = RandomIn(kBriskBase, kBriskSpread);
    p.Phase[0] = RandomIn(50, 25);
    p.StartPt = Mouse();
    p.EndPt.x = WrapAdd(WrapMul(Px(p, RandomIn(50, 50)), sg), Mouse().x);
    p.EndPt.y = WrapSub(Mouse().y, Px(p, RandomIn(50, 50)));
    p.AlphaFrom = alpha;
    p.AlphaTo = 0;
    return interval;
}

std::int32_t SetUpZigZag(TItemFrom& p, std::int32_t alpha) {
    const std::int32_t sg = BackwardsSign();
    const std::int32_t interval = RandomIn(kBriskBase, kBriskSpread);
    p.Phase[0] = RandomIn(50, 25);
    p.StartPt.y = WrapAdd(Px(p, RandomIn(-5, 11)), Mouse().y);
    p.StartPt.x = WrapAdd(WrapMul(Px(p, RandomIn(5, 6)), sg), Mouse().x);
    p.EndPt.x = WrapAdd(WrapMul(Px(p, RandomIn(80, 100)), sg), Mouse().x);
    p.EndPt.y = p.StartPt.y;
    p.AlphaFrom = alpha;
    p.VelY = Px(p, RandomIn(-5, 11));
    p.Range = Px(p, RandomIn(20, 40));
    p.AlphaTo = 0;
    return interval;
}

std::int32_t SetUpSwarm(TItemFrom& p, std::int32_t alpha) {
    const std::int32_t interval = RandomIn(kCalmBase, kCalmSpread);
    p.AlphaFrom = alpha;
    p.StartPt = Mouse();
    p.EndPt.x = Px(p, DrawJitter());
    p.EndPt.y = Px(p, DrawJitter());
    p.Range = RandomIn(1, 9);
    p.Swirl = RandomIn(0, 5);
    p.SignX = DrawSign();
    p.SignY = DrawSign();
    return interval;
}

std::int32_t SetUp(TItemFrom& p, std::int32_t alpha) {
    switch (p.Motion()) {
        case ParticleKind::Scatter:
        case ParticleKind::Burst: return SetUpScatterOrBurst(p, alpha);
        case ParticleKind::Bounce: return SetUpBounce(p, alpha);
        case ParticleKind::HangDrop: return SetUpHangDrop(p);
        case ParticleKind::Zoom: return SetUpZoom(p, alpha);
        case ParticleKind::Orbit: return SetUpOrbit(p, alpha);
        case ParticleKind::Glide: return SetUpGlide(p, alpha);
        case ParticleKind::Drip: return SetUpDrip(p, alpha);
        case ParticleKind::Toss: return SetUpToss(p, alpha);
        case ParticleKind::ZigZag: return SetUpZigZag(p, alpha);
        case ParticleKind::Swarm: return SetUpSwarm(p, alpha);
    }
    return 0;
}

// ---------------------------------------------------------------- Reseed

void ReseedPath(TItemFrom& p, const Values& v) {
    p.EndPt.x = Around(p, Mouse().x, v[0]);
    p.EndPt.y = Around(p, Mouse().y, v[1]);
    // The flight's random part comes from the vertical spread.
    p.Phase[0] = WrapAdd(rnd(v[1] / 2), v[2]);
}

void ReseedBurst(TItemFrom& p, const Values& v) {
    ReseedPath(p, v);
    p.Phase[1] = WithHalfMore(v[3]);
    p.Phase[2] = WithHalfMore(v[3]);
}

void ReseedBounce(TItemFrom& p, const Values& v) {
    p.VelX = Px(p, WrapSub(rnd(v[0]), v[0] / 2));
    p.VelY = Px(p, WrapSub(rnd(v[1] / 2), v[1]));
}

void ReseedHangDrop(TItemFrom& p, const Values& v) {
    p.Phase[0] = WithHalfMore(v[0]);
    p.Phase[1] = WithHalfMore(v[1]);
    p.Phase[2] = WithHalfMore(v[1]);
    p.Phase[3] = 0;
    p.VelY = Px(p, WithHalfMore(v[2]));
    p.VelX = 0;
    p.Gravity = Px(p, DrawGravity());
}

std::int32_t ZoomPercentOr(std::int32_t value, std::int32_t fallback) {
    return value >= 1 && value <= kMaxZoomPercent ? value : fallback;
}

void ReseedZoom(TItemFrom& p, const Values& v) {
    p.ZoomFrom = ZoomPercentOr(v[0], kZoomDefaultFrom);
    p.ZoomTo = ZoomPercentOr(v[1], kZoomDefaultTo);
    p.Phase = {v[2] >= 1 ? v[2] : kZoomDefaultFrames, 0, 0, 0};
}

void ReseedGlide(TItemFrom& p, const Values& v) {
    p.EndPt = {WrapAdd(p.StartPt.x, Px(p, v[0])), WrapAdd(p.StartPt.y, Px(p, v[1]))};
    p.Phase = {std::max(v[2], 0), v[3] >= 1 ? v[3] : kGlideDefaultFrames, std::max(v[4], 0), 0};
}

void ReseedDrip(TItemFrom& p, const Values& v) {
    p.EndPt.y = WrapAdd(p.StartPt.y, Px(p, WrapAdd(rnd(v[0] / 2), v[0])));
    p.Phase[0] = WithHalfMore(v[1]);
}

void ReseedToss(TItemFrom& p, const Values& v) {
    const std::int32_t sg = BackwardsSign();
    p.Phase[0] = WithHalfMore(v[2]);
    p.EndPt.x = WrapAdd(WrapMul(Px(p, rnd(v[0])), sg), Mouse().x);
    p.EndPt.y = WrapSub(Mouse().y, Px(p, rnd(v[1])));
}

void ReseedZigZag(TItemFrom& p, const Values& v) {
    const std::int32_t sg = BackwardsSign();
    p.Phase[0] = WithHalfMore(v[3]);
    p.EndPt.x = WrapAdd(WrapMul(Px(p, rnd(v[0])), sg), Mouse().x);
    p.VelY = Px(p, WrapSub(rnd(v[2]), v[2] / 2));
    p.Range = Px(p, WithHalfMore(v[1]));
}

void ReseedSwarm(TItemFrom& p, const Values& v) {
    p.EndPt.x = Px(p, DrawJitter());
    p.EndPt.y = Px(p, DrawJitter());
    p.Range = v[0];
    p.Swirl = rnd(v[1]);
}

void ReseedKind(TItemFrom& p, const Values& v) {
    switch (p.Motion()) {
        case ParticleKind::Scatter: ReseedPath(p, v); break;
        case ParticleKind::Burst: ReseedBurst(p, v); break;
        case ParticleKind::Bounce: ReseedBounce(p, v); break;
        case ParticleKind::HangDrop: ReseedHangDrop(p, v); break;
        case ParticleKind::Zoom: ReseedZoom(p, v); break;
        case ParticleKind::Orbit: break;
        case ParticleKind::Glide: ReseedGlide(p, v); break;
        case ParticleKind::Drip: ReseedDrip(p, v); break;
        case ParticleKind::Toss: ReseedToss(p, v); break;
        case ParticleKind::ZigZag: ReseedZigZag(p, v); break;
        case ParticleKind::Swarm: ReseedSwarm(p, v); break;
    }
}

// ---------------------------------------------------------------- frame steps

std::unique_ptr<platform::Bitmap> ZoomFrame(TItemFrom& p) {
    platform::Bitmap* image = p.GetImage();
    if (!image || p.Tick > p.TotalTicks) return nullptr;
    const std::int32_t z = std::clamp(ZoomPercent(p.Tick, p.Phase[0], p.ZoomFrom, p.ZoomTo), 0, kMaxZoomPercent);
    const std::uint32_t height = ZoomExtent(image->Height(), z);
    const std::uint32_t width = ZoomExtent(image->Width(), z);
    // Nothing larger than the monitor can be seen whole: a bigger frame
    // would only cost memory and time (a 2048-pixel image at 500 % is 400 MB).
    const std::int64_t screenWidth = std::int64_t{p.Screen.right} - p.Screen.left;
    const std::int64_t screenHeight = std::int64_t{p.Screen.bottom} - p.Screen.top;
    const FrameExtent frame = CapFrameExtent(
        {width, height}, {static_cast<std::uint32_t>(std::clamp<std::int64_t>(screenWidth, 1, UINT32_MAX)),
                          static_cast<std::uint32_t>(std::clamp<std::int64_t>(screenHeight, 1, UINT32_MAX))});
    return image->Thumbnail(frame.width, frame.height);
}

std::uint32_t ImageWidth(const TItemFrom& p) { return p.GetImage() ? p.GetImage()->Width() : 0; }
std::uint32_t ImageHeight(const TItemFrom& p) { return p.GetImage() ? p.GetImage()->Height() : 0; }

// A floor bounce keeps the direction (0 counts as leftward) and draws a new
// speed, throw and gravity.
void BounceOffFloor(TItemFrom& p) {
    const Values& v = p.GetValue();
    const std::int32_t speed = Px(p, WrapAdd(rnd(v[0]), 1));
    p.VelX = p.VelX > 0 ? speed : WrapNeg(speed);
    p.VelY = Px(p, WrapSub(rnd(v[1] / 2), v[1]));
    p.Gravity = Px(p, DrawGravity());
}

std::int32_t BounceY(TItemFrom& p) {
    const FallStep step = Fall(p.GetPos().y, p.VelY, p.Gravity, p.EndPt.y);
    p.VelY = step.velY;
    if (step.hitFloor) BounceOffFloor(p);
    return step.y;
}

AxisStep HangDropY(TItemFrom& p) {
    if (!HangDropFalling(p.Tick, p.Phase[0], p.Phase[1], p.Phase[2])) return {p.StartPt.y, false};
    const FallStep step = Fall(p.GetPos().y, p.VelY, p.Gravity, p.EndPt.y);
    p.VelY = step.velY;
    return {step.y, step.hitFloor};
}

std::int32_t OrbitThetaNow(const TItemFrom& p) { return OrbitAngle(p.Tick, p.GetValue()[1], p.GetValue()[2]); }
std::int32_t OrbitRadius(const TItemFrom& p) { return Px(p, p.GetValue()[0]); }

std::int32_t ZigZagYStep(TItemFrom& p) {
    const ZigZagStep step = ZigZagY(p.GetPos().y, p.VelY, p.StartPt.y, p.Range);
    p.VelY = step.velY;
    return step.y;
}

// The offset from the pointer (Value[2], Value[3]) in pixels at the scale.
Point SwarmOffset(const TItemFrom& p) { return Px(p, Point{p.GetValue()[2], p.GetValue()[3]}); }

std::int32_t SwarmX(TItemFrom& p) {
    const Point offset = SwarmOffset(p);
    p.StartPt.x = EaseToward(p.StartPt.x, MouseBefore().x, offset.x, Mouse().x, TenthsFactor(p.Range));
    return SwarmSwirl(p.GetLastPos().y, MouseBefore().y, offset.y, TenthsFactor(p.Swirl), p.SignX, p.StartPt.x,
                      p.EndPt.x);
}

std::int32_t SwarmY(TItemFrom& p) {
    const Point offset = SwarmOffset(p);
    p.StartPt.y = EaseToward(p.StartPt.y, MouseBefore().y, offset.y, Mouse().y, TenthsFactor(p.Range));
    return SwarmSwirl(p.GetLastPos().x, MouseBefore().x, offset.x, TenthsFactor(p.Swirl), p.SignY, p.StartPt.y,
                      p.EndPt.y);
}

AxisStep NextX(TItemFrom& p, platform::Bitmap* frame) {
    const std::int32_t t = p.Tick;
    const std::int32_t n = p.TotalTicks;
    const Point s = p.StartPt;
    const Point e = p.EndPt;
    switch (p.Motion()) {
        case ParticleKind::Scatter: return ScatterX(t, n, s.x, e.x);
        case ParticleKind::Burst: return BurstX(t, p.Phase[0], n, s.x, e.x);
        case ParticleKind::Bounce: return BounceX(p.GetPos().x, p.VelX, p.Screen.left, p.Screen.right);
        case ParticleKind::HangDrop:
            return {HangDropX(t, p.Phase[0], p.Phase[1], p.Phase[2], s.x, e.x, p.GeometryScale()), false};
        case ParticleKind::Zoom: return {frame ? CentredOn(s.x, frame->Width()) : s.x, t > n};
        case ParticleKind::Orbit:
            p.Tick = OrbitTick(t, n);
            return {OrbitX(OrbitThetaNow(p), OrbitRadius(p), Mouse().x, ImageWidth(p)), false};
        case ParticleKind::Glide: return GlideX(t, p.Phase[0], p.Phase[1], p.Phase[2], s.x, e.x);
        case ParticleKind::Drip: return DripX(t, n, s.x, e.x);
        case ParticleKind::Toss:
        case ParticleKind::ZigZag: return TossX(t, n, s.x, e.x);
        case ParticleKind::Swarm: return {SwarmX(p), false};
    }
    return {p.GetPos().x, false};
}

AxisStep NextY(TItemFrom& p, platform::Bitmap* frame) {
    const std::int32_t t = p.Tick;
    const std::int32_t n = p.TotalTicks;
    const Point s = p.StartPt;
    const Point e = p.EndPt;
    switch (p.Motion()) {
        case ParticleKind::Scatter:
        case ParticleKind::Toss: return {LerpUntil(t, n, s.y, e.y), false};
        case ParticleKind::Burst: return {LerpUntil(t, p.Phase[0], s.y, e.y), false};
        case ParticleKind::Bounce: return {BounceY(p), false};
        case ParticleKind::HangDrop: return HangDropY(p);
        case ParticleKind::Zoom: return {frame ? CentredOn(s.y, frame->Height()) : s.y, false};
        case ParticleKind::Orbit: return {OrbitY(OrbitThetaNow(p), OrbitRadius(p), Mouse().y, ImageHeight(p)), false};
        case ParticleKind::Glide:
        case ParticleKind::Drip: return {Lerp(s.y, e.y, t, n), false};
        case ParticleKind::ZigZag: return {ZigZagYStep(p), false};
        case ParticleKind::Swarm: return {SwarmY(p), false};
    }
    return {p.GetPos().y, false};
}

std::int32_t NextAlpha(const TItemFrom& p) {
    const std::int32_t t = p.Tick;
    const std::int32_t n = p.TotalTicks;
    const auto& ph = p.Phase;
    switch (p.Motion()) {
        case ParticleKind::Scatter:
        case ParticleKind::Toss:
        case ParticleKind::ZigZag: return FadeOut(t, n, p.AlphaFrom);
        case ParticleKind::Burst: return BurstAlpha(t, ph[0], ph[1], ph[2], n, p.AlphaFrom);
        case ParticleKind::Bounce: return p.AlphaTo;
        case ParticleKind::HangDrop: return HangDropAlpha(t, ph[0], p.AlphaTo);
        case ParticleKind::Zoom:
        case ParticleKind::Glide:
        case ParticleKind::Drip: return FadeBetween(t, n, p.AlphaFrom, p.AlphaTo);
        case ParticleKind::Orbit:
        case ParticleKind::Swarm: return p.AlphaFrom;
    }
    return p.GetAlpha();
}

bool MakesFrameImage(const TItemFrom& p) { return p.Motion() == ParticleKind::Zoom; }

}  // namespace

TItemFrom::TItemFrom(const EffectWiring& wiring, std::shared_ptr<platform::Bitmap> image, std::int32_t alpha,
                     ParticleKind kind, Colouring colouring, PixelScale scale)
    : TBaseForm(wiring, std::move(image), alpha, static_cast<std::int32_t>(kind), colouring, scale), motion_(kind) {
    Screen = platform::MonitorAt(Mouse()).bounds;
    Phase = {};
    const std::int32_t interval = SetUp(*this, alpha);
    if (interval > 0) Timer.SetInterval(static_cast<std::uint32_t>(interval));
    Tick = 0;
    TotalTicks = PhaseSum(Phase);
}

void TItemFrom::Reseed() {
    ReseedKind(*this, Value);
    Tick = 0;
    TotalTicks = std::max(PhaseSum(Phase), 1);
}

void TItemFrom::Advance() {
    FrameImage = MakesFrameImage(*this) ? ZoomFrame(*this) : nullptr;
    const AxisStep x = NextX(*this, FrameImage.get());
    if (x.finish) Finish(Kind);
    Pos.x = x.value;
    const AxisStep y = NextY(*this, FrameImage.get());
    if (y.finish) Finish(Kind);
    Pos.y = y.value;
    Alpha = NextAlpha(*this);
    Tick = WrapAdd(Tick, 1);
}

void TItemFrom::AfterFrame() { FrameImage.reset(); }

}  // namespace effects
