// The pure rules of the settings window, on both platforms: how an edit's
// text reads as a number, how a value is brought into its range, the name an
// image file is stored under, and the line breaks of an instruction.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "settings/MainForm.h"
#include "storage/UserConfig.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(SettingsValues, EditTextReadsAsItsLeadingNumber) {
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"12", 12},           {" 12", 12},          {"\t\r\n 12", 12},   {"12abc", 12},   {"+12", 12},
        {"-7", -7},           {"", 0},              {"abc", 0},          {"1,500", 1},    {"12 34", 12},
        {"007", 7},           {"0x1F", 0},          {"-", 0},            {"- 5", 0},      {"+-5", 0},
        {"2147483647", kMax}, {"2147483648", kMax}, {"-2147483648", kMin}, {"-99999999999", kMin},
    };
    for (const Case& c : cases) EXPECT_EQ(settings::EditNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(SettingsValues, ClampToRangeFavoursTheMinimumWhenTheRangeIsUpsideDown) {
    struct Case {
        std::int32_t value, min, max, expected;
    };
    const Case cases[] = {
        {5, 0, 10, 5},  {-1, 0, 10, 0},   {11, 0, 10, 10}, {0, 20, 5, 20},
        {100, 20, 5, 20}, {7, 7, 7, 7},   {kMin, kMin, kMax, kMin}, {kMax, -1, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::ClampToRange(c.value, c.min, c.max), c.expected) << c.value << " in " << c.min << ".." << c.max;
}

TEST(SettingsValues, ImageNameDropsTheLastFourCharacters) {
    EXPECT_EQ(settings::ImageNameOf("a.png"), "a");
    EXPECT_EQ(settings::ImageNameOf("x.PNG"), "x");
    EXPECT_EQ(settings::ImageNameOf("a.b.png"), "a.b");
    EXPECT_EQ(settings::ImageNameOf(".png"), "");
}

TEST(SettingsValues, InstructionMarksTurnIntoLineFeedsLeftToRight) {
    EXPECT_EQ(storage::ExpandLineBreaks("One.#1Two."), "One.\nTwo.");
    EXPECT_EQ(storage::ExpandLineBreaks("#1#1"), "\n\n");
    EXPECT_EQ(storage::ExpandLineBreaks("##11"), "#\n1");
    EXPECT_EQ(storage::ExpandLineBreaks("#"), "#");
}

}  // namespace
