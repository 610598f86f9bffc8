// The picture every engine and both backends hand around: what the PNG
// decoder makes, the scaler resizes and the platform shows.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// 0xAARRGGBB, not premultiplied, row-major, top row first.
struct ArgbImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> pixels;
};

}  // namespace platform
