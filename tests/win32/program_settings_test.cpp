// The settings window on the real system, driven in-process as a user would:
// shown from the tray, laid out as the layout tables say, a category chosen,
// an image unticked in the list itself, values changed, Apply clicked, and
// Config.ini and the effects as Apply left them. Then the autostart entry on
// the real registry, and the About box's link opening its address.
#include <algorithm>
#include <fstream>
#include <optional>

#include "app/AboutForm.h"
#include "app/Publisher.h"
#include "effects/TailBaseForm.h"
#include "platform/Application.h"
#include "platform/TestDriver.h"
#include "tests/support/ChildEntry.h"
#include "tests/support/Lines.h"
#include "tests/support/TempFolder.h"
#include "tests/win32/ProgramFixture.h"
#include "tests/support/ControllerView.h"

#include <commctrl.h>

namespace user = platform::user;

namespace {

using nuxotest::Hwnd;

using testsupport::Lines;


// Fixture with two categories that differ in what the tests need: Alpha Chain is the one selected
// at start, and Beta Ring carries an instruction, a hidden row and a row with a negative range. A
// test about Beta Ring therefore has to select it first.
class SettingsWindowTest : public nuxotest::ProgramTest {
protected:
    // The base fixture is set up first, then the ini files and images are written, and only then
    // does the program start, so that it comes up on this content.
    void SetUp() override {
        ProgramTest::SetUp();
        // Beta Ring is Name0 here although the window is expected to list Alpha Chain first, so
        // the order of the list cannot come from the file by chance. Row 2 of Beta Ring is
        // switched off but still has the value 7, which the apply test looks for in the effect's
        // parameters.
        Write("Category.ini",
              Lines({"[General]", "Count=2", "Name0=Beta Ring", "Name1=Alpha Chain",
                     "[Alpha Chain]", "State=1", "Directory=One|", "CursorType=1", "CursorSubType=0",
                     "ParaEn0=1", "LabelPara0=Links", "LabelIns0=(1~9)", "EditPara0=3", "UpDownParaMin0=1",
                     "UpDownParaMax0=9",
                     "[Beta Ring]", "State=1", "Directory=Two|", "CursorType=3", "CursorSubType=5",
                     "RandomImage=0", "RandomColor=0", "CustomEn=1",
                     "ParaEn0=1", "LabelPara0=Count", "LabelIns0=(1~20)", "EditPara0=5", "UpDownParaMin0=1",
                     "UpDownParaMax0=20",
                     "ParaEn1=1", "LabelPara1=Opacity %", "LabelIns1=(10~100)", "EditPara1=80",
                     "UpDownParaMin1=10", "UpDownParaMax1=100",
                     "ParaEn2=0", "EditPara2=7", "UpDownParaMin2=0", "UpDownParaMax2=50",
                     "ParaEn3=1", "LabelPara3=Speed", "LabelIns3=(-10~10)", "EditPara3=0",
                     "UpDownParaMin3=-10", "UpDownParaMax3=10"}));
        // The "#1" in the instruction stands for a line break; the apply test expects "\n" in its
        // place. No parameter values are stored yet, so the first ones shown are those of
        // Category.ini.
        Write("Config.ini", Lines({"[General]", "AutoStartup=0", "TrayIcon=0", "CurrentSelect=Alpha Chain",
                                   "[Beta Ring]", "Instruction=Circles the pointer.#1Try a count of six."}));
        WriteImage("Cursor\\One\\dot.png", 24, 0xD02020u);
        // The names are already in alphabetical order, which fixes the positions in the image
        // list: pearl is 0, ruby 1, topaz 2.
        for (const auto& [name, rgb] : {std::pair{"pearl", 0xE0E0F0u}, {"ruby", 0xD01040u}, {"topaz", 0xF0A020u}})
            WriteImage(std::string("Cursor\\Two\\") + name + ".png", 32, rgb);
        MoveAndSettle({40, 40});  // out of the window's way
        StartProgram();
    }

    // Reads a value of Config.ini straight from the disk. A missing key comes back as "(none)",
    // which lets a test tell "never stored" from "stored empty". The full path matters, because
    // Windows looks for a bare ini name in its own folder. Values longer than 255 characters would
    // be cut.
    std::string Stored(const std::string& section, const std::string& key) {
        char value[256] = {};
        GetPrivateProfileStringA(section.c_str(), key.c_str(), "(none)", value, sizeof(value),
                                 (app::s_ExePath + "Config.ini").c_str());
        return value;
    }

