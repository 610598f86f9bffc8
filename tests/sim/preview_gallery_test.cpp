// The gallery of a pack: every offered category rendered with an index page,
// its catalogue section read as the index shows it, and safe, unique file
// names.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/sim/PreviewFixture.h"
#include "tools/preview/Gallery.h"

namespace previewtest {
namespace {

TEST_F(PreviewTest, GalleryRendersEveryOfferedCategoryWithAnIndex) {
    const auto before = Snapshot(pack());
    const CommandResult r =
        Run({"--gallery", pack().string(), "--out", (out() / "gallery").string(), "--ms", "100", "--screen",
             "160x120"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto files = Snapshot(out() / "gallery");
    std::set<std::string> names;
    // Comparing the complete set of names catches an extra file as well as a missing one.
    for (const auto& [name, bytes] : files) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"Halo.gif", "Spark.gif", "index.html"}));
    EXPECT_EQ(files.at("Halo.gif").substr(0, 6), "GIF89a");
    const std::string& index = files.at("index.html");
    // The last fragment shows that label text is escaped: its angle brackets must reach the page
    // as entities, or a browser would read them as a tag.
    for (const char* shown : {"<img src=\"Halo.gif\"", "<img src=\"Spark.gif\"", "<h2>Spark</h2>",
                              "<th>CursorType</th><td>3</td>", "<td>Chance &lt;1 in N&gt;</td>"})
        EXPECT_NE(index.find(shown), std::string::npos) << shown;
    // The word may not appear anywhere in the page, not even as plain text.
    EXPECT_EQ(index.find("Hidden"), std::string::npos);
    EXPECT_EQ(Snapshot(pack()), before);
}

TEST(PreviewGalleryTest, SectionEntriesComeFromTheFirstMatchingSection) {
    const testsupport::TempFolder temp;
    const fs::path ini = temp.Root() / "Category.ini";
    // "[ STAR ]" has to match "Star" despite its case and inner spaces. The comment, the line
    // without an equals sign and the blank line yield no entries, reading stops at [Other], and
    // the later [star] with State=9 is not merged in.
    WriteText(ini, "[General]\r\nCount=1\r\n[ STAR ]\r\n; a comment\r\nState = 1\r\nnot a key\r\n"
                   "LabelPara0=Size (px)\r\n\r\n[Other]\r\nState=0\r\n[star]\r\nState=9\r\n");
    const preview::SectionEntries expected = {{"State", "1"}, {"LabelPara0", "Size (px)"}};
    EXPECT_EQ(preview::ReadSectionEntries(ini, "Star"), expected);
    EXPECT_TRUE(preview::ReadSectionEntries(ini, "Missing").empty());
}

// The index shows a section as the program reads it: after a byte-order
// mark, under a header without its ']', quotes dropped, a key written twice
// once with the value that is read.
TEST(PreviewGalleryTest, SectionEntriesAreWhatTheProgramReads) {
    const testsupport::TempFolder temp;
    const fs::path ini = temp.Root() / "Category.ini";
    struct Case {
        const char* what;
        std::string text;
        preview::SectionEntries expected;
    };
    const Case cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBF[Star]\r\nState=1\r\n", {{"State", "1"}}},
        {"a header without ']'", "[Other]\r\nState=0\r\n[Star\r\nState=1\r\n", {{"State", "1"}}},
        {"quotes", "[Star]\r\nLabelPara0=\"Size\"\r\n", {{"LabelPara0", "Size"}}},
        {"a key twice", "[Star]\r\nState=1\r\nSTATE=0\r\nTimer=1\r\n", {{"State", "1"}, {"Timer", "1"}}},
    };
    for (const Case& c : cases) {
        WriteText(ini, c.text);
        EXPECT_EQ(preview::ReadSectionEntries(ini, "Star"), c.expected) << c.what;
    }
}

TEST(PreviewGalleryTest, FileNamesAreSafeAndUnique) {
    // The list is updated by the calls themselves: the test never adds "Star_2.gif", yet "star_2"
    // then gets the suffix -2. The comparison ignores case, since the two names would be one file
    // on a file system that does the same.
    std::vector<std::string> taken{"index.html"};
    EXPECT_EQ(preview::GalleryFileName("Star_2", taken), "Star_2.gif");
    EXPECT_EQ(preview::GalleryFileName("star_2", taken), "star_2-2.gif");
    // Both dots, the slash and the space each become an underscore, so the name cannot lead out of
    // the output folder.
    EXPECT_EQ(preview::GalleryFileName("../x y", taken), "___x_y.gif");
}

}  // namespace
}  // namespace previewtest
