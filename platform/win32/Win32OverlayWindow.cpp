// The overlay of sprites on Win32: one 32-bit top-down surface, grown as
// needed and kept, selected into a memory context; each update clears the
// part it uses, composes every sprite into it (premultiplied source-over with
// the sprite's constant alpha, from the image's premultiplied pixels, made
// once per image) and hands it to UpdateLayeredWindow once.
#include <algorithm>
#include <cstring>

#include "platform/FrameCosts.h"
#include "platform/OverlayWindow.h"
#include "platform/win32/Win32Gdiplus.h"
#include "platform/win32/Win32KeptSurface.h"

namespace platform {
namespace {

namespace gdip = Gdiplus::DllExports;

constexpr std::uint32_t kOverlayExStyle = exstyle::kLayered | exstyle::kTransparent | exstyle::kToolWindow |
                                          exstyle::kTopmost;

// The image's pixels premultiplied, made once per image.
const std::vector<std::uint32_t>& Premultiplied(Bitmap& image, std::uint32_t width, std::uint32_t height) {
    Bitmap::Native& native = *image.native();
    const std::size_t count = static_cast<std::size_t>(width) * height;
    if (native.premultiplied.size() == count) return native.premultiplied;
    std::vector<std::uint32_t> pixels(count);
    Gdiplus::BitmapData data{};
    const Gdiplus::GpRect whole(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    if (gdip::GdipBitmapLockBits(native.bitmap, &whole, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) ==
        Gdiplus::Ok) {
        for (std::uint32_t y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(data.Scan0) +
                                                                    static_cast<std::ptrdiff_t>(y) * data.Stride);
            for (std::uint32_t x = 0; x < width; ++x) {
                const std::uint32_t argb = row[x], a = argb >> 24;
                std::uint32_t out = a << 24;
                for (int shift : {16, 8, 0}) out |= (((argb >> shift) & 0xFF) * a + 127) / 255 << shift;
                pixels[static_cast<std::size_t>(y) * width + x] = out;
            }
        }
        gdip::GdipBitmapUnlockBits(native.bitmap, &data);
    }
    native.premultiplied = std::move(pixels);
    return native.premultiplied;
}

// Premultiplied source-over of `src` faded by `fade` (0..255) onto `dst`.
std::uint32_t Over(std::uint32_t dst, std::uint32_t src, std::uint32_t fade) {
    const std::uint32_t a = ((src >> 24) * fade + 127) / 255;
    if (a == 0) return dst;
    std::uint32_t out = 0;
    for (int shift : {24, 16, 8, 0}) {
        const std::uint32_t s = shift == 24 ? a : (((src >> shift) & 0xFF) * fade + 127) / 255;
        const std::uint32_t d = (dst >> shift) & 0xFF;
        out |= std::min<std::uint32_t>(255, s + (d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

}  // namespace

struct OverlayWindow::Native {
    win32::ScreenDc screen;
    win32::MemoryDc memory{screen.get()};
    win32::KeptSurface kept{memory.get()};
    WindowUpdateCounter updates;
    bool shown = false;  // as the window was last told

    // Onto the surface Prepare cleared (and flushed GDI for).
    void Compose(const ScreenRect& bounds, const std::vector<Sprite>& sprites) {
        const Size size{bounds.right - bounds.left, bounds.bottom - bounds.top};
        std::uint32_t* surfacePixels = kept.Pixels();
        const std::int32_t stride = kept.Capacity().width;
        for (const Sprite& sprite : sprites) {
            if (!sprite.image || sprite.alpha == 0) continue;
            const std::uint32_t width = sprite.image->Width(), height = sprite.image->Height();
            if (width == 0 || height == 0) continue;
            const std::vector<std::uint32_t>& src = Premultiplied(*sprite.image, width, height);
            const std::int32_t x0 = sprite.pos.x - bounds.left, y0 = sprite.pos.y - bounds.top;
            const std::int32_t left = std::max(0, x0), right = std::min(size.width, x0 + static_cast<std::int32_t>(width));
            const std::int32_t top = std::max(0, y0), bottom = std::min(size.height, y0 + static_cast<std::int32_t>(height));
            for (std::int32_t y = top; y < bottom; ++y) {
                std::uint32_t* row = surfacePixels + static_cast<std::ptrdiff_t>(y) * stride;
                const std::uint32_t* from = src.data() + static_cast<std::ptrdiff_t>(y - y0) * width;
                for (std::int32_t x = left; x < right; ++x) row[x] = Over(row[x], from[x - x0], sprite.alpha);
            }
        }
    }
};

OverlayWindow::OverlayWindow() : window_({FormStyle::Overlay, "", {}}), native_(std::make_unique<Native>()) {
    window_.SetExtendedStyle(window_.ExtendedStyle() | kOverlayExStyle);
}

OverlayWindow::~OverlayWindow() = default;

void OverlayWindow::Show(const ScreenRect& bounds, const std::vector<Sprite>& sprites) {
    const Size size{bounds.right - bounds.left, bounds.bottom - bounds.top};
    if (size.width <= 0 || size.height <= 0 || !native_->kept.Prepare(size)) return;
    native_->Compose(bounds, sprites);
    // Shown before the update, as the effect windows are: the update then
    // places the window, which showing alone would not.
    if (!native_->shown) window_.ShowWithoutActivating();
    native_->shown = true;
    POINT destination{bounds.left, bounds.top};
    SIZE extent{size.width, size.height};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(reinterpret_cast<HWND>(window_.Handle()), nullptr, &destination, &extent,
                        native_->memory.get(), &origin, 0, &blend, ULW_ALPHA);
    native_->updates.Count({bounds.left, bounds.top}, true);
}

void OverlayWindow::Hide() {
    if (native_->shown) window_.Hide();
    native_->shown = false;
}

}  // namespace platform
