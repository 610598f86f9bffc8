// The Options dialog and the tray menu's added items on the real system: the
// dialog's native controls driven inside its own modal loop (check boxes,
// the exclusion list, the hotkey edits, Apply and Cancel), a hotkey held by
// another window shown beside it and replaced, and the tray menu as the
// system draws it. With NUXO_SCREENSHOT_DIR set they leave options-dialog.png
// and tray-menu.png there.
#include "platform/Foreground.h"
#include "platform/FrontProgram.h"
#include "platform/TestDriver.h"
#include "settings/OptionsForm.h"
#include "tests/win32/ProgramFixture.h"

#include <commctrl.h>

namespace user = platform::user;

namespace {

using nuxotest::Hwnd;

using nuxotest::DuringLoop;

class OptionsDialogTest : public nuxotest::ProgramTest {
protected:
    std::string Stored(const std::string& key) {
        char value[256] = {};
        GetPrivateProfileStringA("Options", key.c_str(), "(none)", value, sizeof(value),
                                 (app::s_ExePath + "Config.ini").c_str());
        return value;
    }

    static std::string ClassOf(const platform::Control& control) {
        char name[64] = {};
        GetClassNameA(nuxotest::ControlWindow(control), name, sizeof(name));
        return name;
    }

    static LONG StyleOf(const platform::Control& control) {
        return GetWindowLongA(nuxotest::ControlWindow(control), GWL_STYLE);
    }

