#include "settings/TrayImages.h"

#include <array>
#include <cstdint>

namespace settings {
namespace {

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

}  // namespace

std::vector<platform::ArgbImage> DrawTrayImages() {
    return {Draw({0xFF101010u, 0xFFFFFFFFu, 0xFFFFC21Au, 0xFFFFF6C0u}),
            Draw({0xFF505050u, 0xFFC8C8C8u, 0xFF9A9A9Au, 0xFFD0D0D0u})};
}

}  // namespace settings
