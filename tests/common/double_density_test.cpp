// Double-density files (NAME@2x.png) on real folders, on both platforms:
// which entries of a folder are images of their own, and which file an image
// is read from at 200 %. Names match without regard to case, as the file
// systems of Windows match them, whatever the disk beneath keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "effects/ImageCache.h"
#include "platform/Files.h"
#include "tests/support/TempFolder.h"

namespace {

using effects::ImageCache;
using effects::ImageKey;
using effects::ImageSource;

class DoubleDensityFilesTest : public testing::Test {
protected:
    DoubleDensityFilesTest() {
        for (const char* name : {"a.png", "a@2x.png", "b.PNG", "B@2X.png", "lone@2x.png", "c@2x.png", "d.png"})
            folder.Write(name, "");
        std::filesystem::create_directories(folder.Root() / "c.png");
    }

    std::string In(const std::string& name) const { return folder.Path(name); }

    testsupport::TempFolder folder;
};

TEST_F(DoubleDensityFilesTest, AVariantBesideItsImageIsNoImageOfItsOwn) {
    std::vector<std::string> names;
    for (const platform::FolderEntry& e : effects::ImagesOfTheirOwn(platform::ListFiles(folder.Path(), "*.png")))
        names.push_back(e.name + (e.isDirectory ? "\\" : ""));
    // A variant without its image, or beside a folder of its image's name,
    // is an image like any other.
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.PNG", "c.png\\", "c@2x.png", "d.png", "lone@2x.png"}));
}

TEST_F(DoubleDensityFilesTest, FromTwiceTheScaleTheVariantIsReadInWhateverCaseItIsNamed) {
    const struct {
        const char* image;
        std::int32_t scale;
        ImageSource source;
    } cases[] = {
        {"a.png", 200, {In("a@2x.png"), 200}},
        {"a.png", 300, {In("a@2x.png"), 200}},
        {"a.png", 199, {In("a.png"), 100}},
        {"b.PNG", 200, {In("B@2X.png"), 200}},
        {"d.png", 200, {In("d.png"), 100}},
        // A variant without its image has no variant of its own: it is
        // enlarged like any other image.
        {"lone@2x.png", 200, {In("lone@2x.png"), 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.image << " at " << c.scale);
        EXPECT_EQ(ImageCache::SourceOf(ImageKey{In(c.image), c.scale}), c.source);
    }
}

}  // namespace
