// The program's icon files (.ico) for the Windows build's resources, drawn
// by settings/TrayImages at every size the shell asks for. The sizes up to
// 48 are 32-bit bitmaps with their mask; 256 is stored as PNG, as Windows
// expects of that size. The files are committed (app/resources) because the
// cross build cannot run a host program; a test checks that they are what
// this code makes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engines/ArgbImage.h"

namespace icons {

// The small-icon sides at 100, 125, 150, 200 and 250 % (16, 20, 24, 32,
// 40), the large icon's at 100 and 150 % (32, 48), and the shell's largest
// view, so that no scale Windows offers has to resample a picture.
inline constexpr int kIconSides[] = {16, 20, 24, 32, 40, 48, 256};

// An .ico file holding `images` (each square, 1 to 256 pixels a side) in
// the order given. Empty when an image has no pixels or a side out of range.
std::vector<std::uint8_t> EncodeIconFile(const std::vector<platform::ArgbImage>& images);

// The icon file of tray picture `index` (settings::kIconEffectsOn or
// kIconEffectsOff) at every side of kIconSides.
std::vector<std::uint8_t> MakeProgramIcon(int index);

// The committed files' names under app/resources, by picture index.
inline constexpr const char* kIconFileNames[] = {"NuxoCursor.ico", "NuxoCursorOff.ico"};

}  // namespace icons
