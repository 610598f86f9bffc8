// The controls as real child windows of a shown dialog, driven as a user
// through the test driver: the events each action raises and in which
// order, the values read back from the windows, and what the system control
// itself does (sorting with the system's collation, the up-down's stepping,
// the check box's click rules, a label's tooltip coming up on hover), and
// what the owner-drawn and transparent ones paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/TestDriver.h"
#include "platform/win32/Win32Dib.h"
#include "tests/win32/Win32TestSupport.h"

#include <commctrl.h>

namespace user = platform::user;

namespace {

using Check = platform::ListView::Check;

using platform::ControlSpec;
using platform::MouseButton;
namespace option = platform::option;

// Eight points at 96 dots per inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11. The minus sign
// is GDI's way of asking for a character height rather than a cell height, which is why it differs
// from the line height below.
constexpr int kTahomaHeight = -11;
constexpr int kLineHeight = 13;  // one line of Tahoma 8 pt

// GoogleTest builds a fresh fixture for each test, so a test begins with a form that holds no
// controls of another test. Controls made as locals in a test body are destroyed before the form
// they sit on.
class ControlsTest : public testing::Test {
protected:
    // The form is a member and so exists before this body runs. It has to be on the screen: a
    // hidden window collects no update region, and the pointer cannot rest on its labels.
    ControlsTest() { form.Show(); }
    HWND hwnd() const { return reinterpret_cast<HWND>(form.Handle()); }

    platform::Form form{{platform::FormStyle::Dialog, "Controls", {444, 438}}};
};


// The buffer starts zeroed, so a failed call gives an empty string, which matches no expected
// class. A name longer than 63 characters would come back cut short.
std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

// ---------------------------------------------------------------- creation

TEST_F(ControlsTest, EveryKindIsAChildWindowOfTheFormInTahomaEightPoint) {
    platform::Label label({&form, 8, 8, 0, 0, "Label"});
    platform::GroupBox box({&form, 8, 30, 200, 100, " Box "});
    platform::Bevel bevel({&form, 8, 140, 42, 42, ""});
    platform::Button button({&form, 60, 140, 75, 25, "OK", option::kDefaultButton});
    platform::CheckBox check({&form, 140, 140, 96, 17, "Check"});
    platform::RadioButton radio({&form, 240, 140, 58, 17, "Radio"});
    platform::Edit edit({&form, 8, 200, 40, 21, "0"});
    // The up-down takes its edit by reference, so the edit is declared first; being declared
    // later, the up-down is also destroyed before it.
    platform::UpDown upDown({&form, 48, 200, 10, 21, ""}, edit);
    platform::ListView list({&form, 220, 8, 185, 104, "", 0, 160});
    platform::ImageBox image({&form, 300, 140, 40, 40, ""});

    struct Expected {
        const platform::Control* control;
        const char* className;
    };
    // Several kinds share a system class: the group box, push button, check box and radio button
    // are "Button" windows and the label, bevel and image box "Static" ones. For those the class
    // name alone does not tell the kinds apart; their style bits do.
    const std::vector<Expected> cases = {
        {&label, "Static"},       {&box, "Button"},   {&bevel, "Static"}, {&button, "Button"},
        {&check, "Button"},       {&radio, "Button"}, {&edit, "Edit"},    {&upDown, "msctls_updown32"},
        {&list, "SysListView32"}, {&image, "Static"},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.className);
        const HWND window = nuxotest::ControlWindow(*c.control);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(GetParent(window), hwnd());
        // Windows compares class names without regard to case, so the test does too.
        EXPECT_STRCASEEQ(ClassOf(window).c_str(), c.className);
        if (c.control == &upDown) continue;  // the arrows have no text
        // WM_GETFONT answers null for a window still using the system font. GetObjectA then fails,
        // and the assertion below stops the test before an unfilled description is compared.
        const auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
        LOGFONTA described{};
        ASSERT_TRUE(GetObjectA(font, sizeof(described), &described));
        EXPECT_EQ(described.lfHeight, kTahomaHeight);
        EXPECT_STREQ(described.lfFaceName, "Tahoma");
    }
}

