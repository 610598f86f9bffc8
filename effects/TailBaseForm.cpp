#include "effects/TailBaseForm.h"

#include "app/Messages.h"
#include "effects/EffectEvents.h"
#include "effects/Pubfunction.h"
#include "effects/Random.h"
#include "effects/SpriteOverlay.h"
#include "platform/Application.h"
#include "platform/Monitors.h"

namespace effects {
namespace {

std::uint64_t g_lastSerial = 0;

constexpr std::uint32_t kOverlayStyle =
    platform::exstyle::kLayered | platform::exstyle::kTransparent | platform::exstyle::kTopmost;

// One system window per effect window, or none: a sprite of the overlay.
platform::FormSpec EffectWindowSpec(const EffectWiring& wiring) {
    return {wiring.overlay ? platform::FormStyle::Sprite : platform::FormStyle::Overlay, "BaseForm", {}};
}

std::uint32_t SizeClassOf(platform::Bitmap* image) {
    return image ? WindowPool::SizeClass(image->Width(), image->Height()) : 0;
}

WindowPool::Kept TakePooledWindow(const EffectWiring& wiring, platform::Bitmap* image) {
    return wiring.pool && !wiring.overlay ? wiring.pool->Take(SizeClassOf(image)) : WindowPool::Kept{};
}

// Wraps instead of clamping: 256 becomes 0 and -1 becomes 255.
std::uint8_t Low8(std::int32_t alpha) { return static_cast<std::uint8_t>(static_cast<std::uint32_t>(alpha) & 0xFF); }

}  // namespace

void TBaseForm::ResetSerialsForTests() { g_lastSerial = 0; }

TBaseForm::TBaseForm(const EffectWiring& wiring, std::shared_ptr<platform::Bitmap> image, std::int32_t alpha,
                     std::int32_t kind, Colouring colouring, PixelScale scale)
    : TBaseForm(TakePooledWindow(wiring, image.get()), wiring, image, alpha, kind, colouring, scale) {}

TBaseForm::TBaseForm(WindowPool::Kept pooled, const EffectWiring& wiring, std::shared_ptr<platform::Bitmap> image,
                     std::int32_t alpha, std::int32_t kind, Colouring colouring, PixelScale scale)
    : platform::Form(EffectWindowSpec(wiring), std::move(pooled.window)),
      Image(std::move(image)),
      wiring_(wiring),
      geometryScale_(scale),
      spareCanvas_(std::move(pooled.canvas)),
      sizeClass_(SizeClassOf(Image.get())),
      serial_(++g_lastSerial) {
    Timer.OnTimer = [this] { NextFrame(); };
    if (colouring == Colouring::RandomTint) {
        const int blue = r() % 255;
        const int green = r() % 255;
        const int red = r() % 255;
        tint_ = std::array<int, 3>{red, green, blue};
        // The pixels may be shared with other windows: tint a copy.
        if (Image) Image = Image->Copy();
        if (Image) TintBitmap(*Image, red, green, blue);
    }
    blendAlpha_ = Low8(alpha);
    if (Handle()) SetExtendedStyle(ExtendedStyle() | kOverlayStyle);
    Kind = kind;
    ShownAlpha = alpha;
    Alpha = alpha;
    if (Handle()) SetCaption("");
}

// The timer stops first so that no tick reaches a window being taken apart; the window is handed
// back while the canvas still exists.
TBaseForm::~TBaseForm() {
    Timer.SetEnabled(false);
    HandBackWindow();
    Image.reset();
    if (EffectEvents* events = wiring_.events) events->Destroyed(serial_);
}

void TBaseForm::HandBackWindow() {
    if (SpriteOverlay* overlay = wiring_.overlay) {
        overlay->Remove(serial_);
        return;
    }
    if (!wiring_.pool || !wiring_.pool->HasRoom()) return;
    // Shown again, the window must not show this image for an instant
    // before its next owner's first drawing.
    if (canvas_) canvas_->Blank(*this);
    std::unique_ptr<platform::LayeredCanvas> canvas = canvas_ ? std::move(canvas_) : std::move(spareCanvas_);
    wiring_.pool->Keep(sizeClass_, {Detach(), std::move(canvas)});
}

void TBaseForm::SetParams(EffectParams params, MotionSetUp setUp) {
    // Values beyond the array's ten are ignored, and entries past ValueCount keep what they held.
    for (std::int32_t i = 0; i < params.ValueCount && i < static_cast<std::int32_t>(Value.size()); ++i)
        Value[i] = params.Value[i];
    if (setUp == MotionSetUp::Redraw) Reseed();
}

void TBaseForm::FollowMonitorScale(ImageAtScale source, std::int32_t scalePercent) {
    imageAtScale_ = std::move(source);
    scalePercent_ = scalePercent;
}

void TBaseForm::MatchMonitorScale() {
    if (!imageAtScale_) return;
    // Monitors only change with a desktop change, which replaces every
    // window: while Pos stays on the monitor of the last look, no system
    // call is needed.
    if (platform::Holds(monitorBounds_, Pos)) return;
    const platform::Monitor monitor = platform::MonitorAt(Pos);
    monitorBounds_ = monitor.bounds;
    const std::int32_t scale = platform::ScalePercent(monitor.dpi);
    if (scale == scalePercent_) return;
    std::shared_ptr<platform::Bitmap> image = imageAtScale_(scale);
    if (!image) return;
    if (tint_) {
        // As at construction: the pixels may be shared, tint a copy.
        image = image->Copy();
        if (image) TintBitmap(*image, (*tint_)[0], (*tint_)[1], (*tint_)[2]);
    }
    if (!image) return;
    Image = std::move(image);
    scalePercent_ = scale;
    sizeClass_ = SizeClassOf(Image.get());
    // The kept surface shows the image at the old size.
    surfaceHoldsImage_ = false;
    if (Handle()) SetClientSize({static_cast<std::int32_t>(Image->Width()), static_cast<std::int32_t>(Image->Height())});
}

void TBaseForm::ShowAt(Point pt) {
    LastPos = pt;
    Pos = pt;
    Advance();
    MatchMonitorScale();
    platform::Bitmap* shown = FrameImage ? FrameImage.get() : Image.get();
    if (shown && Handle())
        SetClientSize({static_cast<std::int32_t>(shown->Width()), static_cast<std::int32_t>(shown->Height())});
    ShownAlpha = Alpha;
    blendAlpha_ = Low8(Alpha);
    shown_ = true;
    if (!wiring_.overlay)
        canvas_ = spareCanvas_ ? std::move(spareCanvas_) : std::make_unique<platform::LayeredCanvas>();
    Draw(platform::LayeredCanvas::Show::BeforeUpdate);
    AfterFrame();
}

void TBaseForm::NextFrame() {
    FrameWithoutAfterFrame();
    AfterFrame();
}

void TBaseForm::FrameWithoutAfterFrame() {
    Advance();
    if (Pos != LastPos) MatchMonitorScale();
    // A particle at rest with a steady alpha costs no drawing.
    if (Pos == LastPos && Alpha == ShownAlpha) return;
    LastPos = Pos;
    ShownAlpha = Alpha;
    blendAlpha_ = Low8(Alpha);
    Draw(platform::LayeredCanvas::Show::No);
}

void TBaseForm::Draw(platform::LayeredCanvas::Show show) {
    const std::shared_ptr<platform::Bitmap>& shown = FrameImage ? FrameImage : Image;
    if (SpriteOverlay* overlay = wiring_.overlay; overlay && shown) {
        overlay->Place(serial_, shown, Pos, blendAlpha_);
        const platform::Size size{static_cast<std::int32_t>(shown->Width()), static_cast<std::int32_t>(shown->Height())};
        if (EffectEvents* events = wiring_.events) events->Drawn(serial_, Pos, size, blendAlpha_);
        return;
    }
    if (canvas_ && shown) {
        platform::Size size;
        if (wiring_.drawingPath == DrawingPath::Literal) {
            size = canvas_->Draw(*this, Pos, *shown, blendAlpha_, show);
            surfaceHoldsImage_ = false;
        } else if (surfaceHoldsImage_ && !FrameImage && show == platform::LayeredCanvas::Show::No) {
            // The image on the screen is this one already.
            canvas_->Update(*this, Pos, blendAlpha_);
            size = surfaceSize_;
        } else {
            size = canvas_->Render(*this, Pos, *shown, blendAlpha_, show);
            surfaceHoldsImage_ = !FrameImage && size.width > 0 && size.height > 0;
            surfaceSize_ = size;
        }
        if (EffectEvents* events = wiring_.events) events->Drawn(serial_, Pos, size, blendAlpha_);
    }
}

// Without a controller only the timer stops. The message carries the serial, not a pointer, so it
// stays harmless if the window is gone when it arrives.
void TBaseForm::Finish(std::int32_t kind) {
    Timer.SetEnabled(false);
    if (wiring_.controller == 0) return;
    if (EffectEvents* events = wiring_.events) events->Done(serial_, kind);
    platform::PostMessageTo(wiring_.controller, app::WM_EFFECT_DONE, static_cast<std::uintptr_t>(serial_), kind);
}

}  // namespace effects
