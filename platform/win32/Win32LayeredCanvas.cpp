// Layered-window drawing on Win32 and GDI+: the screen and memory device
// contexts an effect window keeps for its life, and the per-drawing bitmap,
// GDI+ surface and UpdateLayeredWindow call that put one image on the screen
// with its per-pixel alpha and a constant alpha.
#include "platform/LayeredCanvas.h"
#include "platform/win32/Win32Gdiplus.h"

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

// The bitmap one drawing renders into: 32 bits a pixel, top-down, all zero
// (fully transparent) at the start. A DIB section rather than a bitmap
// compatible with the screen: UpdateLayeredWindow's per-pixel alpha needs
// 32-bit pixels with an alpha byte, which a compatible bitmap only has while
// the screen itself runs at 32 bits (not on a 16-bit or remote desktop).
HBITMAP CreateDrawingBitmap(Size size) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size.width;
    info.bmiHeader.biHeight = -size.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
}

}  // namespace

struct LayeredCanvas::Native {
    win32::ScreenDc screen;
    win32::MemoryDc memory{screen.get()};
    win32::ScreenDc target;
};

LayeredCanvas::LayeredCanvas() : native_(std::make_unique<Native>()) {}
LayeredCanvas::~LayeredCanvas() = default;

Size LayeredCanvas::Draw(Form& window, Point pos, Bitmap& image, std::uint8_t constantAlpha, Show show) {
    const Size size{static_cast<std::int32_t>(image.Width()), static_cast<std::int32_t>(image.Height())};
    const HDC memory = native_->memory.get();

    const win32::GdiObject<HBITMAP> drawing(CreateDrawingBitmap(size));
    const win32::SelectedObject selected(memory, drawing.get());
    {
        // The surface goes before the layered update so that everything it
        // drew has reached the bitmap.
        const Graphics graphics(memory);
        gdip::GdipDrawImageRectI(graphics.get(), image.native()->bitmap, 0, 0, size.width, size.height);
    }

    window.SetExtendedStyle(window.ExtendedStyle() | kDrawnExStyle);
    if (show == Show::BeforeUpdate) window.ShowWithoutActivating();

    POINT destination{pos.x, pos.y};
    SIZE extent{size.width, size.height};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, constantAlpha, AC_SRC_ALPHA};
    UpdateLayeredWindow(reinterpret_cast<HWND>(window.Handle()), native_->target.get(), &destination, &extent,
                        memory, &origin, 0, &blend, ULW_ALPHA);
    return size;
}

}  // namespace platform