    // Captions from top to bottom, so that comparing them with a vector checks the order as well
    // as the names.
    static std::vector<std::string> Captions(const platform::ListView& list) {
        std::vector<std::string> captions;
        for (int i = 0; i < list.Count(); ++i) captions.push_back(list.ItemCaption(i));
        return captions;
    }

    // A click on the check box of an item of a list, where the user clicks.
    static void ClickCheckBoxOf(const platform::ListView& list, int item) {
        // The ASSERTs below only leave this helper, not the calling test; the caller has to check
        // the item's state itself, as the apply test does.
        const HWND window = nuxotest::ControlWindow(list);
        RECT bounds{};
        ListView_GetItemRect(window, item, &bounds, LVIR_BOUNDS);
        LVHITTESTINFO hit{};
        // Eight pixels in from the left edge of the item and halfway down it: bounds from top 20
        // to bottom 38 give y = 29. These are client coordinates of the list, as both the hit test
        // and the mouse messages take them.
        hit.pt = {bounds.left + 8, (bounds.top + bounds.bottom) / 2};
        // Asks the list what lies at that point before clicking, so that a different item layout
        // fails here with the coordinates instead of clicking on the caption unnoticed.
        ListView_HitTest(window, &hit);
        ASSERT_EQ(hit.iItem, item);
        ASSERT_TRUE(hit.flags & LVHT_ONITEMSTATEICON) << "no check box at " << hit.pt.x << "," << hit.pt.y;
        // Sent rather than posted: the list has handled both messages when the helper returns, and
        // the caller can read the check mark without pumping messages.
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hit.pt.x, hit.pt.y));
        SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(hit.pt.x, hit.pt.y));
    }
};

// ---------------------------------------------------------------- layout

struct Placed {
    // Used only to say in a failure message which control is misplaced.
    const char* name;
    // Finds the control in the window when the test runs; the table itself is built before any
    // window exists.
    const platform::Control* (*control)(const settings::TMainF&);
    // Left, top, width, height within the client area. A width of 0: sized to
    // the caption; -1: the system's own width (the up-down arrows).
    RECT expected;
};

// Origins of the two group boxes within the client area. Positions inside a box are written as an
// offset from them, so ListView_Item at +20, +32 is expected at 36, 168.
constexpr LONG kCategoryBoxLeft = 208, kCategoryBoxTop = 19;  // GroupBox_Category
constexpr LONG kImageBoxLeft = 16, kImageBoxTop = 136;         // GroupBox

// The lambda captures nothing and so converts to the plain function pointer in Placed. Its
// declared return type turns the address of each kind of control into a pointer to the common
// base.
#define CONTROL(member) [](const settings::TMainF& m) -> const platform::Control* { return &m.member; }
// The row arrays already hold pointers, so no address is taken. Rows count from 0 while the names
// in the table count from 1: Edit_Para4 is row 3.
#define ROW_CONTROL(array, row) [](const settings::TMainF& m) -> const platform::Control* { return m.array[row]; }