TEST_F(ControlsTest, ListViewIsAOneColumnReportWithoutHeaderSelectingWholeRows) {
    platform::ListView list({&form, 16, 24, 185, 104, "", option::kCheckBoxes, 160});
    const HWND window = nuxotest::ControlWindow(list);
    ASSERT_NE(window, nullptr);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    // The view type is a small number under a mask, not a set of flags: LVS_ICON is 0 and
    // LVS_REPORT 1, so it is compared whole. The styles after it are single bits and can be tested
    // one at a time.
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
    for (LONG bit : {LVS_NOCOLUMNHEADER, LVS_SINGLESEL, LVS_SHOWSELALWAYS}) EXPECT_TRUE(style & bit) << bit;
    EXPECT_FALSE(style & WS_TABSTOP);
    EXPECT_FALSE(style & LVS_EDITLABELS);
    const DWORD extended = ListView_GetExtendedListViewStyle(window);
    EXPECT_TRUE(extended & LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(extended & LVS_EX_CHECKBOXES);
    EXPECT_EQ(ListView_GetColumnWidth(window, 0), 160);
    // The system answers 0 for a column that does not exist, so this shows that there is no second
    // column.
    EXPECT_EQ(ListView_GetColumnWidth(window, 1), 0);
}

TEST_F(ControlsTest, DescriptionOptionsSetTheInitialState) {
    platform::Button hidden({&form, 8, 8, 75, 25, "Hidden", option::kHidden});
    platform::Button disabled({&form, 8, 40, 75, 25, "Disabled", option::kDisabled});
    platform::Button defaulted({&form, 8, 72, 75, 25, "OK", option::kDefaultButton});
    platform::CheckBox checked({&form, 8, 104, 96, 17, "Checked", option::kChecked});

    // Visibility and the enabled state are separate: hiding a button leaves it enabled, and
    // disabling one leaves it visible.
    EXPECT_FALSE(hidden.Visible());
    EXPECT_TRUE(hidden.Enabled());
    EXPECT_TRUE(disabled.Visible());
    EXPECT_FALSE(disabled.Enabled());
    EXPECT_TRUE(defaulted.IsDefault());
    EXPECT_FALSE(disabled.IsDefault());
    // The button type is a number under BS_TYPEMASK, BS_PUSHBUTTON being 0 and BS_DEFPUSHBUTTON 1,
    // so the masked value is compared rather than tested for a bit.
    EXPECT_EQ(GetWindowLongA(nuxotest::ControlWindow(defaulted), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_TRUE(checked.Checked());

    hidden.SetVisible(true);
    disabled.SetEnabled(true);
    EXPECT_TRUE(hidden.Visible());
    EXPECT_TRUE(disabled.Enabled());
    hidden.SetCaption("Shown");
    EXPECT_EQ(hidden.Caption(), "Shown");
}

TEST_F(ControlsTest, ALabelOfNoSizeTakesTheSizeOfItsCaptionAndKeepsFittingIt) {
    platform::Label fitted({&form, 16, 8, 0, 0, "Category:"});
    platform::Label fixed({&form, 8, 40, 59, 13, "A caption longer than its label"});
    platform::Label wrapped({&form, 9, 60, 209, 102, "", option::kWordWrap});

    // A width and height of 0 ask the label to measure its caption. The exact width depends on the
    // font's glyphs, so the test checks that it grows with the text, while the height stays at one
    // line and the origin does not move.
    const platform::Size first = fitted.Extent();
    EXPECT_EQ(first.height, kLineHeight);
    EXPECT_GT(first.width, 0);
    fitted.SetCaption("Category: and a good deal more");
    EXPECT_GT(fitted.Extent().width, first.width);
    EXPECT_EQ(fitted.Extent().height, kLineHeight);
    EXPECT_EQ(fitted.Origin(), (platform::Point{16, 8}));

    EXPECT_EQ(fixed.Extent(), (platform::Size{59, 13}));
    // A label given a size keeps it whatever its caption. Without the word-wrap option it has the
    // static style that cuts long text off; with it, plain SS_LEFT, which breaks lines between
    // words.
    EXPECT_EQ(GetWindowLongA(nuxotest::ControlWindow(fixed), GWL_STYLE) & SS_TYPEMASK, SS_LEFTNOWORDWRAP);
    EXPECT_EQ(GetWindowLongA(nuxotest::ControlWindow(wrapped), GWL_STYLE) & SS_TYPEMASK, SS_LEFT);
    wrapped.SetCaption("first line\nsecond line");
    EXPECT_EQ(wrapped.Extent(), (platform::Size{209, 102}));
    EXPECT_EQ(wrapped.Caption(), "first line\nsecond line");
}

TEST_F(ControlsTest, AControlInAGroupBoxLiesOnTheFormAtTheBoxsOffsetAndStillRaisesItsEvents) {
    platform::GroupBox box({&form, 16, 136, 185, 225, " Properties "});
    platform::CheckBox check({&box, 68, 176, 96, 17, "Select All Image"});
    int clicks = 0;
    check.OnClick = [&] { ++clicks; };

    // The control reports its origin relative to the group box it was given, although its window
    // is a child of the form. The window's place on the form is therefore the sum of both offsets:
    // 16 + 68 = 84 across and 136 + 176 = 312 down.
    EXPECT_EQ(check.Origin(), (platform::Point{68, 176}));
    const HWND window = nuxotest::ControlWindow(check);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), hwnd());
    RECT rect{};
    GetWindowRect(window, &rect);
    // A null source window means screen coordinates. The count of 2 converts the rectangle as its
    // two corner points.
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, 16 + 68);
    EXPECT_EQ(rect.top, 136 + 176);
    // The box lies beneath what it frames, or its painting would cover it.
    EXPECT_EQ(GetWindow(window, GW_HWNDLAST), nuxotest::ControlWindow(box));

    user::Click(check);
    EXPECT_EQ(clicks, 1);
}

