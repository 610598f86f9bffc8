// nuxo-preview's pictures: when frames are taken and how long each shows,
// the palette of a frame, and the animated GIF read back with giflib and
// laid frame over frame as a viewer does.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "tests/support/TempFolder.h"
#include "tools/preview/GifWriter.h"
#include "tools/preview/Palette.h"
#include "tools/preview/PreviewRun.h"

namespace {

namespace fs = std::filesystem;
using preview::ColourCount;
using preview::PackedRgb;

// Checks three stages of picture making in turn: the frame schedule against a table, the palette
// by mapping colours through it, and the GIF writer by a round trip. For the round trip, Screen
// draws RGBA pictures, GifAnimation writes them, Decode rebuilds the full screen after each frame,
// and Packed turns the originals into the same packed form for comparison. Colours are held as
// red, green and blue bytes at shifts 16, 8 and 0. Colour loss is measured by Distance, with a
// tolerance set by each test.
int Channel(PackedRgb rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

// The largest difference in one channel, not a sum: 0xFFD700 against 0xFED902 differs by 1, 2 and
// 2, which gives 2. A tolerance therefore bounds red, green and blue separately.
int Distance(PackedRgb a, PackedRgb b) {
    int largest = 0;
    for (int shift : {16, 8, 0}) largest = std::max(largest, std::abs(Channel(a, shift) - Channel(b, shift)));
    return largest;
}

// ---------------------------------------------------------------- schedule

TEST(PreviewScheduleTest, FramesCoverTheRunAndDelaysAddUpToTheFrameTimes) {
    struct Case {
        std::uint64_t ms;
        int fps;
        std::vector<std::uint64_t> times;
        std::vector<int> delays;
    };
    // At 30 fps the 100 ms run has delays 3 + 4 + 3 = 10 centiseconds, so the rounding of 33.3 ms
    // does not pile up. An empty run still has one frame. A frame that would fall exactly on the
    // end is left out: 120 ms at 25 fps gives three frames, 121 ms gives a fourth at 120.
    const Case cases[] = {
        {100, 30, {0, 33, 66}, {3, 4, 3}},
        {0, 25, {0}, {4}},
        {1, 50, {0}, {2}},
        {120, 25, {0, 40, 80}, {4, 4, 4}},
        {121, 25, {0, 40, 80, 120}, {4, 4, 4, 4}},
        {3000, 1, {0, 1000, 2000}, {100, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ms) + " ms at " + std::to_string(c.fps) + " fps");
        const preview::FrameSchedule schedule(c.ms, c.fps);
        std::vector<std::uint64_t> times;
        std::vector<int> delays;
        for (std::size_t i = 0; i < schedule.count(); ++i) {
            times.push_back(schedule.TimeOf(i));
            delays.push_back(schedule.DelayCentiseconds(i));
        }
        EXPECT_EQ(times, c.times);
        EXPECT_EQ(delays, c.delays);
    }
}

// ---------------------------------------------------------------- palette

TEST(PreviewPaletteTest, FewColoursAreKeptExactly) {
    const std::vector<PackedRgb> pixels = {0x102030, 0xFF0000, 0x102030, 0x00FF7F, 0xFFFFFF, 0xFF0000};
    const auto histogram = preview::CountColours(pixels);
    const auto palette = preview::BuildPalette(histogram, 256);
    // Compared as sets, because the order of the palette entries is not part of what is promised
    // here.
    EXPECT_EQ(std::set<PackedRgb>(palette.begin(), palette.end()),
              (std::set<PackedRgb>{0x102030, 0xFF0000, 0x00FF7F, 0xFFFFFF}));
    const preview::PaletteMapper mapper(histogram, palette);
    for (PackedRgb rgb : pixels) EXPECT_EQ(palette[mapper.IndexOf(rgb)], rgb);
}

TEST(PreviewPaletteTest, SmallStrongColoursKeepTheirOwnEntriesBesideALargeGradient) {
    std::vector<PackedRgb> pixels;
    for (int row = 0; row < 600; ++row) {  // a blue gradient covering most of the picture
        // Whole-number scaling takes rows 0 to 599 onto 0 to 255, both ends included.
        const auto v = static_cast<PackedRgb>(row * 255 / 599);
        // Each channel stays within its byte, so the shifted parts cannot overlap: v = 255 gives
        // 85, 127 and 255.
        pixels.insert(pixels.end(), 400, (v / 3) << 16 | (v / 2) << 8 | (80 + v * 175 / 255));
    }
    // A few pixels each of an effect's colours and its soft edge over the gradient.
    const std::vector<PackedRgb> effect = {0xFFD700, 0xE0C040, 0xB0A070, 0xF040A0, 0xC05090, 0x30FF30};
    // Six pixels for each of six colours make 36 beside the gradient's 240000, so a palette shared
    // out by pixel count alone would have little reason to keep them.
    for (PackedRgb rgb : effect) pixels.insert(pixels.end(), 6, rgb);
    const auto histogram = preview::CountColours(pixels);
    const auto palette = preview::BuildPalette(histogram, 64);
    EXPECT_EQ(palette.size(), 64u);
    const preview::PaletteMapper mapper(histogram, palette);
    for (PackedRgb rgb : effect) EXPECT_LE(Distance(palette[mapper.IndexOf(rgb)], rgb), 2) << std::hex << rgb;
    int worstGradient = 0;
    // Goes through the distinct colours rather than the pixels, so a rare shade weighs as much as
    // a common one.
    for (const ColourCount& c : histogram)
        worstGradient = std::max(worstGradient, Distance(palette[mapper.IndexOf(c.rgb)], c.rgb));
    EXPECT_LE(worstGradient, 8);
}

TEST(PreviewPaletteTest, PixelOrderDoesNotChangeThePalette) {
    std::vector<PackedRgb> pixels;
    // The multiplier is odd, so the low 24 bits differ for each i below 5000. Every colour occurs
    // once, which leaves the counts all tied and makes any dependence on input order show.
    for (PackedRgb i = 0; i < 5000; ++i) pixels.push_back((i * 2654435761u) & 0xFFFFFF);
    const auto first = preview::BuildPalette(preview::CountColours(pixels), 200);
    std::reverse(pixels.begin(), pixels.end());
    EXPECT_EQ(preview::BuildPalette(preview::CountColours(pixels), 200), first);
}

// ---------------------------------------------------------------- GIF

struct GifClose {
    // Deleter for the unique_ptr in Decode. The close call needs somewhere to put its error code,
    // which is dropped here because the pixels have been read by then.
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// The frames are whole composed screens, not the smaller rectangles a GIF may store, so they
// compare directly with the source pictures. Both vectors get one entry per image.
struct DecodedGif {
    std::vector<std::vector<PackedRgb>> frames;  // the screen after each frame
    std::vector<int> delays;
    bool loopsForever = false;
};

// The loop request takes two neighbouring blocks: the application name, then the bytes 1, 0, 0,
// where the last two are a repeat count of zero, meaning without end.
bool IsLoopExtension(const SavedImage& image) {
    // Stops one short of the end because each step also reads the following block; with no blocks
    // or one, the loop does not run.
    for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& app = image.ExtensionBlocks[i];
        const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
        // The byte counts are tested before the bytes, so a shorter block is not read past its
        // end.
        if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
            std::equal(app.Bytes, app.Bytes + 11, "NETSCAPE2.0") && data.ByteCount == 3 && data.Bytes[0] == 1 &&
            data.Bytes[1] == 0 && data.Bytes[2] == 0)
            return true;
    }
    return false;
}

// Reads the file and lays each frame over the screen as a viewer does.
DecodedGif Decode(const fs::path& path, int width, int height) {
    int error = 0;
    std::unique_ptr<GifFileType, GifClose> gif(DGifOpenFileName(path.string().c_str(), &error));
    EXPECT_TRUE(gif) << GifErrorString(error);
    DecodedGif decoded;
    // An unreadable file gives an empty result, which the caller's check of the frame count then
    // reports.
    if (!gif || DGifSlurp(gif.get()) != GIF_OK) return decoded;
    EXPECT_EQ(gif->SWidth, width);
    EXPECT_EQ(gif->SHeight, height);
    // Declared outside the loop because a frame may store just the part that changed; the rest
    // must carry over from the frame before.
    std::vector<PackedRgb> screen(static_cast<std::size_t>(width) * height, 0);
    for (int f = 0; f < gif->ImageCount; ++f) {
        const SavedImage& image = gif->SavedImages[f];
        GraphicsControlBlock control{};
        EXPECT_EQ(DGifSavedExtensionToGCB(gif.get(), f, &control), GIF_OK);
        // The loop below does not restore or clear the screen between frames, so its result is
        // right only for this disposal mode.
        EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
        // A frame's own colour table takes precedence over the one shared by the file.
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        EXPECT_NE(map, nullptr);
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; map && y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                // A transparent pixel keeps what earlier frames drew. Without transparency giflib
                // reports -1, which no index from 0 to 255 can equal.
                if (index == control.TransparentColor) continue;
                const GifColorType c = map->Colors[index];
                // The raster is relative to the frame's rectangle, so its corner is added: on a
                // screen 96 wide, x = 2, y = 1 in a rectangle at left 11, top 11 lands at 12 * 96
                // + 13 = 1165.
                screen[static_cast<std::size_t>(d.Top + y) * width + d.Left + x] =
                    PackedRgb{c.Red} << 16 | PackedRgb{c.Green} << 8 | c.Blue;
            }
        decoded.frames.push_back(screen);
        decoded.delays.push_back(control.DelayTime);
        decoded.loopsForever = decoded.loopsForever || IsLoopExtension(image);
    }
    return decoded;
}

