// A bitmap's state on the simulated desktop, shared by the images and the
// layered-window canvas that uploads them.
#pragma once
#include <cstdint>
#include <vector>

#include "engines/ArgbImage.h"
#include "platform/Bitmap.h"

namespace platform {

struct Bitmap::Native {
    ArgbImage image;
    bool valid = false;
    std::vector<LockedPixels*> locks;
};

// A pixel as a layered window keeps it: its colour premultiplied by its alpha.
inline std::uint32_t Premultiply(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    std::uint32_t out = a << 24;
    for (int shift : {16, 8, 0}) out |= (((argb >> shift) & 0xFF) * a + 127) / 255 << shift;
    return out;
}

}  // namespace platform
