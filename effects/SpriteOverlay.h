// The one-window drawing: every effect window of the program is a sprite, and
// one overlay window per monitor (platform::OverlayWindow: click-through,
// topmost, layered, no taskbar entry) shows the sprites on that monitor,
// composed in creation order (the effect windows' serial numbers, the later
// above), sized to the bounding box of what shows there and hidden when
// nothing does. A sprite that crosses monitors shows on each, cut at the
// edge. The effect windows keep their own frames and timers; the overlay
// updates its windows at most once per frame interval of its own, and only
// when a sprite changed: its timer runs while sprites change and stops at
// the first tick that finds nothing new, so a still picture costs nothing.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Monitors.h"
#include "platform/OverlayWindow.h"
#include "platform/Timer.h"
#include "platform/Types.h"

namespace effects {

class SpriteOverlay {
public:
    // The overlay's frame interval: 25 a second, as often as most particles
    // change (their frames are 40 to 79 ms apart) and no more, since every
    // update hands the whole bounding box to the system, whose cost grows
    // with its area.
    static constexpr std::uint32_t kFrameMs = 40;

    SpriteOverlay();
    ~SpriteOverlay();
    SpriteOverlay(const SpriteOverlay&) = delete;
    SpriteOverlay& operator=(const SpriteOverlay&) = delete;

    // Effect window `serial` shows `image` at `pos` with the constant alpha;
    // the image is kept while the sprite shows it.
    void Place(std::uint64_t serial, std::shared_ptr<platform::Bitmap> image, platform::Point pos,
               std::uint8_t alpha);
    void Remove(std::uint64_t serial);
    // Every sprite and every overlay window goes at once; the monitors are
    // looked up afresh for what comes next.
    void Clear();

    void SetHiddenFromCapture(bool hidden);

    // Composes now what changed since the last update (the timer's work).
    void Update();
    // Whether a change waits for the next update.
    bool Pending() const { return changed_; }

    std::size_t SpriteCount() const { return sprites_.size(); }
    // The overlay windows made so far, one per monitor in the monitors'
    // order (0 for a monitor that never showed anything).
    std::vector<platform::WindowHandle> Windows() const;

private:
    struct Placed {
        std::shared_ptr<platform::Bitmap> image;
        platform::Point pos{};
        platform::Size size{};
        std::uint8_t alpha = 0;
    };
    void Changed();

    std::map<std::uint64_t, Placed> sprites_;  // by serial: creation order
    std::vector<platform::Monitor> monitors_;  // looked up on the first update after Clear
    std::vector<std::unique_ptr<platform::OverlayWindow>> windows_;  // by monitor
    bool changed_ = false;
    bool hiddenFromCapture_ = false;
    platform::Timer timer_{kFrameMs, platform::TimerStart::Stopped};
};

}  // namespace effects