// A screen like the sim's: a vertical gradient with a soft coloured dot.
std::vector<std::uint8_t> Screen(int width, int height, int dotX, int dotY, std::array<int, 3> colour) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Runs from 0 on the top row to 1 on the bottom one, so the height must be at least 2.
            const double mix = y / static_cast<double>(height - 1);
            // Full cover at the dot's centre, fading evenly to none at 9 pixels. Three pixels away
            // it is 1 - 3/9, about 0.67, which gives the soft edge many blended colours.
            const double cover = std::clamp(1.0 - std::hypot(x - dotX, y - dotY) / 9.0, 0.0, 1.0);
            const std::array<double, 3> background = {43 + 68 * mix, 76 + 67 * mix, 111 + 64 * mix};
            for (int c = 0; c < 3; ++c)
                rgba.push_back(static_cast<std::uint8_t>(std::lround(background[c] * (1 - cover) + colour[c] * cover)));
            rgba.push_back(255);
        }
    return rgba;
}

std::vector<PackedRgb> Packed(const std::vector<std::uint8_t>& rgba) {
    std::vector<PackedRgb> pixels;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        pixels.push_back(PackedRgb{rgba[i]} << 16 | PackedRgb{rgba[i + 1]} << 8 | rgba[i + 2]);
    return pixels;
}

