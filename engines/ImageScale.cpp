/*
 * Turns a picture into a new one of another size, by whole-pixel averaging, by a weighted tent
 * filter, or by plain copying into a box. Both resizers sum colour times alpha and divide by the
 * summed alpha at the end, since the pixels come in and go out unpremultiplied. The smooth one
 * first computes which source pixels each target column and row draws on, then applies those lists
 * across and down. Nothing is kept between calls, and sources are read without checking that their
 * pixels fill width times height.
 */
#include "engines/ImageScale.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

ArgbImage ScaleImage(const ArgbImage& source, std::uint32_t width, std::uint32_t height) {
    ArgbImage out;
    // Returns before the size is set, so a zero on either side gives 0 x 0 with no pixels, and the
    // divisions below never meet a zero.
    if (width == 0 || height == 0 || source.width == 0 || source.height == 0) return out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::uint32_t ty = 0; ty < height; ++ty) {
        // Source rows [y0, y1) cover this target row; at least one row.
        const std::uint64_t y0 = std::uint64_t{ty} * source.height / height;
        // Shrinking 5 rows to 2 gives [0, 2) and [2, 5), with no gap or overlap. Enlarging 2 to 4
        // would give some empty ranges, so the max makes each target row repeat one source row.
        const std::uint64_t y1 = std::max(y0 + 1, std::uint64_t{ty + 1} * source.height / height);
        for (std::uint32_t tx = 0; tx < width; ++tx) {
            const std::uint64_t x0 = std::uint64_t{tx} * source.width / width;
            const std::uint64_t x1 = std::max(x0 + 1, std::uint64_t{tx + 1} * source.width / width);
            // 64 bits, because colour times alpha reaches 65025 and a 32-bit sum could overflow
            // after about 66,000 source pixels.
            std::uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
            for (std::uint64_t y = y0; y < y1; ++y) {
                for (std::uint64_t x = x0; x < x1; ++x) {
                    const std::uint32_t p = source.pixels[y * source.width + x];
                    const std::uint32_t pa = p >> 24;
                    a += pa;
                    r += ((p >> 16) & 0xFF) * pa;
                    g += ((p >> 8) & 0xFF) * pa;
                    b += (p & 0xFF) * pa;
                    ++n;
                }
            }
            std::uint32_t pixel = 0;
            // Adding half the divisor rounds to nearest. One opaque red and one clear pixel give a
            // = 255 and n = 2, so alpha is 128 while red stays 255: 0x80FF0000. With a = 0 there
            // is no colour to recover, and the pixel stays 0.
            if (a > 0) {
                pixel = static_cast<std::uint32_t>((a + n / 2) / n) << 24 |
                        static_cast<std::uint32_t>((r + a / 2) / a) << 16 |
                        static_cast<std::uint32_t>((g + a / 2) / a) << 8 | static_cast<std::uint32_t>((b + a / 2) / a);
            }
            out.pixels[static_cast<std::size_t>(ty) * width + tx] = pixel;
        }
    }
    return out;
}

