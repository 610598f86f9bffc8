// Unit TailBaseForm: the effect windows.
//
// TBaseForm is one small click-through, always-on-top layered window that
// shows one image at a screen position, faded by a constant alpha, and runs
// its own frame loop from its timer. It owns its image. Subclasses decide per
// frame where the window goes, how opaque it is and which image it shows,
// through Advance / AfterFrame / Reseed; the drawing and the frame loop are
// the base's. TChainForm is a chain link, TItemFrom a particle.
//
// A window never destroys itself: when its animation is over it posts
// WM_EFFECT_DONE with its serial number to the controller, which owns it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "effects/EffectParams.h"
#include "effects/EffectWiring.h"
#include "effects/ParticleMotion.h"
#include "effects/WindowPool.h"
#include "platform/Bitmap.h"
#include "platform/Form.h"
#include "platform/LayeredCanvas.h"
#include "platform/Timer.h"
#include "platform/Types.h"

namespace effects {

using platform::Point;

// Whether a window shows its image as drawn or tinted with a random colour
// of its own.
enum class Colouring { AsDrawn, RandomTint };

// What SetParams does after it takes the values: keeps the motion's set-up,
// or draws it afresh from them (Reseed).
enum class MotionSetUp { Keep, Redraw };

class TBaseForm : public platform::Form {
public:
    // `kind` is the catalogue's number of the motion: what WM_EFFECT_DONE
    // and the events report. `scale` is the scale of the monitor the effect
    // is made on (the one its image is made for): the subclass takes its
    // distances and speeds in pixels at it for the window's whole life.
    TBaseForm(const EffectWiring& wiring, std::shared_ptr<platform::Bitmap> image, std::int32_t alpha,
              std::int32_t kind, Colouring colouring, PixelScale scale = {});
    ~TBaseForm() override;

    void SetParams(EffectParams params, MotionSetUp setUp);

    // Where the window's image comes from at a monitor's scale (percent of
    // the file's own size). Given one, the window shows its image at the
    // scale of the monitor that holds its top-left corner: when it moves
    // onto a monitor of another scale it takes the image at that scale
    // (tinted again with its own tint). `scalePercent` is the scale of the
    // image it has now. Without one it keeps its image wherever it goes.
    using ImageAtScale = std::function<std::shared_ptr<platform::Bitmap>(std::int32_t scalePercent)>;
    void FollowMonitorScale(ImageAtScale source, std::int32_t scalePercent);
    std::int32_t ImageScale() const { return scalePercent_; }
    void ShowAt(Point pt);
    void NextFrame();

    virtual const char* ClassName() const { return "TBaseForm"; }

    // Serial number: 1 for the first effect window of the process, never
    // reused. It is what WM_EFFECT_DONE carries.
    std::uint64_t Serial() const { return serial_; }
    std::int32_t GetKind() const { return Kind; }
    Point GetPos() const { return Pos; }
    Point GetLastPos() const { return LastPos; }
    std::int32_t GetAlpha() const { return Alpha; }
    std::int32_t GetShownAlpha() const { return ShownAlpha; }
    const std::array<std::int32_t, 10>& GetValue() const { return Value; }
    PixelScale GeometryScale() const { return geometryScale_; }
    const platform::Timer& GetTimer() const { return Timer; }
    platform::Bitmap* GetImage() const { return Image.get(); }
    // The tint applied at construction, when random colour was on.
    const std::optional<std::array<int, 3>>& Tint() const { return tint_; }
    bool WasShown() const { return shown_; }

    // Resets the serial counter; for tests and the preview only.
    static void ResetSerialsForTests();

protected:
    virtual void Advance() {}
    virtual void AfterFrame() {}
    virtual void Reseed() {}

    // Stops the timer and tells the controller that the animation is over.
    void Finish(std::int32_t kind);

    // NextFrame up to, not including, its AfterFrame: what a chain runs for
    // each link in turn, in a loop, so that a long chain's tick does not
    // nest one frame inside the other.
    void FrameWithoutAfterFrame();

