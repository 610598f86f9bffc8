// The decoded images of the applied category: one decode per file, shared by
// every window that shows it, a private copy only for a tinted window, a file
// changed on disk read again, and the cache emptied on every apply and when
// the effects go off.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "controller/MessageForm.h"
#include "effects/ImageCache.h"
#include "platform/sim/PngWriter.h"
#include "tests/sim/SimFixture.h"

namespace {

class SharedImagesTest : public testsupport::SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        WriteFile("Category.ini",
                  "[General]\r\nCount=2\r\nName0=Group\r\nName1=Spawn\r\n"
                  "[Group]\r\nState=1\r\nCursorType=4\r\nCursorSubType=5\r\n"
                  "[Spawn]\r\nState=1\r\nCursorType=2\r\nCursorSubType=5\r\n");
        for (const char* name : {"a", "b"}) images_.push_back(WriteCursorImage(name, 4, {10, 20, 30, 200}));
        StartProgram();
        app::g_b_RandomColor = false;
        app::g_b_RandomImage = false;
    }

    controller::TMessageF& Controller() { return *app::MessageF; }

    void Apply(const std::string& category, std::array<std::int32_t, 9> params,
               std::vector<std::string> selected) {
        *app::g_sl_SelectCursor = std::move(selected);
        app::g_s_MovingMethodName = category;
        app::g_i_ParaArray = params;
        app::ReloadCursor();
    }

    void Move(platform::Point p) {
        desktop().ScriptPointerMove(desktop().Now() + 1, p);
        desktop().RunUntil(desktop().Now() + 1);
    }

    // The first pixel of a window's image, as 0xAARRGGBB.
    static std::uint32_t FirstPixel(const effects::TBaseForm& w) {
        platform::LockedPixels locked;
        platform::Bitmap& image = *w.GetImage();
        if (image.LockBits(image.Width(), image.Height(), locked) != platform::imagestatus::kOk) return 0;
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, locked.scan0, 4);
        image.UnlockBits(locked);
        return pixel;
    }

    std::vector<std::string> images_;
};

TEST_F(SharedImagesTest, WindowsOfOneImageShareOneDecode) {
    // Ten standing windows over two files: the first two take them in order,
    // the other eight draw theirs at random.
    Apply("Group", {10, 100, 0, 0, 0, 0, 0, 0, 0}, images_);
    ASSERT_EQ(Controller().LiveWindows().size(), 10u);
    EXPECT_EQ(Controller().Images().Loads(), 2u);
    EXPECT_EQ(Controller().Images().Size(), 2u);
    std::set<const platform::Bitmap*> distinct;
    for (const auto& w : Controller().LiveWindows()) distinct.insert(w->GetImage());
    EXPECT_EQ(distinct.size(), 2u);
}

TEST_F(SharedImagesTest, ApplyingAgainAndSwitchingOffStartFromAnEmptyCache) {
    Apply("Group", {3, 100, 0, 0, 0, 0, 0, 0, 0}, {images_[0]});
    EXPECT_EQ(Controller().Images().Loads(), 1u);
    app::ReloadCursor();
    EXPECT_EQ(Controller().Images().Loads(), 2u);  // read again, not taken from before
    EXPECT_EQ(Controller().Images().Size(), 1u);
    app::DisableCursor();
    EXPECT_EQ(Controller().Images().Size(), 0u);
    EXPECT_TRUE(Controller().LiveWindows().empty());
}

TEST_F(SharedImagesTest, AFileChangedOnDiskShowsFromTheNextApply) {
    Apply("Group", {2, 100, 0, 0, 0, 0, 0, 0, 0}, {images_[0]});
    EXPECT_EQ(Controller().LiveWindows().front()->GetImage()->Width(), 4u);
    WriteCursorImage("a", 6, {10, 20, 30, 200});
    app::ReloadCursor();
    for (const auto& w : Controller().LiveWindows()) EXPECT_EQ(w->GetImage()->Width(), 6u);
}

TEST_F(SharedImagesTest, ATintedWindowTintsItsOwnCopyAndLeavesTheSharedPixelsAlone) {
    Apply("Spawn", {0, 5, 0, 0, 0, 0, 0, 0, 0}, {images_[0]});
    app::g_b_RandomColor = true;
    Move({100, 100});
    app::g_b_RandomColor = false;
    Move({110, 100});
    Move({120, 100});
    const auto& live = Controller().LiveWindows();
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(Controller().Images().Loads(), 1u);
    const std::uint32_t original = 0xC80A141Eu;
    EXPECT_NE(FirstPixel(*live[0]), original);
    EXPECT_EQ(FirstPixel(*live[1]), original);
    EXPECT_NE(live[0]->GetImage(), live[1]->GetImage());
    EXPECT_EQ(live[1]->GetImage(), live[2]->GetImage());
}

// The cache on its own: keys with a scale, a file that changes, one that
// is missing.
class ImageCacheTest : public testsupport::SimFixture {};

TEST_F(ImageCacheTest, KeysByPathAndScaleAndReadsAChangedFileAgainInPlace) {
    WriteFile("x.png", "");
    const std::string path = file("x.png").string();
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 90);
    ASSERT_TRUE(sim::WritePngRgba(path, 4, 4, pixels));

    effects::ImageCache cache;
    int scaledLoads = 0;
    const effects::ImageCache::Loader twice = [&](const effects::ImageKey& key) {
        ++scaledLoads;
        auto natural = effects::ImageCache::LoadFile(key);
        return natural->Thumbnail(natural->Width() * 2, natural->Height() * 2);
    };
    const auto natural = cache.Get(path);
    const auto doubled = cache.Get({path, 200}, twice);
    EXPECT_EQ(cache.Get(path), natural);
    EXPECT_EQ(cache.Get({path, 200}, twice), doubled);
    EXPECT_EQ(doubled->Width(), 8u);
    EXPECT_EQ(scaledLoads, 1);
    EXPECT_EQ(cache.Loads(), 2u);

    // Another size on disk: both scales are read again and replace their
    // entries, so the cache still holds one image per file and scale.
    std::vector<std::uint8_t> bigger(5 * 5 * 4, 90);
    ASSERT_TRUE(sim::WritePngRgba(path, 5, 5, bigger));
    EXPECT_EQ(cache.Get(path)->Width(), 5u);
    EXPECT_EQ(cache.Get({path, 200}, twice)->Width(), 10u);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Loads(), 4u);
    // Windows that still hold the old image keep it.
    EXPECT_EQ(natural->Width(), 4u);
}

TEST_F(ImageCacheTest, AFileThatCannotBeReadIsCachedAsAnEmptyImage) {
    effects::ImageCache cache;
    for (const std::string path : {std::string(), file("missing.png").string()}) {
        SCOPED_TRACE(path);
        const auto image = cache.Get(path);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Width(), 0u);
        EXPECT_EQ(cache.Get(path), image);
    }
    EXPECT_EQ(cache.Loads(), 2u);
}

}  // namespace
