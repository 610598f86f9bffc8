// Images on GDI+ (flat API): loading from a file, size, pixel locks for the
// tint, scaled copies, and GDI+ start-up and shut-down for the process. Like
// GDI+'s own class interface, nothing throws: a failed call stores its status
// in the bitmap's last status and the caller carries on.
#include "engines/ImageLimits.h"
#include "platform/win32/Win32Gdiplus.h"

namespace platform {
namespace {

namespace gdip = Gdiplus::DllExports;

// ImageLockModeRead | ImageLockModeWrite.
constexpr UINT kReadWriteLock = Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite;

// The size limit our own decoder applies, here after GDI+ read the file.
bool HasLoadableSize(Gdiplus::GpBitmap* bitmap) {
    UINT width = 0, height = 0;
    if (gdip::GdipGetImageWidth(bitmap, &width) != Gdiplus::Ok ||
        gdip::GdipGetImageHeight(bitmap, &height) != Gdiplus::Ok)
        return false;
    return IsLoadableImageSize(width, height);
}

}  // namespace

Bitmap::Bitmap(std::unique_ptr<Native> native) : native_(std::move(native)) {}
Bitmap::~Bitmap() = default;

int Bitmap::Track(int status) {
    if (status != imagestatus::kOk) lastStatus_ = status;
    return status;
}

std::unique_ptr<Bitmap> Bitmap::FromFile(const std::string& path) {
    const std::wstring widePath = win32::WideFromAnsi(path);
    Gdiplus::GpBitmap* loaded = nullptr;
    int status = gdip::GdipCreateBitmapFromFile(widePath.c_str(), &loaded);
    if (status != Gdiplus::Ok) loaded = nullptr;
    if (loaded && !HasLoadableSize(loaded)) {
        gdip::GdipDisposeImage(loaded);
        loaded = nullptr;
        status = Gdiplus::OutOfMemory;
    }
    std::unique_ptr<Bitmap> bitmap(new Bitmap(std::make_unique<Native>(loaded)));
    bitmap->Track(status);
    return bitmap;
}

std::uint32_t Bitmap::Width() {
    UINT width = 0;
    if (Track(gdip::GdipGetImageWidth(native_->bitmap, &width)) != Gdiplus::Ok) return 0;
    return width;
}

std::uint32_t Bitmap::Height() {
    UINT height = 0;
    if (Track(gdip::GdipGetImageHeight(native_->bitmap, &height)) != Gdiplus::Ok) return 0;
    return height;
}

int Bitmap::LockBits(std::uint32_t width, std::uint32_t height, LockedPixels& out) {
    out = {};
    const Gdiplus::GpRect whole(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    const int status =
        gdip::GdipBitmapLockBits(native_->bitmap, &whole, kReadWriteLock, PixelFormat32bppARGB, &native_->lock);
    if (status == Gdiplus::Ok) {
        out.scan0 = static_cast<std::uint8_t*>(native_->lock.Scan0);
        out.stride = native_->lock.Stride;
        out.width = native_->lock.Width;
        out.height = native_->lock.Height;
        out.token = &native_->lock;
    }
    return Track(status);
}

int Bitmap::UnlockBits(LockedPixels& locked) {
    // GDI+ judges whether the bitmap is locked; an unlock after a failed lock
    // fails there and its status is kept like any other.
    native_->premultiplied.clear();
    const int status = gdip::GdipBitmapUnlockBits(native_->bitmap, &native_->lock);
    locked = {};
    return Track(status);
}

std::unique_ptr<Bitmap> Bitmap::Thumbnail(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) {
        // GDI+ answers a size of 0 with a thumbnail of its own default size
        // (120 x 120 or so); a frame of size 0 is an empty image instead.
        std::unique_ptr<Bitmap> empty(new Bitmap(std::make_unique<Native>()));
        empty->Track(Gdiplus::InvalidParameter);
        return empty;
    }
    Gdiplus::GpImage* scaled = nullptr;
    const int status = gdip::GdipGetImageThumbnail(native_->bitmap, width, height, &scaled, nullptr, nullptr);
    Track(status);
    if (status != Gdiplus::Ok) scaled = nullptr;
    // A thumbnail is a bitmap in GDI+, so it can be locked and drawn like one.
    std::unique_ptr<Bitmap> copy(new Bitmap(std::make_unique<Native>(static_cast<Gdiplus::GpBitmap*>(scaled))));
    copy->Track(status);
    return copy;
}

namespace {

// Draws `source` whole onto `target` (a new 32-bit ARGB bitmap of the given
// size) with GDI+'s high-quality bicubic filter. The edge pixels repeat
// mirrored beyond the image, so that its border does not fade to nothing.
int DrawResized(Gdiplus::GpBitmap* source, std::uint32_t sourceWidth, std::uint32_t sourceHeight,
                Gdiplus::GpBitmap* target) {
    Gdiplus::GpGraphics* graphics = nullptr;
    int status = gdip::GdipGetImageGraphicsContext(target, &graphics);
    if (status != Gdiplus::Ok) return status;
    Gdiplus::GpImageAttributes* attributes = nullptr;
    status = gdip::GdipCreateImageAttributes(&attributes);
    if (status == Gdiplus::Ok) status = gdip::GdipSetImageAttributesWrapMode(attributes, Gdiplus::WrapModeTileFlipXY, 0, FALSE);
    if (status == Gdiplus::Ok) status = gdip::GdipSetCompositingMode(graphics, Gdiplus::CompositingModeSourceCopy);
    if (status == Gdiplus::Ok)
        status = gdip::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeHighQualityBicubic);
    if (status == Gdiplus::Ok) status = gdip::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHighQuality);
    UINT width = 0, height = 0;
    gdip::GdipGetImageWidth(target, &width);
    gdip::GdipGetImageHeight(target, &height);
    if (status == Gdiplus::Ok)
        status = gdip::GdipDrawImageRectRectI(graphics, source, 0, 0, static_cast<INT>(width), static_cast<INT>(height),
                                              0, 0, static_cast<INT>(sourceWidth), static_cast<INT>(sourceHeight),
                                              Gdiplus::UnitPixel, attributes, nullptr, nullptr);
    if (attributes) gdip::GdipDisposeImageAttributes(attributes);
    gdip::GdipDeleteGraphics(graphics);
    return status;
}

}  // namespace