// ---------------------------------------------------------------- buttons

TEST_F(ControlsTest, AButtonClickRaisesOnClickOnlyWhileItTakesInput) {
    struct Case {
        const char* name;
        std::uint32_t options;
        int clicks;
    };
    const Case cases[] = {
        {"plain", 0, 1},
        {"default", option::kDefaultButton, 1},
        {"hidden", option::kHidden, 0},
        {"disabled", option::kDisabled, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The button is made anew for each case and destroyed at the end of the round, so neither
        // options nor handlers carry over to the next one.
        platform::Button button({&form, 193, 400, 75, 25, c.name, c.options});
        int clicks = 0;
        button.OnClick = [&] { ++clicks; };
        user::Click(button);
        EXPECT_EQ(clicks, c.clicks);
    }
}

// What the user does to the check box. LeftOff, Right and Middle are releases sent through
// ReleaseMouse, while Click and Space have driver calls of their own.
enum class Action { Click, Space, LeftOff, Right, Middle };

// Runs each action from both starting states, since a toggle that always checked the box would
// pass from the unchecked one alone. For a left click the click event comes before the mouse-up,
// so a mouse-up handler already reads the new state.
TEST_F(ControlsTest, CheckBoxActionsChangeTheStateAndRaiseTheirEventsInOrder) {
    struct Case {
        const char* name;
        Action action;
        bool toggles;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"left click", Action::Click, true, {"click", "up left"}},
        {"space bar", Action::Space, true, {"click"}},
        {"left released off the box", Action::LeftOff, false, {"up left"}},
        {"right button", Action::Right, false, {"up right"}},
        {"middle button", Action::Middle, false, {"up middle"}},
    };
    for (const Case& c : cases) {
        for (bool start : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (start ? ", checked" : ", unchecked"));
            platform::CheckBox box({&form, 16, 389, 92, 17, "Show tray icon"});
            // The state is set before the handlers are attached, so the recorded events come from
            // the user action alone.
            box.SetChecked(start);
            std::vector<std::string> events;
            // Each event sees the state the box has by then.
            bool stateAtMouseUp = !start;
            box.OnClick = [&] { events.push_back("click"); };
            box.OnMouseUp = [&](MouseButton button) {
                stateAtMouseUp = box.Checked();
                // Any button that is neither left nor right is recorded as the middle one.
                events.push_back(button == MouseButton::Left    ? "up left"
                                 : button == MouseButton::Right ? "up right"
                                                                : "up middle");
            };
            switch (c.action) {
                case Action::Click: user::Click(box); break;
                case Action::Space: user::PressSpace(box); break;
                case Action::LeftOff: user::ReleaseMouse(box, MouseButton::Left); break;
                case Action::Right: user::ReleaseMouse(box, MouseButton::Right); break;
                case Action::Middle: user::ReleaseMouse(box, MouseButton::Middle); break;
            }
            EXPECT_EQ(events, c.events);
            EXPECT_EQ(box.Checked(), c.toggles ? !start : start);
            // The space bar raises no mouse-up, so the variable would still hold its starting
            // value and say nothing. For the actions that do not toggle, that starting value is
            // the opposite of the expected state, so a handler that never ran fails here as well.
            if (c.action != Action::Space) {
                EXPECT_EQ(stateAtMouseUp, box.Checked());
            }
        }
    }
}

TEST_F(ControlsTest, ACheckBoxThatTakesNoInputIgnoresTheUserAndSetCheckedRaisesNothing) {
    for (std::uint32_t options : {option::kHidden, option::kDisabled}) {
        platform::CheckBox box({&form, 16, 365, 200, 17, "Run", options});
        int events = 0;
        box.OnClick = [&] { ++events; };
        box.OnMouseUp = [&](MouseButton) { ++events; };
        user::Click(box);
        user::PressSpace(box);
        user::ReleaseMouse(box, MouseButton::Right);
        EXPECT_FALSE(box.Checked());
        // Being hidden or disabled stops the user, not the program: SetChecked still changes the
        // state. The count checked afterwards covers both the three ignored user actions and this
        // call.
        box.SetChecked(true);
        EXPECT_TRUE(box.Checked());
        EXPECT_EQ(events, 0);
    }
}

