/*
 * Builds new ARGB images from a source it leaves untouched. Scaling averages the block of source
 * pixels under each target pixel, without interpolation, so enlarging repeats pixels. Centring
 * copies pixels one to one, cropping what does not fit and leaving uncovered pixels 0.
 */
#include "platform/ImageScale.h"

#include <algorithm>

namespace platform {

ArgbImage ScaleImage(const ArgbImage& source, std::uint32_t width, std::uint32_t height) {
    ArgbImage out;
    if (width == 0 || height == 0 || source.width == 0 || source.height == 0) return out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::uint32_t ty = 0; ty < height; ++ty) {
        // Source rows [y0, y1) cover this target row; at least one row.
        const std::uint64_t y0 = std::uint64_t{ty} * source.height / height;
        // The max matters when enlarging: 2 rows to 4 give target row 0 the range [0, 0), widened
        // to [0, 1). As y0 is below source.height, the widened end stays inside the source.
        const std::uint64_t y1 = std::max(y0 + 1, std::uint64_t{ty + 1} * source.height / height);
        for (std::uint32_t tx = 0; tx < width; ++tx) {
            const std::uint64_t x0 = std::uint64_t{tx} * source.width / width;
            const std::uint64_t x1 = std::max(x0 + 1, std::uint64_t{tx + 1} * source.width / width);
            std::uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
            for (std::uint64_t y = y0; y < y1; ++y) {
                for (std::uint64_t x = x0; x < x1; ++x) {
                    const std::uint32_t p = source.pixels[y * source.width + x];
                    const std::uint32_t pa = p >> 24;
                    a += pa;
                    // Weighting by alpha keeps the unseen colour of transparent pixels out of the
                    // average.
                    r += ((p >> 16) & 0xFF) * pa;
                    g += ((p >> 8) & 0xFF) * pa;
                    b += (p & 0xFF) * pa;
                    ++n;
                }
            }
            std::uint32_t pixel = 0;
            // The alpha sum is a divisor below; a fully transparent block stays 0.
            if (a > 0) {
                // Alpha is averaged over the n pixels, colour over the alpha sum, both rounded to
                // nearest: 0xFFFF0000 beside 0 gives a = 255, n = 2 and the pixel 0x80FF0000.
                pixel = static_cast<std::uint32_t>((a + n / 2) / n) << 24 |
                        static_cast<std::uint32_t>((r + a / 2) / a) << 16 |
                        static_cast<std::uint32_t>((g + a / 2) / a) << 8 | static_cast<std::uint32_t>((b + a / 2) / a);
            }
            out.pixels[static_cast<std::size_t>(ty) * width + tx] = pixel;
        }
    }
    return out;
}

ArgbImage CentreInBox(const ArgbImage& picture, std::int32_t boxWidth, std::int32_t boxHeight) {
    ArgbImage shown;
    const std::int32_t width = std::max(0, boxWidth), height = std::max(0, boxHeight);
    shown.width = static_cast<std::uint32_t>(width);
    shown.height = static_cast<std::uint32_t>(height);
    shown.pixels.assign(static_cast<std::size_t>(shown.width) * shown.height, 0);
    // Signed, because a picture wider than the box gives a negative offset: 15 in 10 gives -2, so
    // columns 2 to 11 show.
    const std::int32_t left = (width - static_cast<std::int32_t>(picture.width)) / 2;
    const std::int32_t top = (height - static_cast<std::int32_t>(picture.height)) / 2;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::int32_t py = y - top;
        if (py < 0 || py >= static_cast<std::int32_t>(picture.height)) continue;
        for (std::int32_t x = 0; x < width; ++x) {
            const std::int32_t px = x - left;
            if (px < 0 || px >= static_cast<std::int32_t>(picture.width)) continue;
            shown.pixels[static_cast<std::size_t>(y) * shown.width + x] =
                picture.pixels[static_cast<std::size_t>(py) * picture.width + px];
        }
    }
    return shown;
}

}  // namespace platform