std::unique_ptr<Bitmap> Bitmap::Resized(std::uint32_t width, std::uint32_t height) {
    Gdiplus::GpBitmap* resized = nullptr;
    int status = Gdiplus::InvalidParameter;
    const std::uint32_t sourceWidth = native_->bitmap ? Width() : 0;
    const std::uint32_t sourceHeight = native_->bitmap ? Height() : 0;
    if (sourceWidth > 0 && sourceHeight > 0 && width > 0 && height > 0 && IsLoadableImageSize(width, height)) {
        status = gdip::GdipCreateBitmapFromScan0(static_cast<INT>(width), static_cast<INT>(height), 0,
                                                 PixelFormat32bppARGB, nullptr, &resized);
        if (status != Gdiplus::Ok) resized = nullptr;
        if (resized) status = DrawResized(native_->bitmap, sourceWidth, sourceHeight, resized);
        if (resized && status != Gdiplus::Ok) {
            gdip::GdipDisposeImage(resized);
            resized = nullptr;
        }
    }
    std::unique_ptr<Bitmap> copy(new Bitmap(std::make_unique<Native>(resized)));
    copy->Track(status);
    return copy;
}

std::unique_ptr<Bitmap> Bitmap::Copy() {
    Gdiplus::GpBitmap* copied = nullptr;
    int status = Gdiplus::InvalidParameter;
    if (native_->bitmap) {
        Gdiplus::PixelFormat format = PixelFormat32bppARGB;
        gdip::GdipGetImagePixelFormat(native_->bitmap, &format);
        const std::uint32_t width = Width();
        const std::uint32_t height = Height();
        status = gdip::GdipCloneBitmapAreaI(0, 0, static_cast<INT>(width), static_cast<INT>(height), format,
                                            native_->bitmap, &copied);
        if (status != Gdiplus::Ok) copied = nullptr;
    }
    std::unique_ptr<Bitmap> copy(new Bitmap(std::make_unique<Native>(copied)));
    copy->Track(status);
    return copy;
}

ImageLibrarySession::ImageLibrarySession() {
    // GDI+ 1.0 with its own background thread and its external codecs.
    Gdiplus::GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    input.SuppressBackgroundThread = FALSE;
    input.SuppressExternalCodecs = FALSE;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    token_ = static_cast<std::uintptr_t>(token);
}

ImageLibrarySession::~ImageLibrarySession() {
    if (token_ != 0) Gdiplus::GdiplusShutdown(static_cast<ULONG_PTR>(token_));
}

}  // namespace platform
