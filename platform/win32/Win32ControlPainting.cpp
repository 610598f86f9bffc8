// The owner-drawn controls: the image box, which keeps its picture and paints
// it centred and unscaled with its alpha laid over the dialog's face colour, and the
// bevel, a sunken edge whose inside is left alone so that the control it
// frames shows through. Both paint on the WM_DRAWITEM their form hands back
// (Win32ControlRouting.cpp); a new picture only invalidates the box.
#include <algorithm>
#include <vector>

#include "engines/ImageScale.h"
#include "platform/win32/Win32ControlNative.h"
#include "platform/win32/Win32Dib.h"

namespace platform {
namespace {

// One channel of `over` laid with alpha `alpha` on `under`.
std::uint32_t BlendChannel(std::uint32_t over, std::uint32_t under, std::uint32_t alpha) {
    return (over * alpha + under * (255 - alpha) + 127) / 255;
}

// `face` is 0x00RRGGBB, as a 32-bit DIB keeps its pixels.
std::vector<std::uint32_t> OverFace(const ArgbImage& shown, std::uint32_t face) {
    std::vector<std::uint32_t> pixels(shown.pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t p = shown.pixels[i];
        const std::uint32_t alpha = p >> 24;
        std::uint32_t out = 0;
        for (int shift : {16, 8, 0}) out |= BlendChannel((p >> shift) & 0xFF, (face >> shift) & 0xFF, alpha) << shift;
        pixels[i] = out;
    }
    return pixels;
}

void PaintPixels(HDC dc, const RECT& at, const std::vector<std::uint32_t>& pixels) {
    const LONG width = at.right - at.left, height = at.bottom - at.top;
    if (width <= 0 || height <= 0) return;
    const BITMAPINFO info = win32::TopDownDib32(width, height);
    SetDIBitsToDevice(dc, at.left, at.top, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
}

}  // namespace

void Control::Native::Draw(const DRAWITEMSTRUCT& item) const {
    RECT rect = item.rcItem;
    if (kind == ControlKind::Bevel) {
        // A lowered box: shadow above and left, highlight below and right.
        DrawEdge(item.hDC, &rect, BDR_SUNKENOUTER, BF_RECT);
        return;
    }
    const Size box{rect.right - rect.left, rect.bottom - rect.top};
    ArgbImage shown;
    if (hasPicture) {
        shown = CentreInBox(picture, box.width, box.height);
    } else {
        shown.width = static_cast<std::uint32_t>(std::max(0, box.width));
        shown.height = static_cast<std::uint32_t>(std::max(0, box.height));
        shown.pixels.assign(static_cast<std::size_t>(shown.width) * shown.height, 0);
    }
    PaintPixels(item.hDC, rect, OverFace(shown, Colours().face));
}

void ImageBox::SetPicture(const ArgbImage& picture) {
    native().picture = picture;
    native().hasPicture = true;
    InvalidateRect(native().window, nullptr, FALSE);
}

void ImageBox::ClearPicture() {
    native().picture = {};
    native().hasPicture = false;
    InvalidateRect(native().window, nullptr, FALSE);
}

bool ImageBox::HasPicture() const { return native().hasPicture; }

ArgbImage ImageBox::ShownPixels() const {
    if (!native().hasPicture) return {};
    return CentreInBox(native().picture, Extent().width, Extent().height);
}

}  // namespace platform
