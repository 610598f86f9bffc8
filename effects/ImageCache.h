// The decoded images of the applied category, shared by its effect windows.
//
// One decode per image file and scale while a category is applied: the first
// window that asks for a file at a scale makes its image, every later one
// gets the same pixels. An entry is keyed by the path and a scale (percent of
// the file's own size: a monitor's DPI / 96, 100 for the file as it is) and
// remembers the file it was made from and that file's size and write time; a
// file found changed on disk is read again and replaces its entry, so the
// cache never holds more than one image per file and scale. The controller
// empties it whenever a category is applied again or the effects are
// switched off.
//
// At a scale of 200 and more, a file NAME@2x.png beside NAME.png (an image
// drawn at twice the density) is the one read; it counts as twice its own
// size, so it is drawn at its own size at 200. Any other scale is met by one
// smooth resize when the entry is made, never per frame. Such a file is a
// variant of its image, never an image of its own while the image is there
// (ImagesOfTheirOwn); its name is matched without regard to ASCII case, as
// Windows' file systems match names, on both backends.
//
// Windows hold the shared image read-only; a window that changes its pixels
// (random colour) takes a private copy first. An image that cannot be loaded
// is cached like any other: it is as empty for every window.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <vector>

#include "platform/Bitmap.h"
#include "platform/Files.h"

namespace effects {

inline constexpr std::int32_t kNaturalScale = 100;
// The scale from which a double-density file is preferred, and its own.
inline constexpr std::int32_t kDoubleScale = 200;

struct ImageKey {
    std::string path;
    std::int32_t scalePercent = kNaturalScale;
    auto operator<=>(const ImageKey&) const = default;
};

// The file an image is read from, and the scale that file shows as it is.
struct ImageSource {
    std::string path;
    std::int32_t scalePercent = kNaturalScale;
    bool operator==(const ImageSource&) const = default;
};

class ImageCache {
public:
    // Makes the image of a key from its file; the default reads the key's
    // source at the key's scale (LoadAtScale). Never returns null.
    using Loader = std::function<std::unique_ptr<platform::Bitmap>(const ImageKey&)>;

    // The image of `key`, made now if it is not cached or its source file
    // changed since.
    std::shared_ptr<platform::Bitmap> Get(const ImageKey& key, const Loader& load = {});
    std::shared_ptr<platform::Bitmap> Get(const std::string& path) { return Get(ImageKey{path}); }

    // Drops every entry; windows still holding an image keep it alive.
    void Clear() { entries_.clear(); }

    std::size_t Size() const { return entries_.size(); }
    // How many images were made since the cache was created.
    std::uint64_t Loads() const { return loads_; }

    // Reads a file at its own size, as a copy in memory that keeps no hold
    // on the file (so that it can be edited while the category is applied).
    static std::unique_ptr<platform::Bitmap> LoadFile(const ImageKey& key);

    // The file an image of `key` is made from: NAME@2x.png (in whatever
    // case the folder holds it) when the scale is kDoubleScale or more and
    // that file exists, the key's path otherwise.
    static ImageSource SourceOf(const ImageKey& key);
    // "dir\NAME@2x.png" for "dir\NAME.png" (before the extension, if any).
    static std::string DoubleDensityPath(const std::string& path);

    // The image of `key` read from `source` and resized to the key's scale
    // (each side rounded, at least 1 pixel). A size beyond what an image may
    // have keeps the file's own size.
    static std::unique_ptr<platform::Bitmap> LoadAtScale(const ImageKey& key, const ImageSource& source);
    static std::unique_ptr<platform::Bitmap> LoadAtScale(const ImageKey& key) {
        return LoadAtScale(key, SourceOf(key));
    }

    // A side of `extent` pixels at `from` percent, drawn at `to` percent.
    static std::uint32_t ScaledExtent(std::uint32_t extent, std::int32_t from, std::int32_t to);

private:
    struct Entry {
        std::string source;
        platform::FileStamp stamp;
        std::shared_ptr<platform::Bitmap> image;
    };
    std::map<ImageKey, Entry> entries_;
    std::uint64_t loads_ = 0;
};

// A folder's entries without the double-density variants (NAME@2x.png) of
// files it also holds: those are drawn for their image, so a list of images
// neither shows nor counts them, and nothing chooses them by themselves. A
// variant whose image is missing stays, as an image like any other. Folders
// and the order are kept.
std::vector<platform::FolderEntry> ImagesOfTheirOwn(std::vector<platform::FolderEntry> entries);

}  // namespace effects
