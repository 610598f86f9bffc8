// NTFS's order of names, which both backends give a folder's listing: ASCII
// letters compared upper-cased, then the bytes for names equal that way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"

namespace {

TEST(FileOrderTest, ComparesNamesWithAsciiLettersUpperCasedThenByBytes) {
    struct Case {
        const char* first;
        const char* second;  // listed after `first`
    };
    const Case cases[] = {
        {"a.png", "B.png"},            // letters without regard to case
        {"A.png", "b.png"},            //
        {"ab.png", "a_b.png"},         // '_' sorts after 'Z', before 'a'
        {"AB.png", "a_b.png"},         //
        {"a.png", "a_.png"},           // '.' before '_'
        {"Z.png", "_.png"},            //
        {"[.png", "_.png"},            // '[' before '_', as bytes
        {"a.png", "ab.png"},           // '.' before letters
        {"star", "star_gold"},         // a start of the other comes first
        {"A.PNG", "a.png"},            // equal but for case: by bytes
        {"Dot.png", "dot.png"},        //
        {"z.png", "\xC3\xA4.png"},     // bytes above ASCII stay as they are
        {"\xC3\x84.png", "\xC3\xA4.png"},  // and are not folded
        {"", "a"},                     //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " | " + c.second);
        EXPECT_TRUE(platform::ListedBefore(c.first, c.second));
        EXPECT_FALSE(platform::ListedBefore(c.second, c.first));
    }
    EXPECT_FALSE(platform::ListedBefore("same.png", "same.png"));
}

TEST(FileOrderTest, SortsEntriesAsNtfsListsThem) {
    std::vector<platform::FolderEntry> entries;
    for (const char* name : {"a_b.png", "b.png", "..", "B.png", "ab.png", "A.png", ".", "a.png", "_.png"})
        entries.push_back({name, false});
    platform::SortAsListed(entries);
    std::vector<std::string> names;
    for (const platform::FolderEntry& e : entries) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A.png", "a.png", "ab.png", "a_b.png", "B.png", "b.png",
                                               "_.png"}));
}

}  // namespace