TEST_F(ControlsTest, CheckingAnOptionButtonUnchecksOnlyTheOthersOfItsGroup) {
    platform::GroupBox box({&form, 208, 19, 225, 342, " Category "});
    // Buttons belong together by the group object they are given, not by their parent: the third
    // button sits in the same box as the first two but has another group, and must stay checked
    // when they change. The groups are declared before the buttons that point to them and so
    // outlive them.
    platform::RadioGroup colour, other, onForm;
    platform::RadioButton random({&box, 88, 318, 58, 17, "Random", option::kChecked, 0, &colour});
    platform::RadioButton original({&box, 160, 318, 58, 17, "Original", 0, 0, &colour});
    platform::RadioButton otherGroup({&box, 88, 290, 58, 17, "Other", option::kChecked, 0, &other});
    platform::RadioButton onTheForm({&form, 8, 8, 58, 17, "Form", option::kChecked, 0, &onForm});

    EXPECT_TRUE(random.Checked());
    original.SetChecked(true);
    EXPECT_FALSE(random.Checked());
    EXPECT_TRUE(original.Checked());
    EXPECT_TRUE(otherGroup.Checked());
    EXPECT_TRUE(onTheForm.Checked());

    // Unchecking from code picks no replacement, so a group may be left with no button checked.
    original.SetChecked(false);
    EXPECT_FALSE(original.Checked());
    EXPECT_FALSE(random.Checked());
}

// ---------------------------------------------------------------- edit and up-down

