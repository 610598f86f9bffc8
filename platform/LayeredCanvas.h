// What an effect window draws with: device contexts of the screen held for the
// window's life, and the layered-window updates that put its image on the
// screen with per-pixel alpha and a constant alpha.
//
// Two ways to draw:
//  - Draw, the literal path: every drawing renders the image at its own size
//    into a fresh transparent bitmap, marks the window layered, click-through
//    and without taskbar entry, optionally shows it without activating it,
//    and uploads the bitmap at `pos` with the constant alpha.
//  - Render and Update, the retained path: Render does the same into a
//    surface that the canvas keeps (a 32-bit top-down bitmap selected into
//    its memory context, released with the canvas); Update then moves the
//    window and sets its constant alpha without rendering anything: a move
//    alone uploads no pixels, a new constant alpha hands the kept surface
//    over again (the system applies a constant alpha only together with a
//    source surface on every backend we run on).
// An image of size 0 always takes the literal path, so that a window whose
// image failed shows exactly what it showed before.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/Bitmap.h"
#include "platform/Form.h"
#include "platform/Types.h"

namespace platform {

class LayeredCanvas {
public:
    LayeredCanvas();   // obtains the screen and memory device contexts
    ~LayeredCanvas();  // releases them and the kept surface
    LayeredCanvas(const LayeredCanvas&) = delete;
    LayeredCanvas& operator=(const LayeredCanvas&) = delete;

    enum class Show { No, BeforeUpdate };

    // The literal path. Returns the size drawn (the image's size, 0 x 0 for
    // a failed image).
    Size Draw(Form& window, Point pos, Bitmap& image, std::uint8_t constantAlpha, Show show);

    // The retained path: renders into the kept surface and uploads it.
    Size Render(Form& window, Point pos, Bitmap& image, std::uint8_t constantAlpha, Show show);
    // Moves the window and sets its constant alpha, keeping the image last
    // rendered. Only after a Render of a non-empty image.
    void Update(Form& window, Point pos, std::uint8_t constantAlpha);

    // Makes the window show nothing (constant alpha 0) where it stands,
    // before it is hidden for reuse: shown again, it shows nothing until its
    // next drawing.
    void Blank(Form& window);

    struct Native;

private:
    std::unique_ptr<Native> native_;
};

}  // namespace platform
