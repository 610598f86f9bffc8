// What the effect windows share.
// The decoded images of the applied category: one decode per file, shared by
// every window that shows it, a private copy only for a tinted window, a file
// changed on disk read again, and the cache emptied on every apply and when
// the effects go off.
// The system windows of ended particles: kept hidden and blank for the next
// particle of their size class, never more than the category's cap, none
// kept across an apply, an options change or the effects going off.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "controller/MessageForm.h"
#include "effects/ImageCache.h"
#include "effects/WindowPool.h"
#include "tests/sim/SimFixture.h"
#include "tests/support/ControllerView.h"

namespace {

class SharedImagesTest : public testsupport::SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        WriteFile("Category.ini",
                  "[General]\r\nCount=3\r\nName0=Group\r\nName1=Spawn\r\nName2=Zoom\r\n"
                  "[Group]\r\nState=1\r\nCursorType=4\r\nCursorSubType=5\r\n"
                  "[Spawn]\r\nState=1\r\nCursorType=2\r\nCursorSubType=5\r\n"
                  "[Zoom]\r\nState=1\r\nCursorType=2\r\nCursorSubType=4\r\n");
        for (const char* name : {"a", "b"}) images_.push_back(WriteCursorImage(name, 4, {10, 20, 30, 200}));
        StartProgram();
        app::g_b_RandomColor = false;
        app::g_b_RandomImage = false;
    }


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
    ASSERT_EQ(testsupport::ControllerView().LiveWindows().size(), 10u);
    EXPECT_EQ(testsupport::ControllerView().Images().Loads(), 2u);
    EXPECT_EQ(testsupport::ControllerView().Images().Size(), 2u);
    std::set<const platform::Bitmap*> distinct;
    for (const auto& w : testsupport::ControllerView().LiveWindows()) distinct.insert(w->GetImage());
    EXPECT_EQ(distinct.size(), 2u);
}

TEST_F(SharedImagesTest, ApplyingAgainAndSwitchingOffStartFromAnEmptyCache) {
    Apply("Group", {3, 100, 0, 0, 0, 0, 0, 0, 0}, {images_[0]});
    EXPECT_EQ(testsupport::ControllerView().Images().Loads(), 1u);
    app::ReloadCursor();
    EXPECT_EQ(testsupport::ControllerView().Images().Loads(), 2u);  // read again, not taken from before
    EXPECT_EQ(testsupport::ControllerView().Images().Size(), 1u);
    app::DisableCursor();
    EXPECT_EQ(testsupport::ControllerView().Images().Size(), 0u);
    EXPECT_TRUE(testsupport::ControllerView().LiveWindows().empty());
}

TEST_F(SharedImagesTest, AFileChangedOnDiskShowsFromTheNextApply) {
    Apply("Group", {2, 100, 0, 0, 0, 0, 0, 0, 0}, {images_[0]});
    EXPECT_EQ(testsupport::ControllerView().LiveWindows().front()->GetImage()->Width(), 4u);
    WriteCursorImage("a", 6, {10, 20, 30, 200});
    app::ReloadCursor();
    for (const auto& w : testsupport::ControllerView().LiveWindows()) EXPECT_EQ(w->GetImage()->Width(), 6u);
}

TEST_F(SharedImagesTest, ATintedWindowTintsItsOwnCopyAndLeavesTheSharedPixelsAlone) {
    Apply("Spawn", {0, 5, 0, 0, 0, 0, 0, 0, 0}, {images_[0]});
    app::g_b_RandomColor = true;
    Move({100, 100});
    app::g_b_RandomColor = false;
    Move({110, 100});
    Move({120, 100});
    const auto& live = testsupport::ControllerView().LiveWindows();
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(testsupport::ControllerView().Images().Loads(), 1u);
    const std::uint32_t original = 0xC80A141Eu;
    EXPECT_NE(FirstPixel(*live[0]), original);
    EXPECT_EQ(FirstPixel(*live[1]), original);
    EXPECT_NE(live[0]->GetImage(), live[1]->GetImage());
    EXPECT_EQ(live[1]->GetImage(), live[2]->GetImage());
}

