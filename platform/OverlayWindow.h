// One click-through, always-on-top layered tool window that shows many images
// at once: the sprites are composed into one picture, each with its own
// per-pixel alpha faded by its own constant alpha, the first lowest, and the
// picture goes to the screen in one layered update. The window has no
// taskbar entry and never takes the mouse or the focus.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Form.h"
#include "platform/Types.h"

namespace platform {

struct Sprite {
    Bitmap* image = nullptr;  // drawn at its own size; an empty image draws nothing
    Point pos{};              // screen position of the image's top-left corner
    std::uint8_t alpha = 255;
};

class OverlayWindow {
public:
    OverlayWindow();  // the system window, hidden
    ~OverlayWindow();
    OverlayWindow(const OverlayWindow&) = delete;
    OverlayWindow& operator=(const OverlayWindow&) = delete;

    // Composes `sprites` (in order, the first lowest) into a picture of
    // `bounds`, clipped to it, puts it there and shows the window without
    // activating it if it was hidden.
    void Show(const ScreenRect& bounds, const std::vector<Sprite>& sprites);
    void Hide();
    bool Visible() const { return window_.Visible(); }
    WindowHandle Handle() const { return window_.Handle(); }

    struct Native;

private:
    Form window_;
    std::unique_ptr<Native> native_;
};

}  // namespace platform
