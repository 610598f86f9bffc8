// The tray icon's two 16 x 16 pictures, drawn in code: a pointer with a
// golden sparkle while the effects are on, the same pointer in grey while
// they are off.
#pragma once
#include <vector>

#include "platform/PngDecoder.h"

namespace settings {

inline constexpr int kIconEffectsOn = 0;
inline constexpr int kIconEffectsOff = 1;

// Index kIconEffectsOn, then kIconEffectsOff.
std::vector<platform::ArgbImage> DrawTrayImages();

}  // namespace settings
