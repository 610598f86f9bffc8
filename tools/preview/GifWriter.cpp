/*
 * Writes an animated GIF frame by frame through giflib. The constructor creates the file and
 * writes the header and the loop extension, AddFrame adds pictures, and Finish closes the file and
 * reports errors. The first frame covers the whole screen; later ones store just the rectangle
 * that changed, with unchanged pixels inside it transparent so that the earlier picture shows
 * through. This rests on previous_, which keeps the last frame's pixels, and on frames being left
 * in place when the next is drawn. Each frame has a colour table of its own.
 */
#include "tools/preview/GifWriter.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>

#include "tools/preview/Palette.h"

namespace preview {
namespace {

constexpr int kColourResolutionBits = 8;
constexpr std::size_t kMaxColours = 256;
// Later frames give up one entry for the transparent "unchanged" index.
constexpr std::size_t kMaxColoursBesideTransparent = kMaxColours - 1;
constexpr int kFileMode = 0666;  // narrowed by the umask, as for the other outputs

struct ColourMapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, ColourMapFree>;

// Packs each pixel as 0xRRGGBB and drops alpha: the bytes 10 20 30 FF become 0x102030.
std::vector<std::uint32_t> PackRgb(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint32_t> pixels(rgba.size() / 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (std::uint32_t{rgba[i * 4]} << 16) | (std::uint32_t{rgba[i * 4 + 1]} << 8) | rgba[i * 4 + 2];
    return pixels;
}

// GIF colour tables hold a power of two of entries, at least 2.
int ColourTableSize(std::size_t colours) {
    // Doubles until everything fits: 1 colour gives 2 entries, 5 give 8 and 256 give 256.
    int size = 2;
    while (static_cast<std::size_t>(size) < colours) size *= 2;
    return size;
}

ColourMap MakeColourMap(const std::vector<std::uint32_t>& palette, std::size_t entries) {
    ColourMap map(GifMakeMapObject(ColourTableSize(entries), nullptr));
    if (!map) throw GifWriteError("out of memory for a GIF colour table");
    for (int i = 0; i < map->ColorCount; ++i) {
        // Entries past the palette are filled with black. They are padding, or the place of the
        // transparent index, whose colour is not shown.
        const std::uint32_t rgb = static_cast<std::size_t>(i) < palette.size() ? palette[i] : 0;
        map->Colors[i] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                          static_cast<GifByteType>(rgb)};
    }
    return map;
}

}  // namespace

// Runs when the object goes away without Finish, also when the constructor throws after opening.
// The result is ignored because a deleter must not throw.
void GifAnimation::Closer::operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
}

GifAnimation::GifAnimation(const std::string& hostPath, platform::Size screen) : path_(hostPath), screen_(screen) {
    const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, kFileMode);
    if (fd < 0) throw GifWriteError("cannot create " + hostPath);
    int error = 0;
    gif_.reset(EGifOpenFileHandle(fd, &error));
    // Without a giflib object nothing else owns the descriptor, so it is closed here; otherwise
    // closing the GIF closes it.
    if (!gif_) {
        ::close(fd);
        throw GifWriteError("cannot write " + hostPath + ": " + GifErrorString(error));
    }
    // Delays, transparency and looping are GIF89a extensions. The version is set before the screen
    // descriptor because giflib writes the file's signature together with it.
    EGifSetGifVersion(gif_.get(), true);
    // The null stands for no global colour table; WriteImage gives each frame its own.
    Check(EGifPutScreenDesc(gif_.get(), screen.width, screen.height, kColourResolutionBits, 0, nullptr),
          "screen descriptor");
    WriteLoopExtension();
}

GifAnimation::~GifAnimation() = default;

void GifAnimation::Check(int giflibResult, const char* what) const {
    if (giflibResult == GIF_OK) return;
    const char* reason = gif_ ? GifErrorString(gif_->Error) : nullptr;
    throw GifWriteError("cannot write " + path_ + " (" + what + "): " + (reason ? reason : "unknown error"));
}

// The application extension that makes viewers loop the animation forever.
void GifAnimation::WriteLoopExtension() {
    static constexpr char kApplication[] = "NETSCAPE2.0";
    // The leading 1 is the sub-block's id; the two bytes after it are the loop count, low byte
    // first, where 0 means endless.
    static constexpr GifByteType kLoopForever[] = {1, 0, 0};
    Check(EGifPutExtensionLeader(gif_.get(), APPLICATION_EXT_FUNC_CODE), "loop extension");
    // Takes off the terminating zero, so exactly the eleven characters are written.
    Check(EGifPutExtensionBlock(gif_.get(), sizeof kApplication - 1, kApplication), "loop extension");
    Check(EGifPutExtensionBlock(gif_.get(), sizeof kLoopForever, kLoopForever), "loop extension");
    Check(EGifPutExtensionTrailer(gif_.get()), "loop extension");
}