const Placed kLayout[] = {
    {"Label1", CONTROL(Label1), {16, 8, 0, 0}},
    {"ListView_Category", CONTROL(ListView_Category), {16, 24, 185, 104}},
    {"GroupBox", CONTROL(GroupBox), {16, 136, 185, 225}},
    {"Label3", CONTROL(Label3), {kImageBoxLeft + 20, kImageBoxTop + 16, 0, 0}},
    {"ListView_Item", CONTROL(ListView_Item), {kImageBoxLeft + 20, kImageBoxTop + 32, 145, 125}},
    {"Label4", CONTROL(Label4), {kImageBoxLeft + 20, kImageBoxTop + 160, 0, 0}},
    {"Bevel2", CONTROL(Bevel2), {kImageBoxLeft + 19, kImageBoxTop + 176, 42, 42}},
    {"Image_Preview", CONTROL(Image_Preview), {kImageBoxLeft + 20, kImageBoxTop + 177, 40, 40}},
    {"CheckBox_SelectAll", CONTROL(CheckBox_SelectAll), {kImageBoxLeft + 68, kImageBoxTop + 176, 108, 17}},
    {"CheckBox_RandomImage", CONTROL(CheckBox_RandomImage), {kImageBoxLeft + 68, kImageBoxTop + 200, 100, 17}},
    {"GroupBox_Category", CONTROL(GroupBox_Category), {208, 19, 225, 342}},
    {"CheckBox_Run", CONTROL(CheckBox_Run), {16, 365, 232, 17}},
    {"CheckBox_Tray", CONTROL(CheckBox_Tray), {16, 389, 98, 17}},
    {"Button_OK", CONTROL(Button_OK), {193, 400, 75, 25}},
    {"Button_Cancel", CONTROL(Button_Cancel), {273, 400, 75, 25}},
    {"Button_Apply", CONTROL(Button_Apply), {353, 400, 75, 25}},
    {"Bevel1", CONTROL(Bevel1), {7, 520, 213, 104}},
    {"Label_Instruction", CONTROL(Label_Instruction), {9, 521, 209, 102}},
    {"Label_Para1", ROW_CONTROL(ParaLabels, 0), {kCategoryBoxLeft + 8, kCategoryBoxTop + 16, 59, 13}},
    {"Edit_Para1", ROW_CONTROL(ParaEdits, 0), {kCategoryBoxLeft + 110, kCategoryBoxTop + 13, 40, 21}},
    {"UpDown_Para1", ROW_CONTROL(ParaUpDowns, 0), {kCategoryBoxLeft + 150, kCategoryBoxTop + 13, -1, 21}},
    {"Label_Ins1", ROW_CONTROL(InsLabels, 0), {kCategoryBoxLeft + 168, kCategoryBoxTop + 16, 55, 13}},
    {"Label_Para4", ROW_CONTROL(ParaLabels, 3), {kCategoryBoxLeft + 8, kCategoryBoxTop + 16 + 84, 59, 13}},
    {"Edit_Para4", ROW_CONTROL(ParaEdits, 3), {kCategoryBoxLeft + 110, kCategoryBoxTop + 13 + 84, 40, 21}},
    {"UpDown_Para4", ROW_CONTROL(ParaUpDowns, 3), {kCategoryBoxLeft + 150, kCategoryBoxTop + 13 + 84, -1, 21}},
    {"Label_Ins5", ROW_CONTROL(InsLabels, 4), {kCategoryBoxLeft + 168, kCategoryBoxTop + 16 + 112, 55, 13}},
    {"Label_Ins6", ROW_CONTROL(InsLabels, 5), {kCategoryBoxLeft + 165, kCategoryBoxTop + 16 + 140, 55, 13}},
    {"Edit_Para9", ROW_CONTROL(ParaEdits, 8), {kCategoryBoxLeft + 110, kCategoryBoxTop + 13 + 224, 40, 21}},
    {"CheckBox_Custom", CONTROL(CheckBox_Custom), {kCategoryBoxLeft + 8, kCategoryBoxTop + 266, 112, 17}},
    {"Edit_ParaCustom", CONTROL(Edit_ParaCustom), {kCategoryBoxLeft + 8, kCategoryBoxTop + 290, 209, 21}},
};

#undef CONTROL
#undef ROW_CONTROL

// Checks the frame first, then measures the real window of each control in the table. Failures on
// position and size are EXPECTs, so one run reports every misplaced control; only a control
// without a window stops the test.
TEST_F(SettingsWindowTest, TheShownWindowIsLaidOutAsTheTablesSay) {
    Main().RestoreFromTray();
    ASSERT_TRUE(Main().Visible());
    const HWND form = Hwnd(Main());
    RECT client{};
    GetClientRect(form, &client);
    EXPECT_EQ(client.right, 444);
    EXPECT_EQ(client.bottom, 438);
    const LONG style = GetWindowLongA(form, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    // No sizing border and no minimize or maximize box: the fixed positions in the table rely on a
    // client area that the user cannot resize.
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_EQ(Main().Caption(), app::kApplicationTitle);

    for (const Placed& c : kLayout) {
        const HWND window = nuxotest::ControlWindow(*c.control(Main()));
        ASSERT_NE(window, nullptr) << c.name;
        // Controls drawn inside a group box are children of the form too, not of the box, which is
        // why the table adds the origin of the box.
        EXPECT_EQ(GetParent(window), form) << c.name;
        RECT rect{};
        GetWindowRect(window, &rect);
        // GetWindowRect answers in screen coordinates. A RECT is laid out as two POINTs, so a
        // count of 2 converts both corners to the form's client area.
        MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, c.expected.left) << c.name;
        EXPECT_EQ(rect.top, c.expected.top) << c.name;
        // Skips the height as well, since both follow from the font and the text.
        if (c.expected.right == 0) continue;  // sized to its caption
        // A width of -1 falls through here without a check of the width, but the height below is
        // still compared.
        if (c.expected.right > 0) {
            EXPECT_EQ(rect.right - rect.left, c.expected.right) << c.name;
        }
        EXPECT_EQ(rect.bottom - rect.top, c.expected.bottom) << c.name;
    }
}