// Zoom particles at 100 % throughout that live two frames, at most the cap
// (the second value) at once, one per pointer move.
TEST_F(SharedImagesTest, EndedParticlesHandTheirWindowsToTheNextOnes) {
    Apply("Zoom", {0, 3, 100, 100, 2, 0, 0, 0, 0}, images_);
    const std::uint64_t createdBefore = desktop().WindowsCreated();
    std::uint64_t particles = 0;
    for (int i = 0; i < 40; ++i) {
        Move({100 + 7 * (i % 2), 100});
        desktop().RunUntil(desktop().Now() + 60);
        particles = testsupport::ControllerView().LiveWindows().empty() ? particles : testsupport::ControllerView().LiveWindows().back()->Serial();
        EXPECT_LE(testsupport::ControllerView().Windows().Size(), 3u);
        EXPECT_LE(testsupport::ControllerView().LiveWindows().size() + testsupport::ControllerView().Windows().Size(), 3u);
    }
    EXPECT_GE(particles, 30u);
    // Never more system windows than the cap, however many particles came.
    EXPECT_LE(desktop().WindowsCreated() - createdBefore, 3u);
    EXPECT_GE(testsupport::ControllerView().Windows().Reuses(), particles - 3);
}

TEST_F(SharedImagesTest, AReusedWindowIsHiddenAndBlankUntilItShowsItsNewImage) {
    const std::string red = WriteCursorImage("red", 4, {255, 0, 0, 255});
    const std::string blue = WriteCursorImage("blue", 3, {0, 0, 255, 255});  // same size class
    Apply("Zoom", {0, 1, 100, 100, 2, 0, 0, 0, 0}, {red});
    Move({100, 100});
    ASSERT_EQ(testsupport::ControllerView().LiveWindows().size(), 1u);
    const platform::WindowHandle first = testsupport::ControllerView().LiveWindows().front()->Handle();
    desktop().RunUntil(desktop().Now() + 200);
    ASSERT_TRUE(testsupport::ControllerView().LiveWindows().empty());
    ASSERT_EQ(testsupport::ControllerView().Windows().Size(), 1u);
    const sim::WindowRecord* kept = desktop().Find(first);
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->visible);
    EXPECT_EQ(kept->constantAlpha, 0);
    EXPECT_EQ(kept->form, nullptr);  // no message reaches the ended window's object

    *app::g_sl_SelectCursor = {blue};
    Move({300, 200});
    ASSERT_EQ(testsupport::ControllerView().LiveWindows().size(), 1u);
    const effects::TBaseForm& next = *testsupport::ControllerView().LiveWindows().front();
    EXPECT_EQ(next.Handle(), first);
    const sim::WindowRecord* shown = desktop().Find(first);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->visible);
    EXPECT_EQ(shown->form, &next);
    EXPECT_EQ(shown->pictureSize, (platform::Size{3, 3}));
    EXPECT_EQ(shown->constantAlpha, 255);
    EXPECT_EQ(shown->picture.front(), 0xFF0000FFu);
}

