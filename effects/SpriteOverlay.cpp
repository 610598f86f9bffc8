#include "effects/SpriteOverlay.h"

#include <algorithm>

#include "platform/Foreground.h"

namespace effects {

SpriteOverlay::SpriteOverlay() {
    timer_.OnTimer = [this] {
        if (!changed_) {
            timer_.SetEnabled(false);
            return;
        }
        Update();
    };
}

SpriteOverlay::~SpriteOverlay() { timer_.SetEnabled(false); }

void SpriteOverlay::Changed() {
    changed_ = true;
    timer_.SetEnabled(true);
}

void SpriteOverlay::Place(std::uint64_t serial, std::shared_ptr<platform::Bitmap> image, platform::Point pos,
                          std::uint8_t alpha) {
    const platform::Size size = image ? platform::Size{static_cast<std::int32_t>(image->Width()),
                                                        static_cast<std::int32_t>(image->Height())}
                                      : platform::Size{};
    auto [it, added] = sprites_.try_emplace(serial);
    Placed& sprite = it->second;
    if (!added && sprite.image == image && sprite.pos == pos && sprite.alpha == alpha) return;
    sprite = {std::move(image), pos, size, alpha};
    Changed();
}

void SpriteOverlay::Remove(std::uint64_t serial) {
    if (sprites_.erase(serial) != 0) Changed();
}

void SpriteOverlay::Clear() {
    sprites_.clear();
    windows_.clear();
    monitors_.clear();
    changed_ = false;
    timer_.SetEnabled(false);
}

void SpriteOverlay::SetHiddenFromCapture(bool hidden) {
    if (hidden == hiddenFromCapture_) return;
    hiddenFromCapture_ = hidden;
    for (auto& window : windows_)
        if (window) platform::SetHiddenFromCapture(window->Handle(), hidden);
}

std::vector<platform::WindowHandle> SpriteOverlay::Windows() const {
    std::vector<platform::WindowHandle> handles;
    for (const auto& window : windows_) handles.push_back(window ? window->Handle() : 0);
    return handles;
}

void SpriteOverlay::Update() {
    changed_ = false;
    if (monitors_.empty()) monitors_ = platform::Monitors();
    if (windows_.size() < monitors_.size()) windows_.resize(monitors_.size());
    std::vector<platform::Sprite> shown;
    for (std::size_t m = 0; m < monitors_.size(); ++m) {
        const platform::ScreenRect& screen = monitors_[m].bounds;
        platform::ScreenRect box{screen.right, screen.bottom, screen.left, screen.top};
        shown.clear();
        for (const auto& [serial, sprite] : sprites_) {
            // Nothing of it shows: it takes no room.
            if (sprite.size.width <= 0 || sprite.size.height <= 0 || sprite.alpha == 0) continue;
            const platform::ScreenRect rect{std::max(screen.left, sprite.pos.x), std::max(screen.top, sprite.pos.y),
                                            std::min(screen.right, sprite.pos.x + sprite.size.width),
                                            std::min(screen.bottom, sprite.pos.y + sprite.size.height)};
            if (rect.left >= rect.right || rect.top >= rect.bottom) continue;
            box = {std::min(box.left, rect.left), std::min(box.top, rect.top), std::max(box.right, rect.right),
                   std::max(box.bottom, rect.bottom)};
            shown.push_back({sprite.image.get(), sprite.pos, sprite.alpha});
        }
        std::unique_ptr<platform::OverlayWindow>& window = windows_[m];
        if (shown.empty()) {
            if (window) window->Hide();
            continue;
        }
        if (!window) {
            window = std::make_unique<platform::OverlayWindow>();
            if (hiddenFromCapture_) platform::SetHiddenFromCapture(window->Handle(), true);
        }
        window->Show(box, shown);
    }
}

}  // namespace effects