TEST_F(ControlsTest, TheUpDownStepsFromTheEditsNumberWithinItsRangeAndWritesPlainDigits) {
    struct Case {
        const char* name;
        std::int32_t min, max, position;
        const char* typed;  // nullptr: the edit as SetPosition left it
        bool up;
        const char* shown;
    };
    // Each case makes one step of 1. With 1234 typed over a position of 10 the step starts from
    // the text and gives 1235. Text that is no number, or a number outside the range, falls back
    // to the stored position: "abc" over 10 gives 11, and 5000 in 100 to 999 over 500 gives 499.
    const Case cases[] = {
        {"no thousands separator", 0, 2000, 1500, nullptr, true, "1501"},
        {"down", 0, 2000, 1500, nullptr, false, "1499"},
        {"stops at the top", 100, 999, 999, nullptr, true, "999"},
        {"stops at the bottom", 100, 999, 100, nullptr, false, "100"},
        {"negative range", -50, 50, -50, nullptr, true, "-49"},
        {"typed number", 0, 2000, 10, "1234", true, "1235"},
        {"typed text is ignored", 0, 2000, 10, "abc", true, "11"},
        {"typed number out of range is ignored", 100, 999, 500, "5000", false, "499"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Edit edit({&form, 110, 13, 40, 21, "0"});
        platform::UpDown upDown({&form, 150, 13, 10, 21, ""}, edit);
        // The range starts as 0 to 100. With the maximum set first, the minimum is never above it
        // in these cases: 100 to 999, for one, is reached through 0 to 999.
        upDown.SetMax(c.max);
        upDown.SetMin(c.min);
        upDown.SetPosition(c.position);
        // std::to_string writes digits without grouping, so 1500 must show as "1500". An up-down
        // that sets its edit's text puts in a thousands separator unless told not to.
        EXPECT_EQ(edit.Text(), std::to_string(c.position));
        if (c.typed) edit.SetText(c.typed);
        c.up ? user::ClickUp(upDown) : user::ClickDown(upDown);
        EXPECT_EQ(edit.Text(), c.shown);
    }
}

TEST_F(ControlsTest, UpDownValuesAreBroughtIntoSixteenBitsAndPositionsIntoTheRange) {
    platform::Edit edit({&form, 110, 13, 40, 21, "0"});
    platform::UpDown upDown({&form, 150, 13, 10, 21, ""}, edit);
    EXPECT_EQ(upDown.Min(), 0);
    EXPECT_EQ(upDown.Max(), 100);
    EXPECT_EQ(upDown.Position(), 0);
    EXPECT_EQ(edit.Text(), "0");

    // The limits are clamped to a signed 16-bit number, 32767 and -32768, rather than cut to their
    // low 16 bits, which would turn 70000 into 4464.
    upDown.SetMax(70000);
    upDown.SetMin(-70000);
    EXPECT_EQ(upDown.Max(), 32767);
    EXPECT_EQ(upDown.Min(), -32768);

    upDown.SetMax(999);
    upDown.SetMin(100);
    // A position outside the range is moved to the nearer end, and the edit shows the clamped
    // value, not the one asked for: 5000 becomes 999 and -5 becomes 100.
    upDown.SetPosition(5000);
    EXPECT_EQ(upDown.Position(), 999);
    EXPECT_EQ(edit.Text(), "999");
    upDown.SetPosition(-5);
    EXPECT_EQ(upDown.Position(), 100);
    EXPECT_EQ(edit.Text(), "100");
}

TEST_F(ControlsTest, HiddenArrowsDoNotStep) {
    platform::Edit edit({&form, 110, 13, 40, 21, "0"});
    platform::UpDown upDown({&form, 150, 13, 10, 21, "", option::kHidden}, edit);
    // 50 lies in the middle of the initial range 0 to 100, so a step would show; at an end of the
    // range a missing step could be mere clamping.
    upDown.SetPosition(50);
    user::ClickUp(upDown);
    EXPECT_EQ(edit.Text(), "50");
}

// ---------------------------------------------------------------- list view

struct SelectEvent {
    int index;
    bool selected;
    // Lets EXPECT_EQ compare whole vectors of events, which checks their number and order along
    // with their values.
    friend bool operator==(const SelectEvent&, const SelectEvent&) = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of SelectEvent. Without it the failure would print raw bytes.
void PrintTo(const SelectEvent& e, std::ostream* out) { *out << "(" << e.index << ", " << e.selected << ")"; }

// Adds a sorted list with check boxes to the shown form and records each selection event in the
// order raised. The base fixture is built first, so the form exists when the list is created on
// it, and the list is gone before the form is.
class ListViewTest : public ControlsTest {
protected:
    ListViewTest() {
        list.OnSelectItem = [this](int index, bool selected) { events.push_back({index, selected}); };
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (int i = 0; i < list.Count(); ++i) captions.push_back(list.ItemCaption(i));
        return captions;
    }

    platform::ListView list{{&form, 16, 24, 185, 104, "", option::kSortByCaption | option::kCheckBoxes, 160}};
    std::vector<SelectEvent> events;
};

TEST_F(ListViewTest, ASortedListPlacesEachItemByTheSystemsCollation) {
    for (const char* caption : {"Sparkle", "bubble", "sparkles", "sparkle", "Aurora", "2nd"})
        list.AddItem(caption);
    // The system's collation compares letters first and lets case decide ties, lower case before
    // upper. In byte order "Sparkle" would come before "bubble".
    EXPECT_EQ(Captions(), (std::vector<std::string>{"2nd", "Aurora", "bubble", "sparkle", "Sparkle", "sparkles"}));
    EXPECT_LT(platform::CompareCaptions("sparkle", "Sparkle"), 0);
    EXPECT_EQ(platform::CompareCaptions("Snow", "Snow"), 0);
}

TEST_F(ListViewTest, EqualCaptionsKeepTheOrderOfAddingAndEachItemItsData) {
    // AddItem returns the index at the moment of adding, and later items may shift it. The first
    // "Snow" gets 0, "Rain" then takes 0 and pushes it to 1, and the second "Snow" goes after its
    // equal, at 2. The data strings and check states tell the two apart.
    EXPECT_EQ(list.AddItem("Snow", Check::On, "first"), 0);
    EXPECT_EQ(list.AddItem("Rain", Check::Off, "rain"), 0);
    EXPECT_EQ(list.AddItem("Snow", Check::Off, "second"), 2);
    EXPECT_EQ(list.AddItem("Zephyr", Check::On, "last"), 3);
    ASSERT_EQ(list.Count(), 4);
    const std::vector<std::string> data = {list.ItemData(0), list.ItemData(1), list.ItemData(2), list.ItemData(3)};
    EXPECT_EQ(data, (std::vector<std::string>{"rain", "first", "second", "last"}));
    EXPECT_TRUE(list.ItemChecked(1));
    EXPECT_FALSE(list.ItemChecked(2));
    EXPECT_TRUE(events.empty());
    // 4 is the item count and so the first index past the end.
    EXPECT_THROW(list.ItemData(4), std::out_of_range);
}

TEST_F(ListViewTest, AnUnsortedListAppends) {
    platform::ListView plain({&form, 36, 168, 145, 125, "", option::kCheckBoxes, 120});
    for (const char* caption : {"star", "heart", "Moon"}) plain.AddItem(caption, Check::On);
    // Sorted, the list would begin with "heart" and end with "star", so these two captions are
    // enough to tell appending from sorting.
    EXPECT_EQ(plain.ItemCaption(0), "star");
    EXPECT_EQ(plain.ItemCaption(2), "Moon");
}

TEST_F(ListViewTest, SelectingRaisesTheItemLeftThenTheItemSelected) {
    for (const char* caption : {"a", "b", "c"}) list.AddItem(caption);
    struct Step {
        int select;
        std::vector<SelectEvent> raised;
    };
    // The steps build on one another, each starting from the selection the last one left.
    // Selecting the item already selected, clearing an empty selection, and asking for index 7 in
    // a list of three raise nothing.
    const Step steps[] = {
        {0, {{0, true}}},
        {2, {{0, false}, {2, true}}},
        {2, {}},
        {platform::kNoItem, {{2, false}}},
        {platform::kNoItem, {}},
        {7, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.select);
        events.clear();
        list.Select(step.select);
        EXPECT_EQ(events, step.raised);
    }
    list.Select(1);
    EXPECT_EQ(list.Selected(), 1);
    // The selection belongs to the item, not to the index: "0" goes in ahead of "a", so the
    // selected "b" moves from 1 to 2.
    list.AddItem("0");  // sorted before the selection
    EXPECT_EQ(list.Selected(), 2);
}

TEST_F(ListViewTest, CheckChangesAndClearingRaiseNoSelectionEvent) {
    for (const char* caption : {"a", "b", "c"}) list.AddItem(caption);
    list.Select(1);
    // Drops the event that selecting item 1 has just raised. The selection itself stays, so
    // clearing the list below happens with an item selected and must still raise nothing.
    events.clear();

    list.SetItemChecked(0, true);
    // A check made on the window itself, as the user's click on a box does.
    ListView_SetCheckState(nuxotest::ControlWindow(list), 2, TRUE);
    EXPECT_TRUE(list.ItemChecked(2));
    list.SetCheckBoxes(false);
    list.SetCheckBoxes(true);
    list.Clear();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Selected(), platform::kNoItem);
}

TEST_F(ListViewTest, CheckedStatesOutliveTheCheckBoxes) {
    for (const char* caption : {"a", "b", "c"}) list.AddItem(caption);
    list.SetItemChecked(0, true);
    list.SetCheckBoxes(false);
    EXPECT_FALSE(list.CheckBoxes());
    EXPECT_FALSE(ListView_GetExtendedListViewStyle(nuxotest::ControlWindow(list)) & LVS_EX_CHECKBOXES);
    EXPECT_TRUE(list.ItemChecked(0));
    // Checks made while the boxes are off have to be kept too, both on an existing item and on one
    // added meanwhile. Once the boxes are back, "a", "b" and "d" are checked and "c" is not.
    list.SetItemChecked(1, true);
    list.AddItem("d", Check::On);

    list.SetCheckBoxes(true);
    const HWND window = nuxotest::ControlWindow(list);
    const std::vector<bool> expected = {true, true, false, true};
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.ItemChecked(i), expected[static_cast<std::size_t>(i)]);
        // The macro takes the item's state image number less one: 0 for an empty box and 1 for a
        // checked one. An item without a box image gives the largest unsigned value, so the
        // comparison with 0 also proves that the box is there.
        EXPECT_EQ(ListView_GetCheckState(window, i), expected[static_cast<std::size_t>(i)] ? 1u : 0u);
    }
}

