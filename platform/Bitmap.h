// A 32-bit image with per-pixel alpha, loaded from a PNG file. Failures are
// never thrown: an image that could not be loaded reports 0 x 0, and every
// failed operation stores its status in LastStatus(), as the system's image
// library does.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Status numbers of the system's image library (0 is success).
namespace imagestatus {
inline constexpr int kOk = 0;
inline constexpr int kGenericError = 1;
inline constexpr int kInvalidParameter = 2;
inline constexpr int kOutOfMemory = 3;
inline constexpr int kWin32Error = 7;
}  // namespace imagestatus

// Pixels of a locked bitmap: rows of 4-byte pixels in memory order blue,
// green, red, alpha (not premultiplied), each row `stride` bytes after the
// one before.
struct LockedPixels {
    std::uint8_t* scan0 = nullptr;
    std::int32_t stride = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    void* token = nullptr;  // backend's bookkeeping for the unlock
};

class Bitmap {
public:
    // Never null: a path that cannot be loaded gives an image in an error
    // state, sized 0 x 0.
    static std::unique_ptr<Bitmap> FromFile(const std::string& path);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // 0 when the size cannot be read (the status is stored).
    std::uint32_t Width();
    std::uint32_t Height();

    // Locks the whole image for reading and writing as 32-bit ARGB.
    int LockBits(std::uint32_t width, std::uint32_t height, LockedPixels& out);
    int UnlockBits(LockedPixels& locked);

    // A scaled copy at the given size; null only when no object could be made.
    // A width or height of 0 gives an empty image (size 0 x 0, nothing drawn)
    // with the status InvalidParameter.
    std::unique_ptr<Bitmap> Thumbnail(std::uint32_t width, std::uint32_t height);

    // A copy at the given size drawn with a smooth filter (premultiplied, so
    // that transparent pixels lend no colour to the edges): how an image is
    // fitted to a monitor's scale, once. A failed image or a size of 0 gives
    // a failed image; null only when no object could be made.
    std::unique_ptr<Bitmap> Resized(std::uint32_t width, std::uint32_t height);

    // A copy with pixels of its own, in the same pixel format, that no longer
    // refers to the file it came from; a failed image copies as a failed
    // image. Null only when no object could be made.
    std::unique_ptr<Bitmap> Copy();

    int LastStatus() const { return lastStatus_; }

    struct Native;
    Native* native() { return native_.get(); }

private:
    explicit Bitmap(std::unique_ptr<Native> native);
    int Track(int status);

    std::unique_ptr<Native> native_;
    int lastStatus_ = imagestatus::kOk;
};

// The image library, started for the whole process while the object lives
// and stopped when it goes. Every bitmap must be gone before that.
class ImageLibrarySession {
public:
    ImageLibrarySession();
    ~ImageLibrarySession();
    ImageLibrarySession(const ImageLibrarySession&) = delete;
    ImageLibrarySession& operator=(const ImageLibrarySession&) = delete;

private:
    std::uintptr_t token_ = 0;
};

}  // namespace platform