// ---------------------------------------------------------------- apply

TEST_F(SettingsWindowTest, ChoicesMadeInTheWindowAreStoredAndAppliedOnApply) {
    Main().RestoreFromTray();
    ASSERT_TRUE(Main().Visible());
    // Alphabetical, the reverse of Name0 and Name1 in Category.ini.
    EXPECT_EQ(Captions(Main().ListView_Category), (std::vector<std::string>{"Alpha Chain", "Beta Ring"}));
    EXPECT_EQ(Main().GroupBox_Category.Caption(), " Alpha Chain ");

    // Selecting alone refills the right side of the window: caption, instruction, images and
    // parameter rows. Nothing is stored or applied until the click on Apply further down.
    Main().ListView_Category.Select(Main().FindCategory("Beta Ring"));
    EXPECT_EQ(Main().GroupBox_Category.Caption(), " Beta Ring ");
    EXPECT_EQ(Main().Label_Instruction.Caption(), "Circles the pointer.\nTry a count of six.");
    platform::ListView& images = Main().ListView_Item;
    ASSERT_EQ(Captions(images), (std::vector<std::string>{"pearl", "ruby", "topaz"}));
    EXPECT_TRUE(Main().Image_Preview.HasPicture());
    EXPECT_TRUE(Main().CheckBox_Custom.Visible());
    EXPECT_FALSE(Main().ParaEdits[2]->Visible());

    // What the user does: unticks ruby in the list, steps the count up by
    // one, types an opacity beyond the range and a negative speed.
    ClickCheckBoxOf(images, 1);
    EXPECT_FALSE(images.ItemChecked(1));
    EXPECT_TRUE(images.ItemChecked(0));
    // Goes through the arrows rather than the edit, so the next check also proves that the two are
    // tied together: 5 from Category.ini becomes 6.
    user::ClickUp(*Main().ParaUpDowns[0]);
    EXPECT_EQ(Main().ParaEdits[0]->Text(), "6");
    Main().ParaEdits[1]->SetText("250");
    Main().ParaEdits[3]->SetText("-4");
    // Paints the form and its children at once, without waiting for the message loop, so that the
    // picture shows the values just entered.
    RedrawWindow(Hwnd(Main()), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const RECT frame = nuxotest::WindowRectOf(Main().Handle());
    nuxotest::SaveScreenshot("settings-window.png", &frame);

    user::Click(Main().Button_Apply);

    // An image is stored only when it is unticked: ruby gets "0", while the two still ticked get
    // no key at all.
    EXPECT_EQ(Stored("Beta Ring", "ruby"), "0");
    EXPECT_EQ(Stored("Beta Ring", "pearl"), "(none)");
    EXPECT_EQ(Stored("Beta Ring", "topaz"), "(none)");
    EXPECT_EQ(Stored("Beta Ring", "EditPara0"), "6");
    // The 250 typed above is brought down to the row's maximum of 100. The -4 further down lies
    // within -10 to 10 and is stored as typed.
    EXPECT_EQ(Stored("Beta Ring", "EditPara1"), "100");
    EXPECT_EQ(Stored("Beta Ring", "EditPara2"), "(none)");  // a hidden row is never stored
    EXPECT_EQ(Stored("Beta Ring", "EditPara3"), "-4");
    EXPECT_EQ(Stored("Beta Ring", "CustomCk"), "0");
    EXPECT_EQ(Stored("Beta Ring", "RandomImage"), "0");
    EXPECT_EQ(Stored("Beta Ring", "RandomColor"), "0");
    EXPECT_EQ(Stored("General", "CurrentSelect"), "Beta Ring");
    // Apply does not store the general options; they stay as they were.
    EXPECT_EQ(Stored("General", "AutoStartup"), "0");
    EXPECT_EQ(Main().ActiveCategoryName, "Beta Ring");
    EXPECT_TRUE(Main().Visible());

    // The controller set the applied category up: a ring of six particles
    // showing the two images still ticked.
    EXPECT_EQ(app::g_s_MovingMethodName, "Beta Ring");
    // The effect gets the same values as the file: the count of 6 and the limited opacity of 100.
    // The hidden row still counts here, with the 7 from Category.ini, although it is not stored.
    EXPECT_EQ(app::g_i_ParaArray[0], 6);
    EXPECT_EQ(app::g_i_ParaArray[1], 100);
    EXPECT_EQ(app::g_i_ParaArray[2], 7);
    // Full paths in the order of the list, with ruby left out.
    EXPECT_EQ(*app::g_sl_SelectCursor, (std::vector<std::string>{app::s_ExePath + "Cursor\\Two\\pearl.png",
                                                                  app::s_ExePath + "Cursor\\Two\\topaz.png"}));
    const auto& live = testsupport::ControllerView().LiveWindows();
    // One window for each particle, so the count of 6 has reached the running effect and not just
    // the globals.
    ASSERT_EQ(live.size(), 6u);
    for (const auto& window : live) EXPECT_TRUE(nuxotest::IsShownEffectWindow(window->Handle()));
}

// Runs the same edit through both buttons: first Cancel, which must leave the file and the running
// category alone, then OK, which must store and apply it.
TEST_F(SettingsWindowTest, OkHidesAndAppliesCancelOnlyHides) {
    Main().RestoreFromTray();
    Main().ListView_Category.Select(Main().FindCategory("Beta Ring"));
    Main().ParaEdits[0]->SetText("2");
    user::Click(Main().Button_Cancel);
    EXPECT_FALSE(IsWindowVisible(Hwnd(Main())));
    EXPECT_EQ(Stored("Beta Ring", "EditPara0"), "(none)");
    // Choosing Beta Ring in the list did not start it; the category from CurrentSelect is still
    // running.
    EXPECT_EQ(app::g_s_MovingMethodName, "Alpha Chain");

    Main().RestoreFromTray();
    ASSERT_TRUE(IsWindowVisible(Hwnd(Main())));
    // The 5 is Beta Ring's own value, Alpha Chain's being 3, so the window comes back on the
    // category last chosen but with its values read afresh. That is why the list is not touched
    // again before OK.
    EXPECT_EQ(Main().ParaEdits[0]->Text(), "5");  // the edit was dropped
    Main().ParaEdits[0]->SetText("2");
    user::Click(Main().Button_OK);
    EXPECT_FALSE(IsWindowVisible(Hwnd(Main())));
    EXPECT_EQ(Stored("Beta Ring", "EditPara0"), "2");
    EXPECT_EQ(testsupport::ControllerView().LiveWindows().size(), 2u);
}

// ---------------------------------------------------------------- autostart entry

struct RunValue {
    // The raw registry type, kept so that a test can tell a plain string from an expandable one
    // with the same text.
    DWORD type;  // REG_NONE: no value
    std::vector<BYTE> data;

    // Takes the text without a terminating null, the form in which ReadRunValue returns it.
    static RunValue Text(const std::string& text, DWORD type = REG_SZ) {
        return {type, std::vector<BYTE>(text.begin(), text.end())};
    }
    // Compares the type along with the bytes. The case of the expandable string depends on it: a
    // rewrite with the same text would change only the type.
    bool operator==(const RunValue&) const = default;
};

// Gives REG_NONE with no data both when the key cannot be opened and when the value is missing,
// which makes the result equal to NoValue().
RunValue ReadRunValue() {
    const HKEY key = nuxotest::RunValueKeeper::Open();
    if (!key) return {REG_NONE, {}};
    DWORD type = 0, size = 0;
    RunValue value{REG_NONE, {}};
    // The first query passes no buffer and only learns the type and size; the second one fills a
    // buffer of that size.
    if (RegQueryValueExA(key, storage::kRunValueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        value.type = type;
        value.data.resize(size);
        RegQueryValueExA(key, storage::kRunValueName, nullptr, &type, value.data.data(), &size);
        // Text without its terminating null, as it was written.
        if ((type == REG_SZ || type == REG_EXPAND_SZ) && !value.data.empty() && value.data.back() == 0)
            value.data.pop_back();
    }
    RegCloseKey(key);
    return value;
}

// Puts the registry into the state a case starts from; REG_NONE means deleting the value. The
// result of the deletion is not checked, because a value that is already missing is just what the
// case wants.
void WriteRunValue(const RunValue& value) {
    const HKEY key = nuxotest::RunValueKeeper::Open();
    ASSERT_NE(key, nullptr);
    if (value.type == REG_NONE) {
        RegDeleteValueA(key, storage::kRunValueName);
    } else {
        std::vector<BYTE> data = value.data;
        // Registry text is stored with its terminating null, which RunValue leaves out;
        // ReadRunValue takes it off again.
        if (value.type == REG_SZ || value.type == REG_EXPAND_SZ) data.push_back(0);
        ASSERT_EQ(RegSetValueExA(key, storage::kRunValueName, 0, value.type, data.data(),
                                 static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
    }
    RegCloseKey(key);
}

// The number as it lies in memory, lowest byte first on Windows: 7 becomes 07 00 00 00.
RunValue Dword(DWORD number) {
    const auto* bytes = reinterpret_cast<const BYTE*>(&number);
    return {REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof(number))};
}

struct AutostartCase {
    const char* name;
    // State of the autostart check box when the options are saved.
    bool runChecked;
    RunValue (*before)();  // given the entry the program writes
    RunValue (*after)();
};

// The entry for this test program, built by the same function that the storage code offers, so the
// test does not repeat the format.
RunValue Wanted() { return RunValue::Text(storage::AutostartCommand(nuxotest::ProgramPath())); }
RunValue NoValue() { return {REG_NONE, {}}; }
RunValue OldPath() { return RunValue::Text("\"C:\\Old\\NuxoCursor.exe\" -start"); }
// The right text in an expandable string: found equal, so not written again
// (a write would make it a plain string).
RunValue WantedExpandable() { return RunValue::Text(storage::AutostartCommand(nuxotest::ProgramPath()), REG_EXPAND_SZ); }
// A value of the right name but not text, to see that the program does not overwrite what it
// cannot compare.
RunValue Number() { return Dword(7); }

// Found by GoogleTest through the argument's type; without it a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const AutostartCase& c, std::ostream* os) { *os << c.name; }

// Ticked, a missing or different text is written and an equal one is left as it is. Unticked,
// neither a missing entry nor one with another path is touched.
const AutostartCase kAutostart[] = {
    {"MissingIsCreated", true, NoValue, Wanted},
    {"AnotherPathIsRewritten", true, OldPath, Wanted},
    {"AnEqualTextIsNotWrittenAgain", true, WantedExpandable, WantedExpandable},
    {"ANumberIsLeftAlone", true, Number, Number},
    {"OffLeavesMissingAlone", false, NoValue, NoValue},
    {"OffLeavesAnotherPathAlone", false, OldPath, OldPath},
};

// Adds the parameter through WithParamInterface, because the fixture already derives from
// GoogleTest's Test class and TestWithParam would bring in a second one.
class AutostartEntryTest : public SettingsWindowTest, public testing::WithParamInterface<AutostartCase> {
protected:
    void TearDown() override {
        // No entry for the test program is left for the end of the run.
        Main().CheckBox_Run.SetChecked(false);
        // Comes last, so that the box is already unticked when the base fixture's teardown runs.
        SettingsWindowTest::TearDown();
    }
};

TEST_P(AutostartEntryTest, SaveStartupOptionsWritesTheRunValueOnlyWhenNeeded) {
    WriteRunValue(GetParam().before());
    Main().CheckBox_Run.SetChecked(GetParam().runChecked);
    // Ticked in every case, while Config.ini starts with TrayIcon=0: the "1" checked below proves
    // that the save took place even where the registry must stay unchanged.
    Main().CheckBox_Tray.SetChecked(true);

    Main().SaveStartupOptions();

    EXPECT_EQ(ReadRunValue(), GetParam().after());
    EXPECT_EQ(Stored("General", "AutoStartup"), GetParam().runChecked ? "1" : "0");
    EXPECT_EQ(Stored("General", "TrayIcon"), "1");
}

// The names become part of the test names, so they may hold only letters, digits and underscores
// and must differ from each other.
INSTANTIATE_TEST_SUITE_P(Cases, AutostartEntryTest, testing::ValuesIn(kAutostart),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- About box

// The user's handler of https links, replaced for one test by a helper
// process of this test program ("record-address") that writes the address
// it was given into a file; what was there before comes back at the end.
// The handler is the open command of the class that the user's choice for
// https names (UserChoice), or of the class "https" without one, registered
// for the user alone; Wine reads classes only from the machine's part of the
// registry (its own prefix), so there it goes there.
constexpr const char* kHttpsUserChoiceKey =
    "Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\https\\UserChoice";
// Ties the two halves together: the child entry below is registered under this name, and
// HttpsHandlerKeeper puts its argument into the command it registers.
constexpr const char* kRecordAddress = "record-address";

// Arguments: the file, then the address.
const testsupport::ChildEntry kRecordAddressEntry{kRecordAddress, [] {
    const std::vector<std::string> args = platform::CommandLineArguments();
    const auto at = std::find(args.begin(), args.end(), testsupport::ChildEntry::Argument(kRecordAddress));
    // The marker, the file and the address make three. When the marker is missing, `at` is the end
    // and the distance is 0, so this also guards the accesses below.
    if (args.end() - at < 3) return 2;
    const std::string& file = at[1];
    // Written aside and renamed, so that the test never reads half of it.
    const std::string part = file + ".part";
    // The stream is a temporary, closed at the end of this statement; the file is complete and no
    // longer open when it is renamed.
    std::ofstream(part, std::ios::binary) << at[2];
    return MoveFileA(part.c_str(), file.c_str()) ? 0 : 1;
}};

// The class whose open command handles https links for this user.
std::string HttpsClassName() {
    char progId[256] = {};
    DWORD size = sizeof progId;
    // Accepts only a plain string, which RegGetValue always terminates. A missing or empty choice
    // falls through to the class "https".
    if (RegGetValueA(HKEY_CURRENT_USER, kHttpsUserChoiceKey, "ProgId", RRF_RT_REG_SZ, nullptr, progId, &size) ==
            ERROR_SUCCESS &&
        progId[0] != 0)
        return progId;
    return "https";
}

// Holds the replaced handler for as long as the object lives: the constructor notes what is there
// and writes its own command, the destructor undoes it. Each failing step returns early with
// installed_ still false, so a test must check Installed() before it clicks a link.
class HttpsHandlerKeeper {
public:
    explicit HttpsHandlerKeeper(const std::string& recordFile)
        : root_(nuxotest::RunningOnWine() ? HKEY_CLASSES_ROOT : HKEY_CURRENT_USER),
          classKey_((nuxotest::RunningOnWine() ? "" : "Software\\Classes\\") + HttpsClassName()) {
        HKEY cls = nullptr;
        DWORD disposition = 0;
        // The class key is opened or created by itself first. Creating the command key directly
        // would make the class on the way, and the disposition would speak only of the last key in
        // the path.
        if (RegCreateKeyExA(root_, classKey_.c_str(), 0, nullptr, 0, KEY_QUERY_VALUE, nullptr, &cls,
                            &disposition) != ERROR_SUCCESS)
            return;
        RegCloseKey(cls);
        createdClass_ = disposition == REG_CREATED_NEW_KEY;
        const std::string commandKey = classKey_ + "\\shell\\open\\command";
        if (RegCreateKeyExA(root_, commandKey.c_str(), 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                            nullptr, &command_, nullptr) != ERROR_SUCCESS)
            return;
        char value[1024] = {};
        DWORD size = sizeof value;
        // A null value name means the default value of the key, which is where the shell looks for
        // the command.
        if (RegQueryValueExA(command_, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) ==
            ERROR_SUCCESS)
            saved_ = value;
        // The program, the file and the address are each in quotes, so a path with spaces stays
        // one argument. The shell puts the address in place of %1.
        const std::string command = "\"" + nuxotest::ProgramPath() + "\" " +
                                    testsupport::ChildEntry::Argument(kRecordAddress) + " \"" + recordFile +
                                    "\" \"%1\"";
        // The size includes the terminating null, as the registry expects for text.
        installed_ = RegSetValueExA(command_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                                    static_cast<DWORD>(command.size() + 1)) == ERROR_SUCCESS;
    }
    // Works from whatever the constructor reached: no command key means no value to restore, and a
    // class created before a later step failed is still removed.
    ~HttpsHandlerKeeper() {
        if (command_) {
            if (saved_)
                RegSetValueExA(command_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(saved_->c_str()),
                               static_cast<DWORD>(saved_->size() + 1));
            else
                RegDeleteValueA(command_, nullptr);
            RegCloseKey(command_);
        }
        // Deletes the class with all its subkeys, but only if the constructor created it; a class
        // that was already there must keep its other entries.
        if (createdClass_) RegDeleteTreeA(root_, classKey_.c_str());
    }
    // A copy would close the same key and restore the value a second time.
    HttpsHandlerKeeper(const HttpsHandlerKeeper&) = delete;
    HttpsHandlerKeeper& operator=(const HttpsHandlerKeeper&) = delete;

    bool Installed() const { return installed_; }

private:
    HKEY root_;
    std::string classKey_;
    bool createdClass_ = false;
    HKEY command_ = nullptr;
    // Empty when no command was read, in which case the destructor deletes the value; an empty
    // text that was read is written back as such.
    std::optional<std::string> saved_;
    bool installed_ = false;
};

// Follows a click on the link all the way: the shell starts this test program again as the
// handler, and that process leaves the address in a file for the test to read.
TEST_F(SettingsWindowTest, TheAboutBoxLinkOpensTheWebAddressAndReturns) {
    const testsupport::TempFolder folder;
    // Declared after the folder and so destroyed before it: the handler is taken out of the
    // registry while the folder it writes to still exists.
    const HttpsHandlerKeeper handler(folder.Path("address.txt"));
    ASSERT_TRUE(handler.Installed()) << "the handler of https links cannot be registered";
    ASSERT_NE(app::AboutF, nullptr);
    app::AboutF->FormShow();
    EXPECT_EQ(app::AboutF->Label_Version.Caption(), std::string(app::kApplicationTitle) + app::g_s_Version);
    app::AboutF->Show();
    user::Click(app::AboutF->Label_Web);
    // The click comes back while the handler runs on its own.
    EXPECT_TRUE(app::AboutF->Visible());
    // The file gets its name only once it is complete, so the first text read that is not empty is
    // the whole address.
    EXPECT_TRUE(nuxotest::PumpUntil([&] { return !folder.Read("address.txt").empty(); }))
        << "nothing was asked to open an address";
    EXPECT_EQ(folder.Read("address.txt"), app::kPublisherWebAddress);
    app::AboutF->Hide();
}

// Asks the tooltip and the painting code directly first, then moves the real pointer to see the
// hint come up.
TEST_F(SettingsWindowTest, TheAboutBoxHintsTheWebAddressOnItsLinkAndDrawsTheVersionLineTransparent) {
    ASSERT_NE(app::AboutF, nullptr);
    app::TAboutF& about = *app::AboutF;
    about.FormShow();
    about.Show();
    const HWND web = nuxotest::ControlWindow(about.Label_Web);
    const HWND version = nuxotest::ControlWindow(about.Label_Version);
    EXPECT_EQ(nuxotest::TooltipTextFor(web), std::optional<std::string>(app::kPublisherWebAddress));
    EXPECT_EQ(nuxotest::TooltipFor(version), nullptr);

    // What the box answers when the version line asks how to paint itself:
    // its text without a background, and no brush to fill one.
    const HDC dc = GetDC(version);
    // A static control sends this message to its parent before painting. The parent answers with a
    // brush and may set up the device context it is given, so the test plays the part of the
    // control.
    const auto brush = SendMessageA(Hwnd(about), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                    reinterpret_cast<LPARAM>(version));
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), GetStockObject(NULL_BRUSH));
    // Read before ReleaseDC, since the setting belongs to this device context and need not outlast
    // it.
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    ReleaseDC(version, dc);

    // The hint comes up with the pointer on the link.
    RECT link{};
    GetWindowRect(web, &link);
    // The middle of the link in screen coordinates: edges at 100 and 180 put the pointer at 140.
    nuxotest::MovePointer({(link.left + link.right) / 2, (link.top + link.bottom) / 2});
    const HWND tooltip = nuxotest::TooltipFor(web);
    EXPECT_TRUE(nuxotest::PumpUntil([&] { return IsWindowVisible(tooltip) != FALSE; }))
        << "no hint came up over the link";
    RECT shot = nuxotest::WindowRectOf(about.Handle());
    RECT tip{};
    GetWindowRect(tooltip, &tip);
    // The hint is a window of its own and can reach beyond the box, so the picture covers the
    // rectangle around both.
    UnionRect(&shot, &shot, &tip);
    nuxotest::SaveScreenshot("about-box.png", &shot);
    // Takes the pointer off the link, so that it does not rest there for the tests that follow.
    nuxotest::MovePointer({0, 0});
    about.Hide();
}

}  // namespace