    platform::Timer Timer{50, platform::TimerStart::Running};
    // Shared with the other windows of the same image (read-only) unless the
    // window tinted it: then it is the window's own copy.
    std::shared_ptr<platform::Bitmap> Image;
    // Shared with the overlay of sprites while it shows the frame.
    std::shared_ptr<platform::Bitmap> FrameImage;
    std::int32_t Kind = 0;
    std::int32_t ShownAlpha = 0;
    std::int32_t Alpha = 0;
    Point Pos{};
    Point LastPos{};
    std::array<std::int32_t, 10> Value{};

private:
    TBaseForm(WindowPool::Kept pooled, const EffectWiring& wiring, std::shared_ptr<platform::Bitmap> image,
              std::int32_t alpha, std::int32_t kind, Colouring colouring, PixelScale scale);
    void Draw(platform::LayeredCanvas::Show show);
    // Hands the system window and canvas to the pool, when there is room.
    void HandBackWindow();
    // Takes the image at the scale of the monitor under Pos, if that changed.
    void MatchMonitorScale();

    const EffectWiring wiring_;
    const PixelScale geometryScale_;
    std::unique_ptr<platform::LayeredCanvas> canvas_;  // from ShowAt on
    // The canvas that came from the pool with the window, until ShowAt.
    std::unique_ptr<platform::LayeredCanvas> spareCanvas_;
    std::uint32_t sizeClass_ = 0;
    std::uint8_t blendAlpha_ = 0;                      // low 8 bits of the alpha last drawn
    // The canvas's kept surface shows Image (not a frame image), at this size.
    bool surfaceHoldsImage_ = false;
    platform::Size surfaceSize_{};
    std::uint64_t serial_ = 0;
    bool shown_ = false;
    std::optional<std::array<int, 3>> tint_;
    ImageAtScale imageAtScale_;
    std::int32_t scalePercent_ = 100;
    platform::ScreenRect monitorBounds_{};  // of the monitor last looked up (empty before)
};

// A chain link: the head follows the pointer, every other link its leader.
// Only the head runs its timer; each head tick moves the whole chain, head
// first, each link drawing itself and then driving its follower's frame.
// Links do not own each other. A link made with a leader joins the chain
// behind it; a link that goes leaves it closed behind it: its follower
// follows its leader, and when the head goes its follower is the head and
// runs the timer.
// How a link moves, by the number the catalogue gives it. Ease: the head
// eases towards the pointer, each link towards its leader. DelayLine: each
// link takes the place its leader was drawn at one tick before. Any other
// number stands still.
enum class ChainKind : std::int32_t { Ease = 0, DelayLine = 1 };

class TChainForm : public TBaseForm {
public:
    TChainForm(const EffectWiring& wiring, std::shared_ptr<platform::Bitmap> image, std::int32_t alpha,
               ChainKind kind, Colouring colouring, TChainForm* leader, PixelScale scale = {});
    ~TChainForm() override;

    const char* ClassName() const override { return "TChainForm"; }

    TChainForm* GetLeader() const { return Leader; }
    TChainForm* GetFollower() const { return Follower; }

protected:
    void Advance() override;
    void AfterFrame() override;

private:
    ChainKind motion_;
    TChainForm* Leader = nullptr;
    TChainForm* Follower = nullptr;
};

// A particle with one of eleven motion kinds (see ParticleKind).
class TItemFrom : public TBaseForm {
public:
    TItemFrom(const EffectWiring& wiring, std::shared_ptr<platform::Bitmap> image, std::int32_t alpha,
              ParticleKind kind, Colouring colouring, PixelScale scale = {});

    const char* ClassName() const override { return "TItemFrom"; }
    ParticleKind Motion() const { return motion_; }

    // "The screen" of the particle: the full rectangle of the monitor that
    // held the pointer when it was created. Its floor, edges and largest
    // zoom frame are this monitor's.
    platform::ScreenRect Screen{};
    Point StartPt{};
    Point EndPt{};
    std::int32_t Tick = 0;
    std::int32_t TotalTicks = 0;
    std::int32_t AlphaFrom = 0;
    std::int32_t AlphaTo = 0;
    std::int32_t ZoomFrom = 0;
    std::int32_t ZoomTo = 0;
    std::array<std::int32_t, 4> Phase{};
    std::int32_t VelX = 0;
    std::int32_t VelY = 0;
    std::int32_t Gravity = 0;
    std::int32_t Range = 0;
    std::int32_t Swirl = 0;
    std::int32_t SignX = 0;
    std::int32_t SignY = 0;

protected:
    void Advance() override;
    void AfterFrame() override;
    void Reseed() override;

private:
    ParticleKind motion_;
};

}  // namespace effects
