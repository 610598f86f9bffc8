/*
 * Turns a category's stored settings into the list of its images and the set of values it plays
 * with. ReadStoredCategory builds on ListCategoryImages, so both see the same images in the same
 * order, and keeps the paths of the checked ones. Nothing is cached or written here: each call
 * reads the two INI files and the folders again.
 */
#include "storage/StoredCategory.h"

#include <algorithm>
#include <limits>

#include "effects/ImageCache.h"
#include "platform/Files.h"
#include "storage/Catalogue.h"

namespace storage {

namespace {

constexpr const char* kImageRoot = "Cursor\\";
constexpr const char* kImagePattern = "*.png";
constexpr std::size_t kImageExtensionLength = 4;

// Saturates instead of cutting bits: 40000 becomes 32767, where a plain cast would give -25536 and
// turn the range upside down.
std::int32_t To16(std::int32_t value) {
    return std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                    std::numeric_limits<std::int16_t>::max());
}

}  // namespace

std::string ImageNameOf(const std::string& fileName) {
    return fileName.size() < kImageExtensionLength ? std::string()
                                                   : fileName.substr(0, fileName.size() - kImageExtensionLength);
}

std::int32_t ClampToRange(std::int32_t value, std::int32_t min, std::int32_t max) {
    // Tested first because std::clamp is undefined for a reversed range; (5, 10, 0) gives 10.
    if (max < min) return min;
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

CategoryImages ListCategoryImages(const IniFile& config, const IniFile& catalogue, const std::string& programFolder,
                                  const std::string& category) {
    CategoryImages list;
    list.forceAll = catalogue.ReadBool(category, "ForceSelectAll", false);
    for (const std::string& folderName : ParseFolderList(catalogue.ReadString(category, "Directory", ""))) {
        // `programFolder` must end with a backslash, as none is added between it and "Cursor\".
        const std::string folder = programFolder + kImageRoot + folderName + "\\";
        if (!platform::DirectoryExists(folder)) break;
        // An image's double-density file is drawn for it, not listed beside it.
        for (const platform::FolderEntry& entry : effects::ImagesOfTheirOwn(platform::ListFiles(folder, kImagePattern))) {
            if (entry.isDirectory) continue;  // ".", ".." and folders named like images
            const std::string image = ImageNameOf(entry.name);
            // The choice is looked up by name alone, so equally named images in two folders share
            // it.
            const bool checked = list.forceAll || ReadImageChoice(config, category, image);
            list.images.push_back({image, folder + entry.name, checked});
        }
    }
    return list;
}

StoredCategory ReadStoredCategory(const IniFile& config, const IniFile& catalogue, const std::string& programFolder,
                                  const std::string& category) {
    StoredCategory stored;
    stored.name = category;
    for (int i = 0; i < kParameterCount; ++i) {
        const ParameterRow row = ReadParameterRow(config, catalogue, category, i);
        stored.parameters[static_cast<std::size_t>(i)] = ClampToRange(row.value, To16(row.min), To16(row.max));
    }
    // The loop keeps the temporary list alive because `.images` is a direct member; a reference
    // returned by an accessor might dangle.
    for (const CategoryImage& image : ListCategoryImages(config, catalogue, programFolder, category).images)
        if (image.checked) stored.images.push_back(image.path);
    stored.randomImage = ReadRandomImage(config, catalogue, category);
    stored.randomColor = ReadRandomColor(config, catalogue, category);
    return stored;
}

}  // namespace storage
