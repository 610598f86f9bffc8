// GDI+ images through platform::Bitmap: loading a PNG file by an 8-bit path,
// the pixel lock the tint writes through, scaled copies, and failed loads
// that give an empty image instead of an error.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "platform/Bitmap.h"
#include "tests/support/TempFolder.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

using platform::Bitmap;
using platform::LockedPixels;
namespace imagestatus = platform::imagestatus;


// Three pixels on a row, one row of three below: distinct colours and alphas,
// so a swapped channel, row or column shows.
constexpr std::uint32_t kWidth = 3, kHeight = 2;
const std::vector<std::uint32_t> kPixels = {0xFF102030, 0x80405060, 0x00000000,
                                            0xFFFFFFFF, 0x40A0B0C0, 0xC0010203};

std::uint32_t PixelAt(const LockedPixels& locked, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = locked.scan0 + static_cast<std::ptrdiff_t>(y) * locked.stride + x * 4;
    return static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
           static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

class BitmapTest : public testing::Test {
protected:
    std::string WriteImage(const std::string& name) {
        const std::string path = folder_.Path() + name;
        nuxotest::WritePng(path, kWidth, kHeight, kPixels);
        return path;
    }

    platform::ImageLibrarySession gdiplus_;
    testsupport::TempFolder folder_;
};

TEST_F(BitmapTest, LoadsAPngWithItsSizeAndUnpremultipliedPixels) {
    const std::unique_ptr<Bitmap> image = Bitmap::FromFile(WriteImage("pixels.png"));
    ASSERT_EQ(image->Width(), kWidth);
    ASSERT_EQ(image->Height(), kHeight);

    LockedPixels locked;
    ASSERT_EQ(image->LockBits(kWidth, kHeight, locked), imagestatus::kOk);
    EXPECT_EQ(locked.width, kWidth);
    EXPECT_EQ(locked.height, kHeight);
    for (std::uint32_t y = 0; y < kHeight; ++y)
        for (std::uint32_t x = 0; x < kWidth; ++x)
            EXPECT_EQ(PixelAt(locked, x, y), kPixels[y * kWidth + x]) << "pixel " << x << "," << y;
    EXPECT_EQ(image->UnlockBits(locked), imagestatus::kOk);
    EXPECT_EQ(image->LastStatus(), imagestatus::kOk);
}

TEST_F(BitmapTest, WritesThroughALockStayInTheImage) {
    const std::unique_ptr<Bitmap> image = Bitmap::FromFile(WriteImage("written.png"));
    LockedPixels locked;
    ASSERT_EQ(image->LockBits(kWidth, kHeight, locked), imagestatus::kOk);
    locked.scan0[locked.stride + 4 + 2] = 0x7E;  // red byte of pixel (1, 1)
    ASSERT_EQ(image->UnlockBits(locked), imagestatus::kOk);

    ASSERT_EQ(image->LockBits(kWidth, kHeight, locked), imagestatus::kOk);
    EXPECT_EQ(PixelAt(locked, 1, 1), 0x407EB0C0u);
    image->UnlockBits(locked);
}

TEST_F(BitmapTest, ReadsAPathInTheAnsiCodePage) {
    // 0x80 is the euro sign in code page 1252, not U+0080: a path widened
    // byte by byte, or read as UTF-8, names another file.
    if (GetACP() != 1252) GTEST_SKIP() << "needs the ANSI code page 1252, not " << GetACP();
    const std::string path = WriteImage("price\x80.png");
    const std::unique_ptr<Bitmap> image = Bitmap::FromFile(path);
    EXPECT_EQ(image->Width(), kWidth);
}

TEST_F(BitmapTest, ThumbnailIsAScaledCopy) {
    const std::unique_ptr<Bitmap> image = Bitmap::FromFile(WriteImage("scaled.png"));
    const std::unique_ptr<Bitmap> thumbnail = image->Thumbnail(6, 4);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->Width(), 6u);
    EXPECT_EQ(thumbnail->Height(), 4u);
    LockedPixels locked;
    ASSERT_EQ(thumbnail->LockBits(6, 4, locked), imagestatus::kOk);
    thumbnail->UnlockBits(locked);
}

