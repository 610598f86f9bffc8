// The overlay of sprites on the simulated desktop: its record keeps the
// sprites of its last update as layers, which the desktop composes inside the
// window's rectangle exactly as it composes windows, so that one overlay
// shows what one window per sprite would show.
#include <algorithm>

#include "platform/FrameCosts.h"
#include "platform/OverlayWindow.h"
#include "platform/sim/SimBitmap.h"
#include "platform/sim/SimDesktop.h"

namespace platform {
namespace {

sim::Desktop& D() { return sim::Desktop::Get(); }

constexpr std::uint32_t kOverlayExStyle = exstyle::kLayered | exstyle::kTransparent | exstyle::kToolWindow |
                                          exstyle::kTopmost;

}  // namespace

struct OverlayWindow::Native {
    WindowUpdateCounter updates;
    bool shown = false;  // as the window was last told
};

OverlayWindow::OverlayWindow() : window_({FormStyle::Overlay, "", {}}), native_(std::make_unique<Native>()) {
    window_.SetExtendedStyle(window_.ExtendedStyle() | kOverlayExStyle);
}

OverlayWindow::~OverlayWindow() = default;

void OverlayWindow::Show(const ScreenRect& bounds, const std::vector<Sprite>& sprites) {
    sim::WindowRecord* w = D().Find(window_.Handle());
    if (!w) return;
    const Point pos{bounds.left, bounds.top};
    if (!native_->shown) window_.ShowWithoutActivating();
    native_->shown = true;
    w->hasPicture = true;
    w->picturePos = pos;
    w->pictureSize = {bounds.right - bounds.left, bounds.bottom - bounds.top};
    w->picture.clear();
    w->constantAlpha = 255;
    w->layers.clear();
    for (const Sprite& sprite : sprites) {
        if (!sprite.image) continue;
        const ArgbImage& image = sprite.image->native()->image;
        sim::WindowRecord::Layer layer{sprite.pos, {static_cast<std::int32_t>(image.width),
                                                     static_cast<std::int32_t>(image.height)}, {}, sprite.alpha};
        if (layer.size.width <= 0 || layer.size.height <= 0) continue;
        layer.pixels.resize(image.pixels.size());
        std::transform(image.pixels.begin(), image.pixels.end(), layer.pixels.begin(), Premultiply);
        w->layers.push_back(std::move(layer));
    }
    ++w->updateCount;
    ++w->renderCount;
    ++w->pixelUploads;
    native_->updates.Count(pos, true);
}

void OverlayWindow::Hide() {
    if (native_->shown) window_.Hide();
    native_->shown = false;
}

}  // namespace platform
