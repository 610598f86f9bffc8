// What an effect window draws with: device contexts of the screen held for the
// window's life, and one layered-window update per drawing. Each drawing
// renders the image at its own size into a fresh transparent bitmap, marks the
// window layered, click-through and without taskbar entry, optionally shows it
// without activating it, and hands the bitmap to the layered window at `pos`
// with the constant alpha.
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
    ~LayeredCanvas();  // releases them
    LayeredCanvas(const LayeredCanvas&) = delete;
    LayeredCanvas& operator=(const LayeredCanvas&) = delete;

    enum class Show { No, BeforeUpdate };

    // Returns the size drawn (the image's size, 0 x 0 for a failed image).
    Size Draw(Form& window, Point pos, Bitmap& image, std::uint8_t constantAlpha, Show show);

    struct Native;

private:
    std::unique_ptr<Native> native_;
};

}  // namespace platform