    settings::TOptionsF& Dialog() { return *Main().OptionsF; }
};

TEST_F(OptionsDialogTest, TheDialogsNativeControlsEditStoreAndCancel) {
    Write("Config.ini", "[General]\r\nAutoStartup=0\r\nTrayIcon=0\r\n[Options]\r\nExclude=mspaint.exe\r\n"
                        "ProgramEffects=POWERPNT.EXE:Laser\r\n");
    StartProgram();
    bool ran = false;
    {
        const DuringLoop during([&] {
            ran = true;
            settings::TOptionsF& d = Dialog();
            EXPECT_TRUE(IsWindowVisible(Hwnd(d)));
            EXPECT_EQ(d.Caption(), "Nuxo Cursor Options");
            // Native controls, in the settings window's manner.
            EXPECT_EQ(ClassOf(d.CheckBox_ClickRipple), "Button");
            EXPECT_EQ(StyleOf(d.CheckBox_ClickRipple) & BS_TYPEMASK, BS_AUTOCHECKBOX);
            EXPECT_EQ(ClassOf(d.ListView_Exclude), WC_LISTVIEWA);
            EXPECT_EQ(ClassOf(d.Edit_ToggleHotkey), "Edit");
            EXPECT_EQ(StyleOf(d.Button_OK) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
            EXPECT_TRUE(d.CheckBox_QuietFullScreen.Checked());
            EXPECT_EQ(d.ListView_Exclude.Count(), 1);
            EXPECT_EQ(d.Edit_SettingsHotkey.Text(), "Alt+Z");
            EXPECT_TRUE(d.CheckBox_QuietOnBatterySaver.Checked());
            EXPECT_EQ(ClassOf(d.ListView_Rules), WC_LISTVIEWA);
            ASSERT_EQ(d.ListView_Rules.Count(), 1);
            EXPECT_EQ(d.ListView_Rules.ItemCaption(0), std::string("POWERPNT.EXE: Laser") + settings::kRuleCategoryMissing);
            // Greyed, with the reason shown, exactly where the system cannot
            // keep windows out of captures.
            const bool canHide = platform::CanHideFromCapture(nullptr);
            EXPECT_EQ(IsWindowEnabled(nuxotest::ControlWindow(d.CheckBox_HideFromCapture)) != FALSE, canHide);
            EXPECT_EQ(IsWindowVisible(nuxotest::ControlWindow(d.Label_CaptureReason)) != FALSE, !canHide);

            // What a user does: a click on a box, a name typed and added, a
            // hotkey typed over, Apply.
            user::Click(d.CheckBox_ClickRipple);
            EXPECT_TRUE(d.CheckBox_ClickRipple.Checked());
            user::Click(d.CheckBox_QuietOnBatterySaver);
            d.Edit_Exclude.SetText("C:\\Tools\\Game.exe");
            user::Click(d.Button_ExcludeAdd);
            EXPECT_EQ(d.ListView_Exclude.ItemCaption(1), "Game.exe");
            EXPECT_EQ(d.Edit_Exclude.Text(), "");
            d.Edit_SettingsHotkey.SetText("Ctrl+Alt+F9");
            user::Click(d.Button_Apply);
            EXPECT_TRUE(IsWindowVisible(Hwnd(d)));

            // Then a change that Cancel drops.
            user::Click(d.CheckBox_QuietFullScreen);
            RedrawWindow(Hwnd(d), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            const RECT frame = nuxotest::WindowRectOf(d.Handle());
            nuxotest::SaveScreenshot("options-dialog.png", &frame);
            user::Click(d.Button_Cancel);
        });
        Main().ShowOptions();
    }
    ASSERT_TRUE(ran);
    EXPECT_FALSE(Dialog().Visible());
    EXPECT_EQ(Stored("ClickRipple"), "1");
    EXPECT_EQ(Stored("QuietOnBatterySaver"), "0");
    EXPECT_EQ(Stored("ProgramEffects"), "POWERPNT.EXE:Laser") << "kept as it was";
    EXPECT_EQ(Stored("Exclude"), "mspaint.exe|Game.exe");
    EXPECT_EQ(Stored("SettingsHotkey"), "Ctrl+Alt+F9");
    EXPECT_EQ(Stored("QuietFullScreen"), "(none)");
    EXPECT_EQ(Stored("ToggleHotkey"), "(none)");
    EXPECT_TRUE(app::g_Options.QuietFullScreen);

    // The new hotkey is the program's now, the old one free for others.
    platform::Form other({platform::FormStyle::Hidden, "Other", {}});
    EXPECT_FALSE(platform::RegisterHotKey(other.Handle(), 1, MOD_CONTROL | MOD_ALT, VK_F9));
    EXPECT_TRUE(platform::RegisterHotKey(other.Handle(), 2, MOD_ALT, 'Z'));
    platform::UnregisterHotKey(other.Handle(), 2);
}

TEST_F(OptionsDialogTest, AHotkeyHeldByAnotherWindowIsShownBesideItAndCanBeReplaced) {
    platform::Form holder({platform::FormStyle::Hidden, "Holder", {}});
    ASSERT_TRUE(platform::RegisterHotKey(holder.Handle(), 1, MOD_ALT, 'Z'));
    Write("Config.ini", "[General]\r\nAutoStartup=0\r\nTrayIcon=1\r\n");
    StartProgram();
    EXPECT_TRUE(Main().ToggleHotkeyRegistered);
    EXPECT_FALSE(Main().SettingsHotkeyRegistered);
    bool ran = false;
    {
        const DuringLoop during([&] {
            ran = true;
            settings::TOptionsF& d = Dialog();
            EXPECT_EQ(d.Label_ToggleState.Caption(), "");
            EXPECT_EQ(d.Label_SettingsState.Caption(), settings::kHotkeyHeldElsewhere);
            EXPECT_TRUE(IsWindowVisible(nuxotest::ControlWindow(d.Label_SettingsState)));
            d.Edit_SettingsHotkey.SetText("Alt+Shift+Z");
            user::Click(d.Button_OK);
        });
        Main().ShowOptions();
    }
    ASSERT_TRUE(ran);
    EXPECT_TRUE(Main().SettingsHotkeyRegistered);
    EXPECT_FALSE(platform::RegisterHotKey(holder.Handle(), 2, MOD_ALT | MOD_SHIFT, 'Z'));
    platform::UnregisterHotKey(holder.Handle(), 1);
}

TEST_F(OptionsDialogTest, TheTrayMenuShowsTheAddedItemsAmongTheFixedOnes) {
    Write("Category.ini", "[General]\r\nCount=1\r\nName0=Sparkle\r\n[Sparkle]\r\nState=1\r\nCursorType=2\r\n");
    StartProgram();
    Main().RestoreFromTray();  // the menu's owner must be able to come to the front
    std::vector<std::string> shown;
    std::vector<bool> greyed;
    bool ran = false;
    {
        const DuringLoop during([&] {
            ran = true;
            const HWND menuWindow = FindWindowA("#32768", nullptr);
            ASSERT_NE(menuWindow, nullptr);
            const auto menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                char text[128] = {};
                GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
                shown.push_back(text);
                greyed.push_back((GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0);
            }
            RECT frame{};
            GetWindowRect(menuWindow, &frame);
            nuxotest::SaveScreenshot("tray-menu.png", &frame);
            EndMenu();
        });
        Main().TrayMenu->Popup(Main(), {200, 150});
    }
    ASSERT_TRUE(ran);
    // Separators have no text.
    EXPECT_EQ(shown, (std::vector<std::string>{"Sparkle", "", "Setting...\t Alt + Z", "Options...",
                                               "Enable Nuxo Cursor\t Ctrl + Alt", "Disable Nuxo Cursor\t Ctrl + Alt",
                                               "Clear effects", "", Main().TrayMenu->items[8].caption, "", "About...",
                                               "", "Exit"}));
    ASSERT_EQ(greyed.size(), 13u);
    EXPECT_TRUE(greyed[4]);   // Enable, while the effects are on
    EXPECT_FALSE(greyed[6]);  // Clear effects
    // Exclude: greyed exactly when no program is in front.
    EXPECT_EQ(greyed[8], Main().MenuProgramInFront.empty());
}

// Another program's window in front: FrontWindow.exe, built beside the tests.
class OtherProgram {
public:
    OtherProgram() {
        const std::string program = nuxotest::ProgramFolder() + "FrontWindow.exe";
        std::string commandLine = "\"" + program + "\" small 30";
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        if (CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &process_))
            CloseHandle(process_.hThread);
        else
            process_ = {};
    }
    ~OtherProgram() {
        if (!process_.hProcess) return;
        TerminateProcess(process_.hProcess, 0);
        WaitForSingleObject(process_.hProcess, nuxotest::kPumpBoundMs);
        CloseHandle(process_.hProcess);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool Started() const { return process_.hProcess != nullptr; }
    DWORD Id() const { return process_.dwProcessId; }

private:
    PROCESS_INFORMATION process_{};
};

bool ForegroundOf(DWORD process) {
    DWORD owner = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &owner);
    return owner == process;
}

TEST_F(OptionsDialogTest, TheProgramInFrontIsTheOtherProgramAlsoBehindOurOwnWindows) {
    const OtherProgram other;
    ASSERT_TRUE(other.Started());
    ASSERT_TRUE(nuxotest::PumpUntil([&] { return ForegroundOf(other.Id()); }));
    EXPECT_EQ(platform::ProgramInFront(), "FrontWindow.exe");

    StartProgram();
    // Our settings window in front: the program meant is still the other one.
    Main().RestoreFromTray();
    ASSERT_TRUE(nuxotest::PumpUntil([&] { return GetForegroundWindow() == Hwnd(Main()); }));
    EXPECT_EQ(platform::ProgramInFront(), "FrontWindow.exe");

    std::string exclude;
    {
        const DuringLoop during([&] {
            const HWND menuWindow = FindWindowA("#32768", nullptr);
            ASSERT_NE(menuWindow, nullptr);
            const auto menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
            char text[128] = {};
            GetMenuStringA(menu, static_cast<UINT>(Main().AddedMenuItems[3]), text, sizeof(text), MF_BYPOSITION);
            exclude = text;
            RECT frame{};
            GetWindowRect(menuWindow, &frame);
            nuxotest::SaveScreenshot("tray-menu-exclude.png", &frame);
            EndMenu();
        });
        Main().TrayMenu->Popup(Main(), {200, 150});
    }
    EXPECT_EQ(exclude, "Exclude FrontWindow.exe");
    Main().ToggleExclusion(Main().MenuProgramInFront);
    EXPECT_EQ(Stored("Exclude"), "FrontWindow.exe");
}

}  // namespace