TEST_F(SharedImagesTest, NoWindowIsKeptAcrossAnApplyAnOptionsChangeOrTheEffectsGoingOff) {
    const auto runParticles = [&] {
        for (int i = 0; i < 6; ++i) {
            Move({100 + 5 * (i % 2), 100});
            desktop().RunUntil(desktop().Now() + 60);
        }
        desktop().RunUntil(desktop().Now() + 300);
        return testsupport::ControllerView().Windows().Size();
    };
    const auto effectWindowRecords = [&] {
        std::size_t n = 0;
        for (const auto& [handle, w] : desktop().windows()) n += w.style == platform::FormStyle::Overlay;
        return n;
    };
    Apply("Zoom", {0, 2, 100, 100, 2, 0, 0, 0, 0}, images_);
    ASSERT_GT(runParticles(), 0u);
    app::ReloadCursor();
    EXPECT_EQ(testsupport::ControllerView().Windows().Size(), 0u);
    EXPECT_EQ(effectWindowRecords(), 0u);

    ASSERT_GT(runParticles(), 0u);
    app::ApplyOptions(app::g_Options);
    EXPECT_EQ(testsupport::ControllerView().Windows().Size(), 0u);

    ASSERT_GT(runParticles(), 0u);
    app::DisableCursor();
    EXPECT_EQ(testsupport::ControllerView().Windows().Size(), 0u);
    EXPECT_EQ(effectWindowRecords(), 0u);
}

// The pool on its own.
class WindowPoolTest : public testsupport::SimFixture {
protected:
    effects::WindowPool::Kept NewWindow() {
        platform::Form form({platform::FormStyle::Overlay, "", {}});
        return {form.Detach(), nullptr};
    }
};

TEST_F(WindowPoolTest, SizeClassIsThePowerOfTwoThatHoldsTheLargerSide) {
    struct Case {
        std::uint32_t width, height, sizeClass;
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{3, 2, 4}, Case{24, 24, 32}, Case{32, 32, 32},
                         Case{33, 10, 64}, Case{10, 200, 256}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(effects::WindowPool::SizeClass(c.width, c.height), c.sizeClass);
        EXPECT_EQ(effects::WindowPool::SizeClass(c.height, c.width), c.sizeClass);
    }
}

TEST_F(WindowPoolTest, KeepsUpToItsCapacityByClassAndDestroysTheRest) {
    effects::WindowPool pool;
    pool.SetCapacity(2);
    auto a = NewWindow(), b = NewWindow(), c = NewWindow();
    const platform::WindowHandle ha = a.window.Handle(), hb = b.window.Handle(), hc = c.window.Handle();
    pool.Keep(32, std::move(a));
    pool.Keep(64, std::move(b));
    pool.Keep(32, std::move(c));  // full: destroyed
    EXPECT_EQ(pool.Size(), 2u);
    EXPECT_EQ(desktop().Find(hc), nullptr);

    EXPECT_FALSE(pool.Take(16).window);
    EXPECT_EQ(pool.Take(32).window.Handle(), ha);  // destroyed again on leaving this line
    EXPECT_EQ(desktop().Find(ha), nullptr);
    EXPECT_EQ(pool.Reuses(), 1u);

    pool.SetCapacity(0);
    EXPECT_EQ(pool.Size(), 0u);
    EXPECT_EQ(desktop().Find(hb), nullptr);
}

// The cache on its own: keys with a scale, a file that changes, one that
// is missing.
class ImageCacheTest : public testsupport::SimFixture {};

TEST_F(ImageCacheTest, KeysByPathAndScaleAndReadsAChangedFileAgainInPlace) {
    WriteFile("x.png", "");
    const std::string path = file("x.png").string();
    testsupport::WriteOneColourPng(path, 4, 4, {90, 90, 90, 90});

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
    testsupport::WriteOneColourPng(path, 5, 5, {90, 90, 90, 90});
    EXPECT_EQ(cache.Get(path)->Width(), 5u);
    EXPECT_EQ(cache.Get({path, 200}, twice)->Width(), 10u);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Loads(), 4u);
    // Windows that still hold the old image keep it.
    EXPECT_EQ(natural->Width(), 4u);
}

TEST_F(ImageCacheTest, AFileThatCannotBeReadIsCachedAsAnEmptyImage) {
    effects::ImageCache cache;
    for (const std::string& path : {std::string(), file("missing.png").string()}) {
        SCOPED_TRACE(path);
        const auto image = cache.Get(path);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Width(), 0u);
        EXPECT_EQ(cache.Get(path), image);
    }
    EXPECT_EQ(cache.Loads(), 2u);
}

}  // namespace
