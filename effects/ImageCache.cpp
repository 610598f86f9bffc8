#include "effects/ImageCache.h"

namespace effects {

std::unique_ptr<platform::Bitmap> ImageCache::LoadFile(const ImageKey& key) {
    std::unique_ptr<platform::Bitmap> loaded = platform::Bitmap::FromFile(key.path);
    if (loaded->LastStatus() != platform::imagestatus::kOk) return loaded;
    std::unique_ptr<platform::Bitmap> copy = loaded->Copy();
    // A copy that could not be made: the file's own object still draws.
    return copy ? std::move(copy) : std::move(loaded);
}

std::shared_ptr<platform::Bitmap> ImageCache::Get(const ImageKey& key, const Loader& load) {
    const platform::FileStamp stamp = platform::ReadFileStamp(key.path);
    auto found = entries_.find(key);
    if (found != entries_.end() && found->second.stamp == stamp) return found->second.image;
    std::shared_ptr<platform::Bitmap> image = load ? load(key) : LoadFile(key);
    ++loads_;
    entries_.insert_or_assign(key, Entry{stamp, image});
    return image;
}

}  // namespace effects
