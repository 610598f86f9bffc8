/*
 * Builds the bytes of an .ico file in memory. Each image is first encoded by itself, as a bitmap
 * with a mask below 256 pixels a side and as PNG at 256, because the directory in front of the
 * data needs the size of every entry. Then come the header, one directory entry per image and the
 * encoded images in the same order. An empty result stands for failure throughout.
 */
#include "tools/icons/IconFile.h"

#include "platform/sim/PngWriter.h"
#include "settings/TrayImages.h"

namespace icons {
namespace {

constexpr int kPngFromSide = 256;
constexpr std::size_t kDirectoryHeaderSize = 6;
constexpr std::size_t kDirectoryEntrySize = 16;
constexpr std::uint32_t kBitmapHeaderSize = 40;

// Writes the low byte first, as the icon format wants: 0x0128 becomes 28 01. Bits above the
// sixteenth are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A 32-bit bitmap as an icon holds it: the header with the doubled height
// of colour and mask, the colour rows bottom up (blue, green, red, alpha),
// then the mask rows bottom up, one bit a pixel (set: transparent), each row
// padded to four bytes.
std::vector<std::uint8_t> BitmapEntry(const platform::ArgbImage& image) {
    const std::uint32_t w = image.width, h = image.height;
    // Rounds a row of w bits up to whole 32-bit words, in bytes: 24 pixels give 55 / 32 * 4 = 4,
    // and 48 give 79 / 32 * 4 = 8.
    const std::uint32_t maskStride = (w + 31) / 32 * 4;
    std::vector<std::uint8_t> out;
    Put32(out, kBitmapHeaderSize);
    Put32(out, w);
    Put32(out, 2 * h);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits a pixel
    Put32(out, 0);   // no compression
    Put32(out, w * h * 4 + maskStride * h);
    for (int i = 0; i < 4; ++i) Put32(out, 0);  // resolution and palette: none
    // The test comes before the decrement, so the unsigned counter runs from h - 1 to 0 and stops.
    // Put32 writes an ARGB value low byte first, which gives the blue, green, red, alpha order.
    for (std::uint32_t row = h; row-- > 0;)
        for (std::uint32_t x = 0; x < w; ++x) Put32(out, image.pixels[static_cast<std::size_t>(row) * w + x]);
    for (std::uint32_t row = h; row-- > 0;) {
        // Only pixels with alpha 0 set their bit; partly transparent ones stay clear. The leftmost
        // pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
        std::vector<std::uint8_t> bits(maskStride, 0);
        for (std::uint32_t x = 0; x < w; ++x)
            if ((image.pixels[static_cast<std::size_t>(row) * w + x] >> 24) == 0)
                bits[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), bits.begin(), bits.end());
    }
    return out;
}

std::vector<std::uint8_t> PngEntry(const platform::ArgbImage& image) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(image.pixels.size() * 4);
    // The PNG encoder takes bytes in the order red, green, blue, alpha, so each ARGB value is
    // taken apart by shifts.
    for (std::uint32_t p : image.pixels)
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                 static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
    std::vector<std::uint8_t> png;
    sim::EncodePngRgba(image.width, image.height, rgba, png);
    return png;
}

}  // namespace

// One bad image makes the whole result empty, so no partial file comes out. An empty list gives
// just the six-byte header with a count of zero.
std::vector<std::uint8_t> EncodeIconFile(const std::vector<platform::ArgbImage>& images) {
    std::vector<std::vector<std::uint8_t>> entries;
    for (const platform::ArgbImage& image : images) {
        const bool square = image.width == image.height && image.width >= 1 && image.width <= 256;
        // The encoders index the pixels by width and height without a check of their own, so the
        // count has to match before they are called.
        if (!square || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) return {};
        entries.push_back(image.width >= kPngFromSide ? PngEntry(image) : BitmapEntry(image));
        if (entries.back().empty()) return {};
    }
    std::vector<std::uint8_t> out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // an icon, not a cursor
    Put16(out, static_cast<std::uint32_t>(images.size()));
    // The first image starts right after the directory: with five images at 6 + 16 * 5 = 86.
    std::uint32_t offset = static_cast<std::uint32_t>(kDirectoryHeaderSize + kDirectoryEntrySize * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::uint32_t side = images[i].width;
        out.push_back(static_cast<std::uint8_t>(side == 256 ? 0 : side));  // 0 stands for 256
        out.push_back(static_cast<std::uint8_t>(side == 256 ? 0 : side));
        out.push_back(0);  // no palette
        out.push_back(0);
        Put16(out, 1);   // planes
        Put16(out, 32);  // bits a pixel
        Put32(out, static_cast<std::uint32_t>(entries[i].size()));
        Put32(out, offset);
        // Each offset is the previous one plus that entry's size, which holds only because the
        // loop below appends the entries in this same order without gaps.
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    for (const auto& entry : entries) out.insert(out.end(), entry.begin(), entry.end());
    return out;
}

std::vector<std::uint8_t> MakeProgramIcon(int index) {
    std::vector<platform::ArgbImage> images;
    for (int side : kIconSides) images.push_back(settings::DrawTrayImage(index, side));
    return EncodeIconFile(images);
}

}  // namespace icons