// GDI+ would answer a size of 0 with a thumbnail of a default size: a zoom
// frame scaled down to nothing must draw nothing.
TEST_F(BitmapTest, ThumbnailOfSizeZeroIsAnEmptyImage) {
    const std::unique_ptr<Bitmap> image = Bitmap::FromFile(WriteImage("zero.png"));
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{0, 4}, {6, 0}, {0, 0}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        const std::unique_ptr<Bitmap> thumbnail = image->Thumbnail(width, height);
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_EQ(thumbnail->Width(), 0u);
        EXPECT_EQ(thumbnail->Height(), 0u);
        EXPECT_EQ(thumbnail->LastStatus(), imagestatus::kInvalidParameter);
    }
    EXPECT_EQ(image->LastStatus(), imagestatus::kOk);
}

struct FailedLoad {
    const char* name;
    const char* fileName;     // in the test's folder; empty: an empty path
    const char* fileContent;  // written first unless null
};

class BitmapFailedLoad : public BitmapTest, public testing::WithParamInterface<FailedLoad> {};

TEST_P(BitmapFailedLoad, GivesAnEmptyImageAndStoredStatuses) {
    const FailedLoad& c = GetParam();
    std::string path;
    if (*c.fileName) {
        path = folder_.Path() + c.fileName;
        if (c.fileContent) std::ofstream(path, std::ios::binary) << c.fileContent;
    }
    const std::unique_ptr<Bitmap> image = Bitmap::FromFile(path);
    ASSERT_NE(image, nullptr);

    EXPECT_EQ(image->Width(), 0u);
    EXPECT_EQ(image->Height(), 0u);
    EXPECT_EQ(image->LastStatus(), imagestatus::kInvalidParameter);
    LockedPixels locked;
    EXPECT_NE(image->LockBits(1, 1, locked), imagestatus::kOk);
    EXPECT_EQ(locked.scan0, nullptr);
    EXPECT_NE(image->UnlockBits(locked), imagestatus::kOk);
    const std::unique_ptr<Bitmap> thumbnail = image->Thumbnail(4, 4);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->Width(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, BitmapFailedLoad,
                         testing::Values(FailedLoad{"Missing", "missing.png", nullptr},
                                         FailedLoad{"EmptyPath", "", nullptr},
                                         FailedLoad{"NotAnImage", "text.png", "not a picture"},
                                         FailedLoad{"EmptyFile", "empty.png", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// GDI+ reads images of any size; beyond the size limit of our own decoder
// the image is dropped and behaves as one that failed to load.
struct SizedImage {
    const char* name;
    std::uint32_t width, height;
    bool loads;
};

class BitmapSizeLimit : public BitmapTest, public testing::WithParamInterface<SizedImage> {};

TEST_P(BitmapSizeLimit, LoadsOnlyImagesWithinTheLimit) {
    const SizedImage& c = GetParam();
    const std::string path = folder_.Path() + "sized.png";
    nuxotest::WritePng(path, c.width, c.height,
                       std::vector<std::uint32_t>(std::size_t{c.width} * c.height, 0x80402010u));
    const std::unique_ptr<Bitmap> image = Bitmap::FromFile(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), c.loads ? c.width : 0u);
    EXPECT_EQ(image->Height(), c.loads ? c.height : 0u);
    EXPECT_EQ(image->LastStatus() == imagestatus::kOk, c.loads);
    const std::unique_ptr<Bitmap> thumbnail = image->Thumbnail(4, 4);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->Width(), c.loads ? 4u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BitmapSizeLimit,
                         testing::Values(SizedImage{"WidestAllowed", 4096, 1, true},
                                         SizedImage{"TooWide", 4097, 1, false},
                                         SizedImage{"TooTall", 1, 4097, false},
                                         SizedImage{"TooManyPixels", 4096, 2049, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
