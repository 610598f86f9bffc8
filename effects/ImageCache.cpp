#include "effects/ImageCache.h"

#include <algorithm>
#include <optional>
#include <set>

#include "engines/AsciiCase.h"
#include "engines/ImageLimits.h"

namespace effects {

std::unique_ptr<platform::Bitmap> ImageCache::LoadFile(const ImageKey& key) {
    std::unique_ptr<platform::Bitmap> loaded = platform::Bitmap::FromFile(key.path);
    if (loaded->LastStatus() != platform::imagestatus::kOk) return loaded;
    std::unique_ptr<platform::Bitmap> copy = loaded->Copy();
    // A copy that could not be made: the file's own object still draws.
    return copy ? std::move(copy) : std::move(loaded);
}

std::string ImageCache::DoubleDensityPath(const std::string& path) {
    const std::size_t name = path.find_last_of("\\/");
    const std::size_t dot = path.find_last_of('.');
    // The dot counts only past the name's first character: dir.v2\name and dir\.png both get the
    // suffix at their very end.
    const bool hasExtension = dot != std::string::npos && (name == std::string::npos || dot > name + 1);
    if (!hasExtension) return path + "@2x";
    return path.substr(0, dot) + "@2x" + path.substr(dot);
}

namespace {

// The file `path` names, in the case the folder holds its name in, if it is
// there: the folder's listing matches without regard to case on both
// backends, whatever the file system beneath does.
std::optional<std::string> FileAsListed(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/") + 1;  // 0 without a folder
    const std::string folder = path.substr(0, cut);
    const std::string name = path.substr(cut);
    if (name.empty()) return std::nullopt;
    for (const platform::FolderEntry& entry : platform::ListFiles(folder, name))
        if (!entry.isDirectory && platform::SameIgnoringAsciiCase(entry.name, name)) return folder + entry.name;
    return std::nullopt;
}

}  // namespace

ImageSource ImageCache::SourceOf(const ImageKey& key) {
    if (key.scalePercent >= kDoubleScale && !key.path.empty()) {
        if (std::optional<std::string> doubled = FileAsListed(DoubleDensityPath(key.path)))
            return {*doubled, kDoubleScale};
    }
    return {key.path, kNaturalScale};
}

std::vector<platform::FolderEntry> ImagesOfTheirOwn(std::vector<platform::FolderEntry> entries) {
    std::set<std::string> variants;
    for (const platform::FolderEntry& entry : entries)
        if (!entry.isDirectory) variants.insert(platform::AsciiLowered(ImageCache::DoubleDensityPath(entry.name)));
    std::erase_if(entries, [&](const platform::FolderEntry& entry) {
        return !entry.isDirectory && variants.count(platform::AsciiLowered(entry.name)) > 0;
    });
    return entries;
}

std::uint32_t ImageCache::ScaledExtent(std::uint32_t extent, std::int32_t from, std::int32_t to) {
    if (extent == 0 || from <= 0 || to <= 0) return extent;
    // Half the divisor is added to round to nearest: 33 pixels from 100 to 150 give (4950 + 50) /
    // 100 = 50.
    const std::uint64_t scaled = (std::uint64_t{extent} * static_cast<std::uint32_t>(to) + static_cast<std::uint32_t>(from) / 2) /
                                 static_cast<std::uint32_t>(from);
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(scaled, 1, UINT32_MAX));
}

std::unique_ptr<platform::Bitmap> ImageCache::LoadAtScale(const ImageKey& key, const ImageSource& source) {
    std::unique_ptr<platform::Bitmap> image = LoadFile({source.path});
    if (key.scalePercent == source.scalePercent || image->LastStatus() != platform::imagestatus::kOk) return image;
    const std::uint32_t width = ScaledExtent(image->Width(), source.scalePercent, key.scalePercent);
    const std::uint32_t height = ScaledExtent(image->Height(), source.scalePercent, key.scalePercent);
    if (width == image->Width() && height == image->Height()) return image;
    // Checked before the resize, so that no oversized image is allocated.
    if (!platform::IsLoadableImageSize(width, height)) return image;
    std::unique_ptr<platform::Bitmap> resized = image->Resized(width, height);
    // A resize that failed: the image at its own size still draws.
    if (!resized || resized->LastStatus() != platform::imagestatus::kOk) return image;
    return resized;
}

std::shared_ptr<platform::Bitmap> ImageCache::Get(const ImageKey& key, const Loader& load) {
    const ImageSource source = SourceOf(key);
    // Taken before the load: if the file is rewritten meanwhile, the older stamp makes the next
    // call read it again.
    const platform::FileStamp stamp = platform::ReadFileStamp(source.path);
    auto found = entries_.find(key);
    // The path is compared too, because a double-density file that appears or goes away changes
    // the source under an unchanged key.
    if (found != entries_.end() && found->second.source == source.path && found->second.stamp == stamp)
        return found->second.image;
    std::shared_ptr<platform::Bitmap> image = load ? load(key) : LoadAtScale(key, source);
    ++loads_;
    entries_.insert_or_assign(key, Entry{source.path, stamp, image});
    return image;
}

}  // namespace effects
