// The decoded images of the applied category, shared by its effect windows.
//
// One decode per image file while a category is applied: the first window
// that asks for a file decodes it, every later one gets the same pixels. An
// entry is keyed by the path and a scale (percent of the file's own size, 100
// for the file as it is) and remembers the file's size and write time; a file
// found changed on disk is read again and replaces its entry, so the cache
// never holds more than one image per file and scale. The controller empties
// it whenever a category is applied again or the effects are switched off.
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

#include "platform/Bitmap.h"
#include "platform/Files.h"

namespace effects {

inline constexpr std::int32_t kNaturalScale = 100;

struct ImageKey {
    std::string path;
    std::int32_t scalePercent = kNaturalScale;
    auto operator<=>(const ImageKey&) const = default;
};

class ImageCache {
public:
    // Makes the image of a key from its file; the default reads the file at
    // its own size. Never returns null.
    using Loader = std::function<std::unique_ptr<platform::Bitmap>(const ImageKey&)>;

    // The image of `key`, decoded now if it is not cached or its file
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

private:
    struct Entry {
        platform::FileStamp stamp;
        std::shared_ptr<platform::Bitmap> image;
    };
    std::map<ImageKey, Entry> entries_;
    std::uint64_t loads_ = 0;
};

}  // namespace effects
