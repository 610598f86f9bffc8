// The simulated controls and file search that the settings window stands on:
// the sorted list's collation and its selection events, the up-down's
// stepping, the order of a check box's events, option-button groups, and a
// folder listed as Windows lists it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/TestDriver.h"
#include "tests/sim/SimFixture.h"

namespace user = platform::user;

namespace {

using Check = platform::ListView::Check;

using platform::kNoItem;

// A control's parent can also be a group box, so the cast tells the compiler which kind of parent
// the null stands for.
platform::ControlSpec OnNoForm(std::uint32_t options = 0) {
    return {static_cast<platform::Form*>(nullptr), 0, 0, 10, 10, "", options, 100};
}

// Reduces a comparison to -1, 0 or 1, for instance -5 to 0 - 1 = -1, so the tests rely on the sign
// alone and not on the size of the result.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(SimControls, CaptionsCollateLikeTextWithCaseAsTheTieBreak) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Case counts only when the texts are otherwise equal, and then lower case comes first.
    // "Spark" goes before "sparkle" because it is shorter, although its capital alone would put it
    // after.
    const Case cases[] = {
        {"sparkle", "Sparkle", -1}, {"Sparkle", "sparkle", 1}, {"Sparkle", "Sparkle", 0},
        {"apple", "Banana", -1},    {"Banana", "cherry", -1},  {"Spark", "sparkle", -1},
        {"Sparkle", "sparkles", -1}, {"star2", "Star10", 1},   // character by character, not by number
        {"a_b", "ab", -1},          {"a1", "ab", -1},          {"", "a", -1},
        {"sTar", "Star", -1},       // the first place that differs in case decides
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(platform::CompareCaptions(c.a, c.b)), c.expected) << c.a << " : " << c.b;
        // The swapped pair must give the opposite sign. A comparison without this symmetry would
        // make the order of a sorted list depend on the order of insertion.
        EXPECT_EQ(Sign(platform::CompareCaptions(c.b, c.a)), -c.expected) << c.b << " : " << c.a;
    }
}

TEST(SimControls, ASortedListPlacesItemsByCaptionAndKeepsEqualOnesInOrder) {
    platform::ListView list(OnNoForm(platform::option::kSortByCaption));
    // AddItem returns the place at that moment, and later items can shift it. "heart" goes before
    // "Star" at 0, the second "Star" behind its equal at 2, and "star" before both at 1. The item
    // with data "1" was given 0 and ends at 2.
    EXPECT_EQ(list.AddItem("Star", Check::On, "1"), 0);
    EXPECT_EQ(list.AddItem("heart", Check::On, "2"), 0);
    EXPECT_EQ(list.AddItem("Star", Check::On, "3"), 2);
    EXPECT_EQ(list.AddItem("star", Check::On, "4"), 1);
    std::vector<std::string> data;
    for (int i = 0; i < list.Count(); ++i) data.push_back(list.ItemData(i));
    EXPECT_EQ(data, (std::vector<std::string>{"2", "4", "1", "3"}));

    platform::ListView unsorted(OnNoForm());
    unsorted.AddItem("b", Check::On);
    EXPECT_EQ(unsorted.AddItem("a", Check::On), 1);
}

TEST(SimControls, SelectingRaisesTheLeftItemThenTheNewOneAndNothingForTheSameItem) {
    platform::ListView list(OnNoForm());
    for (const char* caption : {"a", "b", "c"}) list.AddItem(caption);
    std::vector<std::pair<int, bool>> events;
    // Attached after the items are added, so only selections are recorded.
    list.OnSelectItem = [&](int item, bool selected) { events.emplace_back(item, selected); };
    list.Select(0);
    list.Select(2);
    list.Select(2);
    list.Select(kNoItem);
    list.Select(7);  // no such item: nothing changes
    EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {2, true}, {2, false}}));
    EXPECT_EQ(list.Selected(), kNoItem);
    list.Select(1);
    // The fifth event comes from Select(1); clearing the list drops the selection without raising
    // one.
    list.Clear();
    EXPECT_EQ(list.Selected(), kNoItem);
    EXPECT_EQ(events.size(), 5u);
}

TEST(SimControls, UpDownStepsFromTheEditWithinItsSixteenBitRange) {
    platform::Edit edit(OnNoForm());
    platform::UpDown arrows(OnNoForm(), edit);
    arrows.SetMax(40000);  // beyond 16 bits: the nearest 16-bit value
    arrows.SetMin(-40000);
    EXPECT_EQ(arrows.Max(), 32767);
    EXPECT_EQ(arrows.Min(), -32768);
    arrows.SetMax(10);
    arrows.SetMin(0);
    // Beyond the maximum of 10, so the position stops there, and the edit shows the limited value.
    arrows.SetPosition(50);
    EXPECT_EQ(arrows.Position(), 10);
    EXPECT_EQ(edit.Text(), "10");
    struct Step {
        const char* typed;  // nullptr: leave the edit as it is
        bool up;
        const char* expected;
    };
    // The steps build on each other, so their order matters. After "3" up the position is 4; "50"
    // is out of range, so down goes from 4 to 3; "abc" is no number, so up goes from 3 back to 4.
    const Step steps[] = {
        {nullptr, true, "10"},  // stops at the top
        {nullptr, false, "9"},
        {"3", true, "4"},       // a typed number within the range is the start
        {"50", false, "3"},     // out of range: the position is the start
        {"abc", true, "4"},
        {"0", false, "0"},
    };
    for (const Step& s : steps) {
        if (s.typed) edit.SetText(s.typed);
        s.up ? user::ClickUp(arrows) : user::ClickDown(arrows);
        EXPECT_EQ(edit.Text(), s.expected) << (s.typed ? s.typed : "") << (s.up ? " up" : " down");
    }
    // Hidden arrows cannot be clicked: the edit stays at 0, where a step up would have given 1.
    arrows.SetVisible(false);
    user::ClickUp(arrows);
    EXPECT_EQ(edit.Text(), "0");
}

