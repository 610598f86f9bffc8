// Readers of the category catalogue, Category.ini: which categories are
// offered, where their images lie, and how each one's effect behaves. The
// program never writes this file. Every read goes to the file at that moment.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "storage/IniFile.h"

namespace storage {

inline constexpr const char* kGeneralSection = "General";

// The names of the offered categories, in slot order: slots 0 .. Count-1,
// skipping empty names and categories whose State is not true.
std::vector<std::string> EnumerateCategories(const IniFile& catalogue);

// The slots below `count` that a key of the General section can name, in
// ascending order, given the section's key names: "Name<n>" in any case,
// n in plain decimal without leading zeros, as reading "Name" + n finds
// it. Every other slot reads as an empty name, so walking only these gives
// what walking all `count` slots gives, however large `count` is.
std::vector<std::int32_t> NamedSlots(const std::vector<std::string>& keyNames, std::int32_t count);

// The folder names of a Directory value, in order: each name must be followed
// by '|'; the list ends at the first empty name. A value with no '|' at all
// yields one empty name (the image root itself), as does "".
std::vector<std::string> ParseFolderList(const std::string& directoryValue);

// The motion type of a category's effect, its CursorType. The catalogue holds
// the number; any number but 1 to 4 is kept as it is and sets up no effect
// windows.
enum class MotionType : std::int32_t {
    None = 0,
    Chain = 1,        // links trailing the pointer, all made at once
    SpawnOnMove = 2,  // particles thrown off by pointer moves
    Ring = 3,         // particles with evenly spread start angles, all at once
    Group = 4,        // particles made together, all at once
};

// What the controller reads each time the active category is set up.
struct CategoryBehaviour {
    bool state = false;
    bool timer = false;
    std::int32_t interval = 1000;
    MotionType cursorType = MotionType::None;
    std::int32_t cursorSubType = 0;
};
CategoryBehaviour ReadCategoryBehaviour(const IniFile& catalogue, const std::string& category);

}  // namespace storage
