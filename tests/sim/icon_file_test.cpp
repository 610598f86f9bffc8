// The program's icon files: the committed ones (the Windows build's
// resources) are exactly what tools/icons draws now, and each holds a
// picture for every small-icon size up to 250 % and the large sizes, with the 16-pixel picture identical to the tray's.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings/TrayImages.h"
#include "tools/icons/IconFile.h"

namespace {

// A file that cannot be opened gives an empty vector, not an error, so callers must rule out an
// empty expected value before comparing.
std::vector<std::uint8_t> ReadCommitted(const char* name) {
    std::ifstream in(std::string(NUXO_SOURCE_DIR) + "/app/resources/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Joins four bytes, lowest first, as icon files store them; the caller must keep at + 3 inside the
// vector. The top byte is widened to unsigned before its shift, which could otherwise reach the
// sign bit of an int.
std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

TEST(IconFileTest, TheCommittedIconsAreWhatTheGeneratorDraws) {
    for (int index : {settings::kIconEffectsOn, settings::kIconEffectsOff}) {
        SCOPED_TRACE(icons::kIconFileNames[index]);
        const std::vector<std::uint8_t> made = icons::MakeProgramIcon(index);
        // Without this, a missing committed file and a failed drawing would both be empty and
        // compare equal.
        ASSERT_FALSE(made.empty());
        EXPECT_TRUE(ReadCommitted(icons::kIconFileNames[index]) == made)
            << "draw them anew: build/host/bin/nuxo-icons app/resources";
    }
}

TEST(IconFileTest, HoldsEverySizeAndTheTrayPictureAtSixteen) {
    const std::vector<int> expected{16, 20, 24, 32, 40, 48, 256};
    const std::vector<platform::ArgbImage> tray = settings::DrawTrayImages();
    for (int index : {settings::kIconEffectsOn, settings::kIconEffectsOff}) {
        const std::vector<std::uint8_t> file = icons::MakeProgramIcon(index);
        ASSERT_EQ(file[4], expected.size());  // entries
        std::vector<int> sides;
        for (std::size_t e = 0; e < expected.size(); ++e)
            sides.push_back(file[6 + 16 * e] == 0 ? 256 : file[6 + 16 * e]);
        EXPECT_EQ(sides, expected);
        // The first entry: a bitmap header, then the rows bottom up.
        const std::size_t image = Read32(file, 6 + 12);
        ASSERT_EQ(Read32(file, image), 40u);
        EXPECT_EQ(Read32(file, image + 8), 32u);  // colour and mask
        for (std::uint32_t y = 0; y < 16; ++y)
            for (std::uint32_t x = 0; x < 16; ++x)
                ASSERT_EQ(Read32(file, image + 40 + 4 * ((15 - y) * 16 + x)),
                          tray[static_cast<std::size_t>(index)].pixels[y * 16 + x])
                    << index << ": " << x << "," << y;
        // The 256-pixel picture, the last, is stored as PNG.
        const std::size_t large = Read32(file, 6 + (expected.size() - 1) * 16 + 12);
        EXPECT_EQ(std::string(file.begin() + static_cast<std::ptrdiff_t>(large) + 1,
                              file.begin() + static_cast<std::ptrdiff_t>(large) + 4),
                  "PNG");
    }
}

TEST(IconFileTest, RefusesImagesThatAreNotSquareOrTooLarge) {
    platform::ArgbImage wide;
    wide.width = 4;
    wide.height = 2;
    // Eight pixels match 4 x 2, so only the shape can cause the refusal.
    wide.pixels.assign(8, 0);
    platform::ArgbImage huge;
    huge.width = huge.height = 257;
    huge.pixels.assign(257 * 257, 0);
    // Each image is encoded alone, so one refusal cannot hide another's acceptance; the
    // default-made one covers empty input.
    for (const auto& image : {wide, huge, platform::ArgbImage{}}) EXPECT_TRUE(icons::EncodeIconFile({image}).empty());
}

}  // namespace