TEST(PreviewGifTest, FramesReadBackAsTheScreensTheyWereMadeFrom) {
    constexpr int kWidth = 96, kHeight = 64;
    const testsupport::TempFolder temp;
    const fs::path path = temp.Root() / "a.gif";
    // The third picture equals the second and must still come back as a frame with its own delay.
    // The last dot is 5 pixels from the right edge and 3 from the bottom, so its fade is cut off
    // by both.
    const std::vector<std::vector<std::uint8_t>> screens = {
        Screen(kWidth, kHeight, 20, 20, {255, 215, 0}),
        Screen(kWidth, kHeight, 30, 24, {255, 215, 0}),
        Screen(kWidth, kHeight, 30, 24, {255, 215, 0}),  // nothing changed
        Screen(kWidth, kHeight, 90, 60, {240, 60, 160}),  // reaches the corner
    };
    const std::vector<int> delays = {3, 4, 3, 4};
    {
        // The inner block ends the writer's life before Decode opens the same path.
        preview::GifAnimation gif(path.string(), {kWidth, kHeight});
        for (std::size_t i = 0; i < screens.size(); ++i) gif.AddFrame(screens[i], delays[i]);
        gif.Finish();
    }
    const DecodedGif decoded = Decode(path, kWidth, kHeight);
    // Must stop the test on a mismatch, since the loop below indexes the decoded frames by the
    // number of source screens.
    ASSERT_EQ(decoded.frames.size(), screens.size());
    EXPECT_EQ(decoded.delays, delays);
    EXPECT_TRUE(decoded.loopsForever);
    for (std::size_t f = 0; f < screens.size(); ++f) {
        const std::vector<PackedRgb> expected = Packed(screens[f]);
        int worst = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            worst = std::max(worst, Distance(decoded.frames[f][i], expected[i]));
        EXPECT_LE(worst, 3) << "frame " << f;
    }
}

// The constructor itself must throw, before a frame is added.
TEST(PreviewGifTest, AFileThatCannotBeMadeIsAnError) {
    EXPECT_THROW(preview::GifAnimation("/nonexistent-folder/a.gif", {8, 8}), preview::GifWriteError);
}

}  // namespace
