// A category as its stored settings make it: its images as the image list
// shows them, and what it plays with when applied as stored (the settings
// window's Apply of an untouched window). The settings window lists images
// with it; the controller plays a program's rule with it, so that such a
// category is shown without the window and without a write.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/IniFile.h"
#include "storage/UserConfig.h"

namespace storage {

// The name an image file is listed and stored under: the file name without
// its last four characters (the ".png").
std::string ImageNameOf(const std::string& fileName);

// `value` brought into [min, max]; min when max lies below min.
std::int32_t ClampToRange(std::int32_t value, std::int32_t min, std::int32_t max);

struct CategoryImage {
    std::string name;  // as listed and stored
    std::string path;  // the file's full path
    bool checked = true;
};
struct CategoryImages {
    std::vector<CategoryImage> images;  // in list order
    // The catalogue's ForceSelectAll: every image is used, none can be unticked.
    bool forceAll = false;
};
// The "*.png" files of the category's folders under `programFolder`
// "Cursor\", folder by folder in the catalogue's order (the list ends at the
// first folder that is missing), each folder in file order, with the user's
// choice of each.
CategoryImages ListCategoryImages(const IniFile& config, const IniFile& catalogue, const std::string& programFolder,
                                  const std::string& category);

// What a category plays with, as the program-wide state carries it.
struct StoredCategory {
    std::string name;
    std::array<std::int32_t, kParameterCount> parameters{};
    std::vector<std::string> images;  // paths of the selected images, in list order
    bool randomImage = true;
    bool randomColor = true;
};
// Each parameter is the row's value brought into the row's range as the
// panel's arrows hold it (16 bits).
StoredCategory ReadStoredCategory(const IniFile& config, const IniFile& catalogue, const std::string& programFolder,
                                  const std::string& category);

}  // namespace storage
