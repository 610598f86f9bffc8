// TChainForm, a chain link: how each link moves in its head's tick. Kind 0
// eases the head towards the pointer and every other link towards its leader
// (EaseToward, factors in tenths, offsets in pixels at the chain's scale);
// kind 1 is a delay line in which each link takes the place its leader was
// drawn at one tick before. Other kinds stay where ShowAt put them. Only the
// head runs its timer: each link's frame is followed by its follower's, down
// the chain, in one loop. Links join and leave the chain themselves, so that
// no link ever points at one that went.
#include "app/Global.h"
#include "effects/ParticleMotion.h"
#include "effects/TailBaseForm.h"

namespace effects {
namespace {

constexpr std::uint32_t kHeadTickMs = 50;

// Parameter slots of the ease.
constexpr std::size_t kHeadFactor = 0;
constexpr std::size_t kLinkFactor = 1;
constexpr std::size_t kHeadOffsetX = 2;
constexpr std::size_t kHeadOffsetY = 3;
constexpr std::size_t kLinkOffsetX = 4;
constexpr std::size_t kLinkOffsetY = 5;

// The head measures its last drawn place against the previous pointer
// position and lands relative to the latest one.
// The offsets are pixels, taken at the chain's scale.
Point EaseHead(Point last, const std::array<std::int32_t, 10>& v, PixelScale scale) {
    const float f = TenthsFactor(v[kHeadFactor]);
    const Point before = app::g_pt_LastMousePos;
    const Point now = app::g_pt_MousePos;
    return {EaseToward(last.x, before.x, ScalePixels(v[kHeadOffsetX], scale), now.x, f),
            EaseToward(last.y, before.y, ScalePixels(v[kHeadOffsetY], scale), now.y, f)};
}

// Inside the leader's frame the leader has just been drawn (or found nothing
// to draw), so its LastPos equals its Pos.
Point EaseLink(Point last, const TChainForm& leader, const std::array<std::int32_t, 10>& v, PixelScale scale) {
    const float f = TenthsFactor(v[kLinkFactor]);
    const Point ll = leader.GetLastPos();
    const Point lp = leader.GetPos();
    return {EaseToward(last.x, ll.x, ScalePixels(v[kLinkOffsetX], scale), lp.x, f),
            EaseToward(last.y, ll.y, ScalePixels(v[kLinkOffsetY], scale), lp.y, f)};
}

}  // namespace

TChainForm::TChainForm(const EffectWiring& wiring, std::shared_ptr<platform::Bitmap> image, std::int32_t alpha,
                       ChainKind kind, Colouring colouring, TChainForm* leader, PixelScale scale)
    : TBaseForm(wiring, std::move(image), alpha, static_cast<std::int32_t>(kind), colouring, scale),
      motion_(kind),
      Leader(leader) {
    if (Leader) {
        Follower = Leader->Follower;
        if (Follower) Follower->Leader = this;
        Leader->Follower = this;
    }
    Timer.SetEnabled(leader == nullptr);
    Timer.SetInterval(kHeadTickMs);
}

TChainForm::~TChainForm() {
    if (Leader) Leader->Follower = Follower;
    if (!Follower) return;
    Follower->Leader = Leader;
    if (!Leader) {
        // The follower is the head now: the chain's tick is its own.
        Follower->Timer.SetInterval(Timer.Interval());
        Follower->Timer.SetEnabled(Timer.Enabled());
    }
}

void TChainForm::Advance() {
    switch (motion_) {
        case ChainKind::Ease:
            Pos = Leader ? EaseLink(LastPos, *Leader, Value, GeometryScale())
                         : EaseHead(LastPos, Value, GeometryScale());
            break;
        case ChainKind::DelayLine:
            // A link's own place was set by its leader earlier in this tick.
            if (!Leader) Pos = app::g_pt_MousePos;
            if (Follower) Follower->Pos = LastPos;
            break;
    }
}

// The rest of the chain, link after link, each link's frame exactly as its
// NextFrame would run it with its own AfterFrame left out: that AfterFrame
// would only start the next link's frame, which the loop does instead.
void TChainForm::AfterFrame() {
    for (TChainForm* link = Follower; link; link = link->Follower) link->FrameWithoutAfterFrame();
}

}  // namespace effects
