/*
 * Draws the tray pictures from constants, by one of two routes that share the same palettes. At 16
 * pixels Draw copies the character grid cell by cell. At other sizes DrawSmooth lays a finer
 * sampling grid over polygons given in the same 16-unit coordinates, asks ColourAt for the colour
 * at each sample and averages the answers into a pixel. Both return straight-alpha ARGB rows from
 * the top down, and nothing is kept between calls.
 */
#include "settings/TrayImages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace settings {
namespace {

// Serves both as the pixel size of the grid picture and as the width of the coordinate space for
// the shapes, so DrawSmooth's scale depends on it.
constexpr int kSide = 16;

// The pointer: 'o' outline, 'f' fill, '*' the sparkle, '.' transparent.
constexpr std::array<const char*, kSide> kShape = {
    "o..........*....",  //
    "oo.........*....",  //
    "ofo.....*.***.*.",  //
    "offo.....*****..",  //
    "offfo...***o***.",  //
    "offffo...*****..",  //
    "offfffo.*.***.*.",  //
    "offffffo...*....",  //
    "offfffffo..*....",  //
    "offffffffo......",  //
    "offfffoooo......",  //
    "offoffo.........",  //
    "ofo.offo........",  //
    "oo..offo........",  //
    "o....offo.......",  //
    ".....oooo.......",  //
};

// Colours are packed as 0xAARRGGBB with straight alpha, the layout DrawSmooth takes apart and puts
// together again.
struct Palette {
    std::uint32_t outline, fill, sparkle, sparkleCore;
};

platform::ArgbImage Draw(const Palette& colours) {
    platform::ArgbImage image;
    image.width = image.height = kSide;
    image.pixels.assign(kSide * kSide, 0);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            std::uint32_t pixel = 0;
            switch (kShape[y][x]) {
                case 'o': pixel = colours.outline; break;
                case 'f': pixel = colours.fill; break;
                case '*': pixel = colours.sparkle; break;
                default: break;
            }
            // The sparkle's centre, drawn as an outline dot in the shape.
            if (x > 8 && kShape[y][x] == 'o') pixel = colours.sparkleCore;
            image.pixels[static_cast<std::size_t>(y) * kSide + x] = pixel;
        }
    }
    return image;
}

// The same picture as shapes, in units of the 16 x 16 grid above, for the
// larger sizes of the program's icon.
struct Vec {
    double x, y;
};

// The pointer's outline, clockwise from the tip.
constexpr std::array<Vec, 7> kPointer = {{{0.0, 0.0},
                                          {10.6, 10.4},
                                          {6.8, 10.6},
                                          {9.2, 15.2},
                                          {6.2, 16.2},
                                          {3.9, 11.7},
                                          {0.0, 15.4}}};
constexpr double kOutlineWidth = 0.85;  // grid units; at least one pixel
// The middle of the cell at column 11, row 4 of the grid.
constexpr Vec kSparkleCentre{11.5, 4.5};
constexpr double kSparkleCoreRadius = 0.9;
constexpr int kSparkleRays = 8;
// Ray lengths from the centre, starting upwards and turning clockwise: long
// upright and level rays, short slanted ones, as in the grid.
constexpr std::array<double, kSparkleRays> kSparkleRayLength = {4.5, 3.4, 3.6, 3.4, 4.5, 3.4, 3.6, 3.4};
// Shorter than every ray, so the outline falls back between the tips and forms a star.
constexpr double kSparkleWaist = 1.25;  // the radius between two rays
constexpr int kSamplesPerSide = 4;      // 16 samples a pixel
constexpr double kPi = 3.14159265358979323846;

// Even-odd test: counts the edges crossed by a level line running right from p, and an odd count
// means inside. For the pointer and p = (2, 5), the first edge is crossed at x = 10.6 * 5 / 10.4,
// about 5.1, and the left edge lies at x = 0, behind the point. One crossing, so p is inside.
bool Inside(const Vec* polygon, std::size_t count, Vec p) {
    bool inside = false;
    for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
        const Vec a = polygon[i], b = polygon[j];
        // The first condition must stay first: it drops level edges, whose b.y - a.y would be a
        // zero divisor. Comparing both ends with the same > also makes a line through a shared
        // corner count consistently.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// The distance carries no sign, so it is the same on either side of the outline, and ColourAt
// tests Inside first. Neighbouring points must differ, because an edge of zero length would divide
// by zero.
double DistanceToEdges(const Vec* polygon, std::size_t count, Vec p) {
    double best = 1e9;
    for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
        const Vec a = polygon[j], b = polygon[i];
        const double dx = b.x - a.x, dy = b.y - a.y;
        // Position of the nearest point along the edge, 0 at a and 1 at b. Without the clamp the
        // distance would be to the endless line, and points past a corner would seem too close.
        const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
    }
    return best;
}