// ---------------------------------------------------------------- image box

platform::ArgbImage Picture(std::uint32_t width, std::uint32_t height) {
    platform::ArgbImage picture{width, height, {}};
    // Each pixel is opaque and carries its own row-major index as its colour, so a shown pixel
    // tells which picture pixel it came from: in a picture 16 wide, column 3 of row 2 is 35, or
    // 0xFF000023.
    for (std::uint32_t i = 0; i < width * height; ++i) picture.pixels.push_back(0xFF000000u | i);
    return picture;
}

TEST_F(ControlsTest, AnImageBoxShowsItsPictureCentredAndUnscaled) {
    struct Case {
        const char* name;
        std::uint32_t width, height;
        std::uint32_t boxX, boxY;          // a pixel of the box
        std::uint32_t pictureX, pictureY;  // the picture's pixel there
    };
    // The offsets are half the difference in size, rounded down. A picture of 16 in a box of 40
    // starts at (40 - 16) / 2 = 12, and one of 15 also at 12. A picture of 64 x 48 loses 12
    // columns on the left and 4 rows at the top.
    const Case cases[] = {
        {"smaller", 16, 16, 12, 12, 0, 0},
        {"odd margin", 15, 15, 12, 12, 0, 0},
        {"larger: its middle", 64, 48, 0, 0, 12, 4},
        {"same size", 40, 40, 39, 39, 39, 39},
    };
    platform::ImageBox box({&form, 36, 313, 40, 40, ""});
    EXPECT_FALSE(box.HasPicture());
    EXPECT_TRUE(box.ShownPixels().pixels.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::ArgbImage picture = Picture(c.width, c.height);
        box.SetPicture(picture);
        const platform::ArgbImage shown = box.ShownPixels();
        ASSERT_EQ(shown.width, 40u);
        ASSERT_EQ(shown.height, 40u);
        EXPECT_EQ(shown.pixels[c.boxY * 40 + c.boxX], picture.pixels[c.pictureY * c.width + c.pictureX]);
    }
    box.SetPicture(Picture(16, 16));
    EXPECT_EQ(box.ShownPixels().pixels[0], 0u);  // uncovered: transparent
    box.ClearPicture();
    EXPECT_FALSE(box.HasPicture());
}