namespace {

// The source pixels one target pixel takes along an axis, with weights that
// sum to 1.
struct Taps {
    std::uint32_t first = 0;
    std::vector<double> weights;
};

// Builds one Taps per target pixel along one axis. Both sizes must be nonzero: sourceSize - 1
// would wrap and ratio would divide by zero.
std::vector<Taps> TentTaps(std::uint32_t sourceSize, std::uint32_t targetSize) {
    const double ratio = static_cast<double>(sourceSize) / targetSize;
    const double radius = std::max(ratio, 1.0);
    std::vector<Taps> taps(targetSize);
    for (std::uint32_t t = 0; t < targetSize; ++t) {
        // Pixel centres lie at half positions, hence the two halves. Enlarging 2 to 4, target 1
        // has its centre at 0.25 and takes pixels 0 and 1 with weights 0.75 and 0.25.
        const double centre = (t + 0.5) * ratio - 0.5;
        const auto low = static_cast<std::int64_t>(std::floor(centre - radius)) + 1;
        const auto high = static_cast<std::int64_t>(std::ceil(centre + radius)) - 1;
        // Clamping keeps first plus any weight index inside the source, which lets ResampleImage
        // index without bounds checks.
        const std::int64_t first = std::clamp<std::int64_t>(low, 0, sourceSize - 1);
        const std::int64_t last = std::clamp<std::int64_t>(high, 0, sourceSize - 1);
        Taps& tap = taps[t];
        tap.first = static_cast<std::uint32_t>(first);
        double sum = 0;
        for (std::int64_t s = first; s <= last; ++s) {
            const double w = std::max(0.0, 1.0 - std::abs(s - centre) / radius);
            tap.weights.push_back(w);
            sum += w;
        }
        if (sum <= 0) {
            // Nearer the edge than any tap reaches: the nearest pixel.
            tap.weights.assign(last - first + 1, 0.0);
            tap.weights[static_cast<std::size_t>(std::clamp<double>(std::round(centre), first, last) - first)] = 1.0;
            sum = 1.0;
        }
        // Taps cut off at an edge leave a sum that is too small or uneven; dividing by it keeps
        // borders from fading.
        for (double& w : tap.weights) w /= sum;
    }
    return taps;
}

// Alpha runs to 255 but colours to 255 * 255, as they are multiplied by alpha without scaling
// back. Doubles carry the fractions from the first pass to the second, so rounding happens once.
struct Premultiplied {
    double a = 0, r = 0, g = 0, b = 0;
};

}  // namespace

ArgbImage ResampleImage(const ArgbImage& source, std::uint32_t width, std::uint32_t height) {
    ArgbImage out;
    if (width == 0 || height == 0 || source.width == 0 || source.height == 0) return out;
    const std::vector<Taps> across = TentTaps(source.width, width);
    const std::vector<Taps> down = TentTaps(source.height, height);
    // Rows first, into premultiplied values, then columns.
    std::vector<Premultiplied> rows(static_cast<std::size_t>(width) * source.height);
    for (std::uint32_t y = 0; y < source.height; ++y) {
        const std::uint32_t* line = &source.pixels[static_cast<std::size_t>(y) * source.width];
        for (std::uint32_t x = 0; x < width; ++x) {
            Premultiplied sum;
            const Taps& tap = across[x];
            for (std::size_t i = 0; i < tap.weights.size(); ++i) {
                const std::uint32_t p = line[tap.first + i];
                const double a = (p >> 24) * tap.weights[i];
                sum.a += a;
                sum.r += ((p >> 16) & 0xFF) * a;
                sum.g += ((p >> 8) & 0xFF) * a;
                sum.b += (p & 0xFF) * a;
            }
            rows[static_cast<std::size_t>(y) * width + x] = sum;
        }
    }
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    // Takes the unrounded alpha, the same weight the colour sum was built with.
    const auto channel = [](double premultiplied, double alpha) {
        return static_cast<std::uint32_t>(std::clamp(std::lround(premultiplied / alpha), 0L, 255L));
    };
    for (std::uint32_t y = 0; y < height; ++y) {
        const Taps& tap = down[y];
        for (std::uint32_t x = 0; x < width; ++x) {
            Premultiplied sum;
            for (std::size_t i = 0; i < tap.weights.size(); ++i) {
                const Premultiplied& p = rows[static_cast<std::size_t>(tap.first + i) * width + x];
                sum.a += p.a * tap.weights[i];
                sum.r += p.r * tap.weights[i];
                sum.g += p.g * tap.weights[i];
                sum.b += p.b * tap.weights[i];
            }
            const auto alpha = static_cast<std::uint32_t>(std::clamp(std::lround(sum.a), 0L, 255L));
            std::uint32_t pixel = 0;
            // Alpha that rounds to 0 gives a fully zero pixel, which also keeps channel from
            // dividing by zero.
            if (alpha > 0)
                pixel = alpha << 24 | channel(sum.r, sum.a) << 16 | channel(sum.g, sum.a) << 8 | channel(sum.b, sum.a);
            out.pixels[static_cast<std::size_t>(y) * width + x] = pixel;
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
    // Negative when the picture is larger: 5 wide in a box of 2 gives -1, so box columns 0 and 1
    // show picture columns 1 and 2.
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
