// The largest image the program loads, on every backend. Effect images are
// small sprites, each shown in a window of its own on one screen; the
// largest that can make sense is one the size of a 4K screen (3840 x 2160,
// 8.3 million pixels). Beyond that an image only costs memory (32 MB as
// 32-bit pixels at the limit, and one such copy per window that shows it),
// so it loads as an image that failed to load: 0 x 0.
#pragma once
#include <cstdint>

namespace platform {

// Neither side may be longer than this...
inline constexpr std::uint32_t kMaxImageSide = 4096;
// ...nor may the image hold more pixels than this (4096 x 2048).
inline constexpr std::uint64_t kMaxImagePixels = 4096ull * 2048;

inline constexpr bool IsLoadableImageSize(std::uint64_t width, std::uint64_t height) {
    return width <= kMaxImageSide && height <= kMaxImageSide && width * height <= kMaxImagePixels;
}

}  // namespace platform
