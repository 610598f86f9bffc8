// Images on the simulated desktop: a bitmap is the ARGB picture our own PNG
// decoder made, scaled by our own image engine; the desktop counts the image
// library's starts and stops.
#include <algorithm>

#include "engines/ImageLimits.h"
#include "engines/ImageScale.h"
#include "engines/PngDecoder.h"
#include "platform/Bitmap.h"
#include "platform/sim/SimBitmap.h"
#include "platform/sim/SimDesktop.h"

namespace platform {
namespace {
sim::Desktop& D() { return sim::Desktop::Get(); }
}  // namespace

Bitmap::Bitmap(std::unique_ptr<Native> native) : native_(std::move(native)) {}
Bitmap::~Bitmap() = default;

// A failed load still gives an object, never null: it is marked invalid and its last status is
// set, so callers must look at the status or the size. An empty path fails without reaching the
// decoder.
std::unique_ptr<Bitmap> Bitmap::FromFile(const std::string& path) {
    if (sim::Desktop::Get().stopCheck) sim::Desktop::Get().stopCheck();
    auto native = std::make_unique<Native>();
    native->valid = !path.empty() && DecodePngFile(sim::Desktop::HostPath(path), native->image);
    std::unique_ptr<Bitmap> bitmap(new Bitmap(std::move(native)));
    if (!bitmap->native_->valid) bitmap->lastStatus_ = imagestatus::kInvalidParameter;
    return bitmap;
}

// Only failures are recorded, so a later success does not wipe out an earlier error.
int Bitmap::Track(int status) {
    if (status != imagestatus::kOk) lastStatus_ = status;
    return status;
}

std::uint32_t Bitmap::Width() {
    // The comma records the failure first, then yields 0 as the width.
    if (!native_->valid) return Track(imagestatus::kInvalidParameter), 0;
    return native_->image.width;
}

std::uint32_t Bitmap::Height() {
    if (!native_->valid) return Track(imagestatus::kInvalidParameter), 0;
    return native_->image.height;
}

// Locks the top-left width x height part without copying: `out` points straight into the image, so
// writes change the bitmap at once and the pointer must not outlive it.
int Bitmap::LockBits(std::uint32_t width, std::uint32_t height, LockedPixels& out) {
    out = {};
    if (!native_->valid || width == 0 || height == 0 || width > native_->image.width ||
        height > native_->image.height)
        return Track(imagestatus::kInvalidParameter);
    // The sim keeps ARGB words; on a little-endian host their bytes lie in
    // the order blue, green, red, alpha, which is the locked format.
    out.scan0 = reinterpret_cast<std::uint8_t*>(native_->image.pixels.data());
    // The stride spans the whole image row, not the locked part: locking 10 pixels of a
    // 100-pixel-wide image still gives 400.
    out.stride = static_cast<std::int32_t>(native_->image.width * 4);
    out.width = width;
    out.height = height;
    out.token = this;
    return imagestatus::kOk;
}

// The token ties a lock to the bitmap that gave it, so another bitmap refuses it. There are no
// pixels to write back; resetting the struct ends the lock.
int Bitmap::UnlockBits(LockedPixels& locked) {
    if (locked.token != this) return Track(imagestatus::kInvalidParameter);
    locked = {};
    return imagestatus::kOk;
}

std::unique_ptr<Bitmap> Bitmap::Thumbnail(std::uint32_t width, std::uint32_t height) {
    auto native = std::make_unique<Native>();
    if (native_->valid && width > 0 && height > 0) {
        native->image = ScaleImage(native_->image, width, height);
        native->valid = true;
    }
    std::unique_ptr<Bitmap> bitmap(new Bitmap(std::move(native)));
    if (!bitmap->native_->valid) bitmap->lastStatus_ = imagestatus::kInvalidParameter;
    return bitmap;
}

// The requested size is checked against the image limits before resampling, so a refused size
// costs no pixel work and comes back as an invalid bitmap, as does an invalid source.
std::unique_ptr<Bitmap> Bitmap::Resized(std::uint32_t width, std::uint32_t height) {
    auto native = std::make_unique<Native>();
    if (native_->valid && width > 0 && height > 0 && native_->image.width > 0 && native_->image.height > 0 &&
        IsLoadableImageSize(width, height)) {
        native->image = ResampleImage(native_->image, width, height);
        native->valid = true;
    }
    std::unique_ptr<Bitmap> bitmap(new Bitmap(std::move(native)));
    if (!bitmap->native_->valid) bitmap->lastStatus_ = imagestatus::kInvalidParameter;
    return bitmap;
}

// The copy has its own pixels, so drawing into one leaves the other alone. The source's last
// status is not carried over: a valid copy starts afresh, even if the source has failed a call
// before.
std::unique_ptr<Bitmap> Bitmap::Copy() {
    auto native = std::make_unique<Native>();
    native->image = native_->image;
    native->valid = native_->valid;
    std::unique_ptr<Bitmap> bitmap(new Bitmap(std::move(native)));
    if (!bitmap->native_->valid) bitmap->lastStatus_ = imagestatus::kInvalidParameter;
    return bitmap;
}

// The count is raised before it is read, so the token is this session's own number in the order of
// starts.
ImageLibrarySession::ImageLibrarySession() : token_(static_cast<std::uintptr_t>(++D().imageLibraryStarts)) {}

// Records what is still alive at the moment of the stop, so that the order of shutdown can be
// checked afterwards: how many overlay windows exist, shown or not, and whether the hook is
// loaded. A later stop overwrites both values.
ImageLibrarySession::~ImageLibrarySession() {
    ++D().imageLibraryStops;
    D().overlaysAtImageLibraryStop = static_cast<std::size_t>(
        std::count_if(D().windows().begin(), D().windows().end(),
                      [](const auto& w) { return w.second.style == FormStyle::Overlay; }));
    D().hookLoadedAtImageLibraryStop = D().hook.loaded;
}

}  // namespace platform