// Alternates ray tips and waist points every 22.5 degrees. Index 0 gives the upper tip at (11.5,
// 0), index 4 uses length 3.6 and gives (15.1, 4.5), and index 8 gives the lower tip at (11.5, 9).
// The cosine is subtracted because y grows downwards.
std::array<Vec, 2 * kSparkleRays> SparkleShape() {
    std::array<Vec, 2 * kSparkleRays> star{};
    for (int i = 0; i < 2 * kSparkleRays; ++i) {
        const double angle = kPi * i / kSparkleRays;  // 0 points upwards
        const double radius = i % 2 == 0 ? kSparkleRayLength[static_cast<std::size_t>(i / 2)] : kSparkleWaist;
        star[static_cast<std::size_t>(i)] = {kSparkleCentre.x + radius * std::sin(angle),
                                             kSparkleCentre.y - radius * std::cos(angle)};
    }
    return star;
}

// The colour of the picture at a point of the grid (0 for transparent).
std::uint32_t ColourAt(const Palette& colours, const std::array<Vec, 2 * kSparkleRays>& sparkle, Vec p,
                       double outlineWidth) {
    // The tests run from the top layer down: core, star, then pointer. Reordering them would let
    // the star cover its own core.
    if (std::hypot(p.x - kSparkleCentre.x, p.y - kSparkleCentre.y) <= kSparkleCoreRadius) return colours.sparkleCore;
    if (Inside(sparkle.data(), sparkle.size(), p)) return colours.sparkle;
    if (!Inside(kPointer.data(), kPointer.size(), p)) return 0;
    // The outline is taken from the inner side of the polygon, so a wider one eats into the fill
    // and the pointer's size does not change.
    return DistanceToEdges(kPointer.data(), kPointer.size(), p) < outlineWidth ? colours.outline : colours.fill;
}

platform::ArgbImage DrawSmooth(const Palette& colours, int side) {
    platform::ArgbImage image;
    image.width = image.height = static_cast<std::uint32_t>(side);
    image.pixels.assign(static_cast<std::size_t>(side) * side, 0);
    const double unitsPerPixel = static_cast<double>(kSide) / side;
    // At side 32 a pixel is 0.5 units and the outline keeps 0.85, or 1.7 pixels. At side 8 a pixel
    // is 2 units, so the outline widens to 2 and does not fade out.
    const double outlineWidth = std::max(kOutlineWidth, unitsPerPixel);
    const auto sparkle = SparkleShape();
    constexpr int kSamples = kSamplesPerSide * kSamplesPerSide;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Premultiplied sums of the samples, then back to straight alpha.
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < kSamplesPerSide; ++sy) {
                for (int sx = 0; sx < kSamplesPerSide; ++sx) {
                    // Samples sit in the middle of their subcells: at side 32 the first lies at
                    // 0.125 of a pixel, which is 0.0625 units.
                    const Vec p{(x + (sx + 0.5) / kSamplesPerSide) * unitsPerPixel,
                                (y + (sy + 0.5) / kSamplesPerSide) * unitsPerPixel};
                    const std::uint32_t c = ColourAt(colours, sparkle, p, outlineWidth);
                    const std::uint32_t a = c >> 24;
                    // Weighting by alpha keeps transparent samples from darkening the edges with
                    // their zero colour. The largest sum is 16 * 255 * 255 = 1,040,400, well
                    // within 32 bits.
                    sum[0] += a;
                    sum[1] += ((c >> 16) & 0xFF) * a;
                    sum[2] += ((c >> 8) & 0xFF) * a;
                    sum[3] += (c & 0xFF) * a;
                }
            }
            // No sample hit the picture. The pixel stays transparent, and the division by sum[0]
            // below is avoided.
            if (sum[0] == 0) continue;
            // Alpha is averaged over all 16 samples, colour only over the covered ones. With 4
            // opaque samples, alpha is (1020 + 8) / 16 = 64, while a channel value of 16 gives
            // (16320 + 510) / 1020 = 16 and is kept. The added halves round to nearest.
            const std::uint32_t alpha = (sum[0] + kSamples / 2) / kSamples;
            const auto channel = [&](std::uint32_t total) { return (total + sum[0] / 2) / sum[0]; };
            image.pixels[static_cast<std::size_t>(y) * side + x] =
                alpha << 24 | channel(sum[1]) << 16 | channel(sum[2]) << 8 | channel(sum[3]);
        }
    }
    return image;
}

// The order must follow kIconEffectsOn and kIconEffectsOff, which index this table directly.
constexpr std::array<Palette, 2> kPalettes = {{{0xFF101010u, 0xFFFFFFFFu, 0xFFFFC21Au, 0xFFFFF6C0u},
                                               {0xFF505050u, 0xFFC8C8C8u, 0xFF9A9A9Au, 0xFFD0D0D0u}}};

}  // namespace

std::vector<platform::ArgbImage> DrawTrayImages() {
    return {Draw(kPalettes[kIconEffectsOn]), Draw(kPalettes[kIconEffectsOff])};
}

platform::ArgbImage DrawTrayImage(int index, int side) {
    // The cast turns a negative index into a huge one, so at() throws std::out_of_range for it
    // just as for one past the end.
    const Palette& colours = kPalettes.at(static_cast<std::size_t>(index));
    return side == kSide ? Draw(colours) : DrawSmooth(colours, side);
}

}  // namespace settings
