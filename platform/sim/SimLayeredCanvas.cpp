// Layered-window drawing on the simulated desktop: the picture, its place and
// its constant alpha go into the window's record, premultiplied as the
// system keeps them, and the record counts the updates and uploads.
#include <algorithm>

#include "platform/Form.h"
#include "platform/FrameCosts.h"
#include "platform/LayeredCanvas.h"
#include "platform/sim/SimBitmap.h"
#include "platform/sim/SimDesktop.h"

namespace platform {
namespace {
sim::Desktop& D() { return sim::Desktop::Get(); }
}  // namespace

// The sim keeps what a window shows in its record; the canvas remembers the
// size uploaded last and the constant alpha, as the Windows one does.
struct LayeredCanvas::Native {
    Size uploaded{};
    std::uint8_t alpha = 0;
    WindowUpdateCounter updates;
};

LayeredCanvas::LayeredCanvas() : native_(std::make_unique<Native>()) {}
LayeredCanvas::~LayeredCanvas() = default;

namespace {
Size Upload(Form& window, Point pos, Bitmap& image, std::uint8_t constantAlpha, LayeredCanvas::Show show) {
    const Size size{static_cast<std::int32_t>(image.Width()), static_cast<std::int32_t>(image.Height())};
    window.SetExtendedStyle(window.ExtendedStyle() | exstyle::kLayered | exstyle::kToolWindow |
                            exstyle::kTransparent);
    if (show == LayeredCanvas::Show::BeforeUpdate) window.ShowWithoutActivating();
    sim::WindowRecord* w = D().Find(window.Handle());
    if (!w) return size;
    w->hasPicture = true;
    w->picturePos = pos;
    w->pictureSize = size;
    w->constantAlpha = constantAlpha;
    w->picture.resize(static_cast<std::size_t>(size.width) * size.height);
    if (size.width > 0 && size.height > 0) {
        const auto& src = image.native()->image.pixels;
        std::transform(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(w->picture.size()),
                       w->picture.begin(), Premultiply);
    }
    ++w->updateCount;
    ++w->renderCount;
    ++w->pixelUploads;
    return size;
}
}  // namespace

Size LayeredCanvas::Draw(Form& window, Point pos, Bitmap& image, std::uint8_t constantAlpha, Show show) {
    native_->uploaded = {};
    native_->updates.Count(pos, true);
    return Upload(window, pos, image, constantAlpha, show);
}

Size LayeredCanvas::Render(Form& window, Point pos, Bitmap& image, std::uint8_t constantAlpha, Show show) {
    native_->updates.Count(pos, true);
    const Size size = Upload(window, pos, image, constantAlpha, show);
    native_->uploaded = size.width > 0 && size.height > 0 ? size : Size{};
    native_->alpha = constantAlpha;
    return size;
}

void LayeredCanvas::Update(Form& window, Point pos, std::uint8_t constantAlpha) {
    if (native_->uploaded.width <= 0) return;
    // The window shows this already: nothing to ask of the system.
    if (constantAlpha == native_->alpha && native_->updates.PlacedAt(pos)) return;
    native_->updates.Count(pos, constantAlpha != native_->alpha);
    sim::WindowRecord* w = D().Find(window.Handle());
    if (!w) return;
    w->picturePos = pos;
    // A new constant alpha hands the kept surface over again.
    if (constantAlpha != native_->alpha) ++w->pixelUploads;
    w->constantAlpha = constantAlpha;
    native_->alpha = constantAlpha;
    ++w->updateCount;
}

void LayeredCanvas::Blank(Form& window) {
    sim::WindowRecord* w = D().Find(window.Handle());
    if (!w) return;
    ++CountedFrameCosts().surfaceUpdates;
    w->constantAlpha = 0;
    native_->alpha = 0;
    ++w->updateCount;
    ++w->pixelUploads;
}

}  // namespace platform