// What the window paints over pixels of the colour `under` (0x00RRGGBB),
// read back through WM_PRINTCLIENT.
std::vector<std::uint32_t> Painted(HWND window, int width, int height, std::uint32_t under = 0) {
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    // The bitmap is stored top row first at four bytes a pixel, so the pixel at x, y is entry y *
    // width + x without flipping rows or skipping padding.
    const BITMAPINFO info = platform::win32::TopDownDib32(width, height);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::fill_n(static_cast<std::uint32_t*>(bits), width * height, under);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    // GDI may hold drawing calls back in a batch. Reading the bitmap's memory directly without
    // this flush could miss the last of them.
    GdiFlush();
    // The memory belongs to the bitmap and goes with it, so the pixels are copied out before the
    // cleanup.
    std::vector<std::uint32_t> pixels(static_cast<const std::uint32_t*>(bits),
                                      static_cast<const std::uint32_t*>(bits) + width * height);
    // A bitmap cannot be deleted while it is selected into a device context, so the previous one
    // is put back first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // The top byte carries no colour and GDI does not keep it at a fixed value, so it is cleared
    // to let callers compare against 0x00RRGGBB.
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

TEST_F(ControlsTest, AnImageBoxPaintsThePictureWithItsAlphaOverTheDialogColour) {
    platform::ImageBox box({&form, 36, 313, 40, 40, ""});
    // Opaque red, half-transparent blue, fully transparent green.
    box.SetPicture({3, 1, {0xFFFF0000u, 0x800000FFu, 0x0000FF00u}});
    const std::vector<std::uint32_t> pixels = Painted(nuxotest::ControlWindow(box), 40, 40);
    const COLORREF faceRef = GetSysColor(COLOR_BTNFACE);
    // A COLORREF keeps red in its lowest byte, while the pixels keep blue there, so the channels
    // are put together again in the pixels' order.
    const std::uint32_t face = (GetRValue(faceRef) << 16) | (GetGValue(faceRef) << 8) | GetBValue(faceRef);
    const std::size_t row = 19 * 40;  // (40 - 1) / 2
    EXPECT_EQ(pixels[row + 18], 0xFF0000u);
    // The picture is 3 pixels wide, so it starts at column (40 - 3) / 2 = 18 and its blue pixel is
    // at 19. Alpha 0x80 weighs the picture 128 and the background 127 out of 255, and the added
    // 127 rounds to nearest. Over a face channel of 240, red gives (240 * 127 + 127) / 255 = 120
    // and blue 248.
    const std::uint32_t halfBlue = pixels[row + 19];
    EXPECT_EQ(halfBlue >> 16, ((face >> 16) * 127 + 127) / 255);
    EXPECT_EQ(halfBlue & 0xFF, (0xFF * 128 + (face & 0xFF) * 127 + 127) / 255);
    // The hidden green of a pixel with alpha 0 must leave no trace, which it would if the picture
    // were taken as already multiplied by its alpha.
    EXPECT_EQ(pixels[row + 20], face);
    EXPECT_EQ(pixels[0], face);
}

// ---------------------------------------------------------------- labels

TEST_F(ControlsTest, ALabelsHintIsATooltipOnItsWindowThatFollowsTheHint) {
    platform::Label link({&form, 16, 152, 0, 0, "Publisher", option::kLink});
    platform::Label plain({&form, 8, 8, 0, 0, "Plain"});
    const HWND linkWindow = nuxotest::ControlWindow(link);
    const HWND plainWindow = nuxotest::ControlWindow(plain);
    EXPECT_EQ(link.Hint(), "");
    EXPECT_EQ(nuxotest::TooltipFor(linkWindow), nullptr);

    // The text contains an ampersand, which tooltip controls can take as a prefix mark; it must be
    // held as given.
    link.SetHint("https://example.org/?a=1&b=2");
    plain.SetHint("A plain label's hint");
    EXPECT_EQ(link.Hint(), "https://example.org/?a=1&b=2");
    EXPECT_EQ(nuxotest::TooltipTextFor(linkWindow), std::optional<std::string>("https://example.org/?a=1&b=2"));
    EXPECT_EQ(nuxotest::TooltipTextFor(plainWindow), std::optional<std::string>("A plain label's hint"));

    // A new hint replaces the old one in the same tooltip; none removes it.
    const HWND tooltip = nuxotest::TooltipFor(linkWindow);
    link.SetHint("Another hint");
    EXPECT_EQ(nuxotest::TooltipFor(linkWindow), tooltip);
    EXPECT_EQ(nuxotest::TooltipTextFor(linkWindow), std::optional<std::string>("Another hint"));
    link.SetHint("");
    EXPECT_EQ(link.Hint(), "");
    EXPECT_EQ(nuxotest::TooltipFor(linkWindow), nullptr);
    // Taking the hint away destroys the tooltip window rather than leaving an empty one. The other
    // label's tooltip is not affected.
    EXPECT_FALSE(IsWindow(tooltip));
    EXPECT_EQ(nuxotest::TooltipTextFor(plainWindow), std::optional<std::string>("A plain label's hint"));
}

TEST_F(ControlsTest, TheHintShowsWhileThePointerRestsOnTheLabel) {
    platform::Label label({&form, 8, 8, 0, 0, "A label with a hint"});
    label.SetHint("The hint");
    const HWND window = nuxotest::ControlWindow(label);
    const HWND tooltip = nuxotest::TooltipFor(window);
    ASSERT_NE(tooltip, nullptr);
    EXPECT_FALSE(IsWindowVisible(tooltip));
    RECT rect{};
    GetWindowRect(window, &rect);
    // GetWindowRect gives screen coordinates, which is what moving the pointer needs; the middle
    // of the label is clear of its edges.
    nuxotest::MovePointer({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    // The tooltip comes up after a delay timed on this thread, so messages have to be dispatched
    // while waiting. A plain sleep would never let it appear.
    EXPECT_TRUE(nuxotest::PumpUntil([&] { return IsWindowVisible(tooltip) != FALSE; }))
        << "no hint came up over the label";
    // Takes the pointer off the label and into the corner of the screen, so that it does not rest
    // over the form of a later test.
    nuxotest::MovePointer({0, 0});
}

TEST_F(ControlsTest, ATransparentLabelPaintsOnlyItsTextAndHasTheFormRepaintUnderANewCaption) {
    constexpr std::uint32_t kUnder = 0xFF00FF;  // what lies beneath, in a colour no label paints
    platform::Label plain({&form, 8, 8, 0, 0, "Nuxo Cursor -- 2.0.2"});
    platform::Label transparent({&form, 8, 30, 0, 0, "Nuxo Cursor -- 2.0.2", option::kTransparent});
    // Paints a label over the marker colour and returns how many pixels still have it, together
    // with the number of pixels in the label.
    auto uncovered = [&](const platform::Label& label) {
        const platform::Size size = label.Extent();
        const std::vector<std::uint32_t> pixels =
            Painted(nuxotest::ControlWindow(label), size.width, size.height, kUnder);
        return std::make_pair(std::count(pixels.begin(), pixels.end(), kUnder), std::ssize(pixels));
    };
    const auto [plainLeft, plainAll] = uncovered(plain);
    EXPECT_EQ(plainLeft, 0);  // a plain label fills its background
    const auto [left, all] = uncovered(transparent);
    EXPECT_GT(left, all / 2);  // the background is left as it was
    EXPECT_LT(left, all);      // and the letters are drawn on it

    // The old text is the form's to clear: the form has it all to repaint.
    RedrawWindow(hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const HWND window = nuxotest::ControlWindow(transparent);
    RECT before{};
    GetWindowRect(window, &before);
    // The new caption is shorter and the label shrinks to fit it, so part of the old text lies
    // outside the new bounds. That part must be repainted as well, which is why the old rectangle
    // was taken beforehand.
    transparent.SetCaption("Nuxo Cursor");
    RECT update{};
    // No messages are dispatched between the change and this query, since a WM_PAINT handled in
    // between would empty the update region. The call fails the test if there is nothing to
    // repaint.
    ASSERT_TRUE(GetUpdateRect(hwnd(), &update, FALSE));
    MapWindowPoints(hwnd(), nullptr, reinterpret_cast<POINT*>(&update), 2);
    // The region may be larger than the old label but has to contain it, so each side is compared
    // with an inequality.
    EXPECT_LE(update.left, before.left);
    EXPECT_LE(update.top, before.top);
    EXPECT_GE(update.right, before.right);
    EXPECT_GE(update.bottom, before.bottom);
}

}  // namespace
