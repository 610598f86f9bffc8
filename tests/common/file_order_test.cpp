// NTFS's order of names, which both backends give a folder's listing: the
// UTF-16 code units compared with every character upper-cased, then the code
// units for names equal that way.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace {

std::string Shown(std::u16string_view name) {
    std::string shown;
    for (char16_t unit : name) {
        if (unit >= 0x20 && unit < 0x7F) {
            shown += static_cast<char>(unit);
        } else {
            char hex[12];
            std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(unit));
            shown += hex;
        }
    }
    return shown;
}

TEST(FileOrderTest, ComparesUtf16NamesWithEveryCharacterUpperCasedThenByCodeUnits) {
    struct Case {
        std::u16string_view first;
        std::u16string_view second;  // listed after `first`
    };
    const Case cases[] = {
        {u"a.png", u"B.png"},            // letters without regard to case
        {u"A.png", u"b.png"},            //
        {u"ab.png", u"a_b.png"},         // '_' sorts after 'Z', before 'a'
        {u"AB.png", u"a_b.png"},         //
        {u"a.png", u"a_.png"},           // '.' before '_'
        {u"Z.png", u"_.png"},            //
        {u"[.png", u"_.png"},            // '[' before '_'
        {u"a.png", u"ab.png"},           // '.' before letters
        {u"star", u"star_gold"},         // a start of the other comes first
        {u"A.PNG", u"a.png"},            // equal but for case: by code units
        {u"Dot.png", u"dot.png"},        //
        {u"z.png", u"\u00E4.png"},       // a-umlaut after 'Z'
        {u"\u00C4.png", u"\u00E4.png"},  // equal but for case
        // Folded beyond ASCII: a-umlaut is A-umlaut, so it comes before
        // A-umlaut-B (as bytes of UTF-8 it would come after).
        {u"\u00E4.png", u"\u00C4b.png"},
        {u"\u03B1", u"\u0392"},          // Greek alpha before Beta
        {u"\u0436", u"\u0417\u0430"},    // Cyrillic zhe before Ze (upper: 0416 < 0417)
        {u"\u0100", u"\u00FF"},          // y-diaeresis upper-cases to U+0178
        // Code units, not code points: a character beyond the Basic
        // Multilingual Plane (a surrogate pair, D83D DE00) comes before
        // U+FF21, which UTF-8 and code points put first.
        {u"\U0001F600", u"\uFF21"},
        {u"", u"a"},                     //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.first) + " | " + Shown(c.second));
        EXPECT_TRUE(platform::ListedBefore(c.first, c.second));
        EXPECT_FALSE(platform::ListedBefore(c.second, c.first));
    }
    EXPECT_FALSE(platform::ListedBefore(u"same.png", u"same.png"));
}

TEST(FileOrderTest, ReadsUtf8NamesAsUtf16) {
    EXPECT_EQ(platform::Utf16FromUtf8("a.png"), u"a.png");
    EXPECT_EQ(platform::Utf16FromUtf8("\xC3\xA4\xCE\xB1\xE2\x82\xAC\xF0\x9F\x98\x80"), u"\u00E4\u03B1\u20AC\U0001F600");
    // Bytes of no well-formed sequence (a lone continuation, an overlong
    // form, an encoded surrogate, a cut sequence) each stand for themselves.
    EXPECT_EQ(platform::Utf16FromUtf8("\x80\xC0\xAF\xED\xA0\x80\xE2\x82"),
              u"\xDC80\xDCC0\xDCAF\xDCED\xDCA0\xDC80\xDCE2\xDC82");
}

TEST(FileOrderTest, SortsEntriesAsNtfsListsThem) {
    std::vector<platform::FolderEntry> entries;
    for (const char* name : {"a_b.png", "b.png", "..", "B.png", "\xC3\x84" "b.png", "ab.png", "A.png", ".",
                             "\xC3\xA4.png", "a.png", "_.png"})
        entries.push_back({name, false});
    platform::SortAsListed(entries, platform::Utf16FromUtf8);
    std::vector<std::string> names;
    for (const platform::FolderEntry& e : entries) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A.png", "a.png", "ab.png", "a_b.png", "B.png", "b.png",
                                               "_.png", "\xC3\xA4.png", "\xC3\x84" "b.png"}));
}

}  // namespace