// A control block applies to the image that follows it, so AddFrame calls this right before
// WriteImage. The delay is in hundredths of a second.
void GifAnimation::WriteControl(int delayCentiseconds, int transparentIndex) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;  // the next frame draws over this one
    control.UserInputFlag = false;
    control.DelayTime = delayCentiseconds;
    control.TransparentColor = transparentIndex;
    GifByteType bytes[4];
    const std::size_t length = EGifGCBToExtension(&control, bytes);
    Check(EGifPutExtension(gif_.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), bytes), "frame delay");
}

void GifAnimation::WriteImage(const Rect& rect, const std::vector<std::uint32_t>& palette,
                              const std::vector<std::uint8_t>& indices) {
    // A palette of 4 colours asks for 5 entries and gets a table of 8, so index 4 is there to be
    // the transparent one. A full palette of 256 stays at 256 and has no such entry.
    const std::size_t entries = std::min(kMaxColours, palette.size() + 1);  // room for a transparent index
    const ColourMap map = MakeColourMap(palette, entries);
    Check(EGifPutImageDesc(gif_.get(), rect.left, rect.top, rect.width, rect.height, false, map.get()), "frame");
    std::vector<GifPixelType> row(static_cast<std::size_t>(rect.width));
    for (int y = 0; y < rect.height; ++y) {
        const auto from = indices.begin() + static_cast<std::ptrdiff_t>(y) * rect.width;
        std::copy(from, from + rect.width, row.begin());  // giflib masks the line in place
        Check(EGifPutLine(gif_.get(), row.data(), rect.width), "frame pixels");
    }
}

// The smallest rectangle around all pixels that differ from previous_. Both edges are inclusive,
// hence the + 1: changes at x = 3 and x = 7 give a width of 5. With no change `right` stays -1 and
// the empty rectangle's width of 0 tells AddFrame so.
GifAnimation::Rect GifAnimation::ChangedRect(const std::vector<std::uint32_t>& pixels) const {
    int left = screen_.width, top = screen_.height, right = -1, bottom = -1;
    for (int y = 0; y < screen_.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * screen_.width;
        for (int x = 0; x < screen_.width; ++x) {
            if (pixels[row + x] == previous_[row + x]) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

void GifAnimation::AddFrame(const std::vector<std::uint8_t>& rgba, int delayCentiseconds) {
    const std::size_t pixelCount = static_cast<std::size_t>(screen_.width) * screen_.height;
    if (!gif_) throw GifWriteError("frame added to a finished GIF " + path_);
    if (rgba.size() != pixelCount * 4) throw GifWriteError("frame of the wrong size for " + path_);
    std::vector<std::uint32_t> pixels = PackRgb(rgba);
    // previous_ is filled at the end of the first call, so while it is empty there is nothing to
    // compare with.
    const bool first = previous_.empty();
    const Rect rect = first ? Rect{0, 0, screen_.width, screen_.height} : ChangedRect(pixels);
    if (rect.width == 0) {
        // Nothing changed: one transparent pixel keeps the frame's time.
        WriteControl(delayCentiseconds, 0);
        // Index 0 is the transparent one here, so the pixel changes nothing on screen. previous_
        // can stay as it is, since the new frame equals it.
        WriteImage({0, 0, 1, 1}, {}, {0});
        return;
    }
    const auto changed = [&](std::size_t i) { return first || pixels[i] != previous_[i]; };
    std::vector<PackedRgb> colours;
    for (int y = rect.top; y < rect.top + rect.height; ++y)
        for (int x = rect.left; x < rect.left + rect.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * screen_.width + x;
            // Only changed pixels count towards the palette, so no entry is spent on colours that
            // merely show through.
            if (changed(i)) colours.push_back(pixels[i]);
        }
    const std::vector<ColourCount> histogram = CountColours(std::move(colours));
    const std::vector<PackedRgb> palette =
        BuildPalette(histogram, first ? kMaxColours : kMaxColoursBesideTransparent);
    const PaletteMapper mapper(histogram, palette);
    // The first index after the palette: with 10 colours it is 10. The 0 for a full palette of 256
    // is for the first frame, where every pixel counts as changed and no transparent index is
    // declared.
    const auto transparent = static_cast<std::uint8_t>(palette.size() < kMaxColours ? palette.size() : 0);
    std::vector<std::uint8_t> indices;
    indices.reserve(static_cast<std::size_t>(rect.width) * rect.height);
    for (int y = rect.top; y < rect.top + rect.height; ++y)
        for (int x = rect.left; x < rect.left + rect.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * screen_.width + x;
            indices.push_back(changed(i) ? mapper.IndexOf(pixels[i]) : transparent);
        }
    WriteControl(delayCentiseconds, first ? NO_TRANSPARENT_COLOR : transparent);
    WriteImage(rect, palette, indices);
    // Keeps the frame's own colours, not the palette's approximations, so the next comparison is
    // between source pictures and rounding does not count as a change.
    previous_ = std::move(pixels);
}

void GifAnimation::Finish() {
    // Ownership is given up before closing, so Closer cannot close the file a second time. A
    // second Finish then does nothing, and a later AddFrame throws.
    GifFileType* gif = gif_.release();
    if (!gif) return;
    int error = 0;
    if (EGifCloseFile(gif, &error) != GIF_OK)
        throw GifWriteError("cannot write " + path_ + ": " + GifErrorString(error));
}

}  // namespace preview
