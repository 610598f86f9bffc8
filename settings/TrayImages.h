// The tray icon's two 16 x 16 pictures, drawn in code: a pointer with a
// golden sparkle while the effects are on, the same pointer in grey while
// they are off. The Windows build carries the same pictures as icon
// resources, drawn at every icon size from here.
#pragma once
#include <vector>

#include "engines/ArgbImage.h"

namespace settings {

inline constexpr int kIconEffectsOn = 0;
inline constexpr int kIconEffectsOff = 1;

// Index kIconEffectsOn, then kIconEffectsOff.
std::vector<platform::ArgbImage> DrawTrayImages();

// Picture `index` at side x side pixels, for the program's icon file
// (tools/icons): at 16 the pixel picture DrawTrayImages gives, at other
// sizes the same shapes drawn smoothly.
platform::ArgbImage DrawTrayImage(int index, int side);

}  // namespace settings
