// Unit Pubfunction: the colour tint of an effect image.
#pragma once
#include <cstdint>

#include "platform/Bitmap.h"

namespace effects {

// One channel of the screen blend: lightens `channel` towards `tint`.
constexpr std::uint8_t TintChannel(std::uint8_t channel, int tint) {
    return static_cast<std::uint8_t>(255 - ((255 - channel) * (255 - tint) / 255));
}

// Tints every pixel of the bitmap in place towards (red, green, blue) with a
// screen blend; alpha is left alone. Returns the status of the final unlock;
// failures are stored in the bitmap's last status and nothing is thrown.
int TintBitmap(platform::Bitmap& bitmap, int red, int green, int blue);

}  // namespace effects