TEST(SimControls, ACheckBoxChangesBeforeItsClickAndMouseUpEvents) {
    platform::CheckBox box(OnNoForm());
    std::vector<std::string> events;
    // The state is read inside the handler, which is what proves that the box changed before the
    // event.
    box.OnClick = [&] { events.push_back(box.Checked() ? "click:on" : "click:off"); };
    box.OnMouseUp = [&](platform::MouseButton b) {
        events.push_back(std::string(b == platform::MouseButton::Left ? "up:left" : "up:other") +
                         (box.Checked() ? ":on" : ":off"));
    };
    // A click raises both events, the space bar only the click, and releasing the middle button
    // only the mouse-up without changing the box.
    user::Click(box);
    user::PressSpace(box);
    user::ReleaseMouse(box, platform::MouseButton::Middle);
    box.SetChecked(true);  // the program's own change raises nothing
    box.SetEnabled(false);
    // A disabled box ignores the click, so it stays on and the list gains nothing.
    user::Click(box);
    EXPECT_EQ(events, (std::vector<std::string>{"click:on", "up:left:on", "click:off", "up:other:off"}));
    EXPECT_TRUE(box.Checked());
}

TEST(SimControls, OptionButtonsExcludeEachOtherWithinTheirGroup) {
    platform::GroupBox box(OnNoForm());
    // All three buttons share one parent, so it must be the group and not the box that decides
    // which of them exclude each other.
    platform::RadioGroup a, b;
    platform::RadioButton a1({&box, 0, 0, 1, 1, "", platform::option::kChecked, 0, &a});
    platform::RadioButton a2({&box, 0, 0, 1, 1, "", 0, 0, &a});
    platform::RadioButton b1({&box, 0, 0, 1, 1, "", platform::option::kChecked, 0, &b});
    a2.SetChecked(true);
    EXPECT_FALSE(a1.Checked());
    EXPECT_TRUE(a2.Checked());
    EXPECT_TRUE(b1.Checked());
}

class SimFilesTest : public testsupport::SimFixture {
protected:
    void Touch(const std::string& relative) { WriteFile(relative, ""); }
    // The path as the program writes it, with backslashes, whereas Touch takes a relative path
    // with forward slashes.
    std::string ProgramPath(const std::string& relative) { return app::s_ExePath + relative; }
};

TEST_F(SimFilesTest, AFolderIsListedByNameWithThePatternMatchedWithoutCase) {
    // Needs a host file system that keeps A.PNG and a.png apart. The name c.pngx checks that the
    // pattern must match to the end of the name.
    for (const char* name : {"b.png", "A.PNG", "a.png", "c.pngx", "d.txt", "e.Png"}) Touch(std::string("img/") + name);
    // A folder whose name fits the pattern is listed too, so callers have to look at isDirectory.
    std::filesystem::create_directories(file("img/sub.png"));
    std::vector<std::string> names;
    std::vector<bool> folders;
    for (const auto& e : platform::ListFiles(ProgramPath("img\\"), "*.png")) {
        names.push_back(e.name);
        folders.push_back(e.isDirectory);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A.PNG", "a.png", "b.png", "e.Png", "sub.png"}));
    EXPECT_EQ(folders, (std::vector<bool>{false, false, false, false, true}));
    const auto all = platform::ListFiles(ProgramPath("img\\"), "*");
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0].name, ".");
    EXPECT_EQ(all[1].name, "..");
    // The question mark stands for exactly one character: A, a, b and e fit, "sub" does not.
    EXPECT_EQ(platform::ListFiles(ProgramPath("img\\"), "?.png").size(), 4u);
    EXPECT_TRUE(platform::ListFiles(ProgramPath("missing\\"), "*.png").empty());
}

TEST_F(SimFilesTest, AFolderIsListedInNtfsOrderNotByBytes) {
    // The host's names are UTF-8: a-umlaut sorts with A-umlaut, after 'Z'.
    for (const char* name : {"a_b.png", "\xC3\x84" "b.png", "B.png", "ab.png", "\xC3\xA4.png", "a.png", "z.png"})
        Touch(std::string("order/") + name);
    std::vector<std::string> names;
    for (const auto& e : platform::ListFiles(ProgramPath("order\\"), "*.png")) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "ab.png", "a_b.png", "B.png", "z.png", "\xC3\xA4.png",
                                               "\xC3\x84" "b.png"}));
}

TEST_F(SimFilesTest, FoldersAndFilesAreToldApart) {
    Touch("img/a.png");
    EXPECT_TRUE(platform::DirectoryExists(ProgramPath("img\\")));
    EXPECT_TRUE(platform::DirectoryExists(ProgramPath("img\\\\")));  // a doubled separator reads as one
    // A path that exists is not enough for either question: a file is no directory here, and a
    // folder is no file below.
    EXPECT_FALSE(platform::DirectoryExists(ProgramPath("img\\a.png")));
    EXPECT_FALSE(platform::DirectoryExists(ProgramPath("nothing\\")));
    EXPECT_TRUE(platform::FileExists(ProgramPath("img\\a.png")));
    EXPECT_FALSE(platform::FileExists(ProgramPath("img\\")));
    EXPECT_FALSE(platform::FileExists(ProgramPath("img\\b.png")));
}

}  // namespace
