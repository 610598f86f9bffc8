// Layered-window drawing on Win32 and GDI+: the screen and memory device
// contexts an effect window keeps for its life, the literal path's per-drawing
// bitmap, and the retained path's kept surface. Each drawing renders with a
// GDI+ surface on the memory context and hands the result to
// UpdateLayeredWindow with its per-pixel alpha and a constant alpha.
#include <cstring>

#include "platform/FrameCosts.h"
#include "platform/LayeredCanvas.h"
#include "platform/win32/Win32Dib.h"
#include "platform/win32/Win32Gdiplus.h"
#include "platform/win32/Win32KeptSurface.h"

namespace platform {
namespace {

namespace gdip = Gdiplus::DllExports;

constexpr std::uint32_t kDrawnExStyle = exstyle::kLayered | exstyle::kToolWindow | exstyle::kTransparent;

// A GDI+ drawing surface on a device context.
class Graphics {
public:
    explicit Graphics(HDC dc) { gdip::GdipCreateFromHDC(dc, &graphics_); }
    ~Graphics() {
        if (graphics_) gdip::GdipDeleteGraphics(graphics_);
    }
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    Gdiplus::GpGraphics* get() const { return graphics_; }

private:
    Gdiplus::GpGraphics* graphics_ = nullptr;
};

// A bitmap to render into: 32 bits a pixel, top-down, all zero (fully
// transparent) at the start. A DIB section rather than a bitmap compatible
// with the screen: UpdateLayeredWindow's per-pixel alpha needs 32-bit pixels
// with an alpha byte, which a compatible bitmap only has while the screen
// itself runs at 32 bits (not on a 16-bit or remote desktop).
HBITMAP CreateDrawingBitmap(Size size) {
    const BITMAPINFO info = win32::TopDownDib32(size.width, size.height);
    void* bits = nullptr;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

void RenderImage(HDC memory, Bitmap& image, Size size) {
    // The surface goes before the layered update so that everything it drew
    // has reached the bitmap.
    const Graphics graphics(memory);
    gdip::GdipDrawImageRectI(graphics.get(), image.native()->bitmap, 0, 0, size.width, size.height);
}

void MarkDrawn(Form& window, LayeredCanvas::Show show) {
    window.SetExtendedStyle(window.ExtendedStyle() | kDrawnExStyle);
    if (show == LayeredCanvas::Show::BeforeUpdate) window.ShowWithoutActivating();
}

BOOL Upload(Form& window, HDC target, Point pos, Size size, HDC source, std::uint8_t constantAlpha) {
    POINT destination{pos.x, pos.y};
    SIZE extent{size.width, size.height};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, constantAlpha, AC_SRC_ALPHA};
    return UpdateLayeredWindow(reinterpret_cast<HWND>(window.Handle()), target, &destination, &extent, source,
                               &origin, 0, &blend, ULW_ALPHA);
}

}  // namespace

struct LayeredCanvas::Native {
    win32::ScreenDc screen;
    win32::MemoryDc memory{screen.get()};
    win32::ScreenDc target;

    // The retained surface, selected into `memory` from the first Render on.
    win32::KeptSurface kept{memory.get()};
    // What the window shows: the size uploaded, and the constant alpha.
    Size uploaded{};
    std::uint8_t alpha = 0;
    WindowUpdateCounter updates;

};

LayeredCanvas::LayeredCanvas() : native_(std::make_unique<Native>()) {}
LayeredCanvas::~LayeredCanvas() = default;

Size LayeredCanvas::Draw(Form& window, Point pos, Bitmap& image, std::uint8_t constantAlpha, Show show) {
    const Size size{static_cast<std::int32_t>(image.Width()), static_cast<std::int32_t>(image.Height())};
    const HDC memory = native_->memory.get();
    // The kept surface, if any, steps aside for this drawing's own bitmap.
    native_->kept.Drop();

    const win32::GdiObject<HBITMAP> drawing(CreateDrawingBitmap(size));
    const win32::SelectedObject selected(memory, drawing.get());
    RenderImage(memory, image, size);
    MarkDrawn(window, show);
    Upload(window, native_->target.get(), pos, size, memory, constantAlpha);
    native_->updates.Count(pos, true);
    native_->uploaded = {};
    return size;
}

Size LayeredCanvas::Render(Form& window, Point pos, Bitmap& image, std::uint8_t constantAlpha, Show show) {
    const Size size{static_cast<std::int32_t>(image.Width()), static_cast<std::int32_t>(image.Height())};
    if (size.width <= 0 || size.height <= 0 || !native_->kept.Prepare(size))
        return Draw(window, pos, image, constantAlpha, show);
    const HDC memory = native_->memory.get();
    RenderImage(memory, image, size);
    MarkDrawn(window, show);
    Upload(window, native_->target.get(), pos, size, memory, constantAlpha);
    native_->updates.Count(pos, true);
    native_->uploaded = size;
    native_->alpha = constantAlpha;
    return size;
}

void LayeredCanvas::Update(Form& window, Point pos, std::uint8_t constantAlpha) {
    if (native_->uploaded.width <= 0) return;
    if (constantAlpha == native_->alpha) {
        // The window shows this already: nothing to ask of the system.
        if (native_->updates.PlacedAt(pos)) return;
        // Position only: no source, no pixels.
        POINT destination{pos.x, pos.y};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, constantAlpha, AC_SRC_ALPHA};
        UpdateLayeredWindow(reinterpret_cast<HWND>(window.Handle()), nullptr, &destination, nullptr, nullptr,
                            nullptr, 0, &blend, ULW_ALPHA);
        native_->updates.Count(pos, false);
        return;
    }
    Upload(window, native_->target.get(), pos, native_->uploaded, native_->memory.get(), constantAlpha);
    native_->updates.Count(pos, true);
    native_->alpha = constantAlpha;
}

void LayeredCanvas::Blank(Form& window) {
    // A constant alpha only takes with a source surface: the kept one, or a
    // cleared pixel when nothing is kept.
    Size size = native_->uploaded;
    if (size.width <= 0) {
        size = {1, 1};
        if (!native_->kept.Prepare(size)) return;
    }
    SIZE extent{size.width, size.height};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 0, AC_SRC_ALPHA};
    UpdateLayeredWindow(reinterpret_cast<HWND>(window.Handle()), native_->target.get(), nullptr, &extent,
                        native_->memory.get(), &origin, 0, &blend, ULW_ALPHA);
    ++CountedFrameCosts().surfaceUpdates;
    native_->alpha = 0;
}

}  // namespace platform
