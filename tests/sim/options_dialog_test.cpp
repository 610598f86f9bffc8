// The Options dialog and the tray menu's added items on the simulated
// desktop: the dialog opened from the menu and from the settings window,
// Cancel leaving everything as it was, Apply writing only what changed, the
// greyed states, the excluded programs, and hotkeys held by another program
// (a balloon once, the dialog says so, a new hotkey works at once).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Global.h"
#include "controller/MessageForm.h"
#include "engines/ProfileFile.h"
#include "platform/Application.h"
#include "platform/TestDriver.h"
#include "settings/MainForm.h"
#include "settings/OptionsForm.h"
#include "tests/sim/TrayMenuFixture.h"
#include "tests/support/ControllerView.h"

namespace user = platform::user;

namespace {

class OptionsTest : public testsupport::TrayMenuFixture {
protected:
    // One standing category (a ring of four), so that clearing shows.
    void WriteRing() {
        WriteFile("Category.ini",
                  "[General]\r\nCount=1\r\nName0=Ring\r\n[Ring]\r\nState=1\r\nCursorType=3\r\nCursorSubType=5\r\n"
                  "ParaEn0=1\r\nEditPara0=4\r\nUpDownParaMin0=1\r\nUpDownParaMax0=20\r\n");
    }

    settings::TOptionsF& Dialog() { return *Main().OptionsF; }

    // Opens the dialog from the tray menu with `whileOpen` as what the user
    // does while it is up; returns once it is closed (by `whileOpen`, or else
    // by the user's close button).
    void OpenFromMenu(const std::function<void()>& whileOpen) {
        RunModal([&] { Choose(Command::Options); },
                 [&] {
                     ASSERT_NE(Main().OptionsF, nullptr);
                     ASSERT_TRUE(Dialog().Visible());
                     whileOpen();
                 });
    }

    // The dialog opened from the menu shows `state` beside the settings
    // hotkey; another one, Ctrl+Alt+S, applied, clears it at once. Then
    // `afterApply`, while the dialog is still up.
    void SettingsHotkeyMendedInTheDialog(const char* state, const std::function<void()>& afterApply) {
        OpenFromMenu([&] {
            EXPECT_EQ(Dialog().Label_ToggleState.Caption(), "");
            EXPECT_EQ(Dialog().Label_SettingsState.Caption(), state);
            Dialog().Edit_SettingsHotkey.SetText("Ctrl+Alt+S");
            user::Click(Dialog().Button_Apply);
            EXPECT_EQ(Dialog().Label_SettingsState.Caption(), "");
            afterApply();
        });
    }
};

// ---------------------------------------------------------------- the dialog

TEST_F(OptionsTest, TheDialogOpensFromTheMenuAndFromTheSettingsWindowShowingTheStoredOptions) {
    WriteFile("Config.ini", "[Options]\r\nQuietFullScreen=0\r\nClickRipple=1\r\nExclude=mspaint.exe|Game.EXE\r\n"
                            "SettingsHotkey=ctrl+shift+f9\r\n");
    StartProgram();
    OpenFromMenu([&] {
        EXPECT_FALSE(Dialog().CheckBox_QuietFullScreen.Checked());
        EXPECT_TRUE(Dialog().CheckBox_ClickRipple.Checked());
        EXPECT_FALSE(Dialog().CheckBox_FollowSystemAnimations.Checked());
        EXPECT_FALSE(Dialog().CheckBox_HideFromCapture.Checked());
        EXPECT_EQ(Captions(Dialog().ListView_Exclude), (std::vector<std::string>{"mspaint.exe", "Game.EXE"}));
        EXPECT_EQ(Dialog().Edit_ToggleHotkey.Text(), "Ctrl+Alt");
        EXPECT_EQ(Dialog().Edit_SettingsHotkey.Text(), "Ctrl+Shift+F9");
        EXPECT_EQ(desktop().modalStack.back(), Dialog().Handle());
        user::Click(Dialog().Button_Cancel);
    });
    EXPECT_FALSE(Dialog().Visible());

    // The settings window's own button, beside the specified controls.
    Main().RestoreFromTray();
    EXPECT_EQ(Main().Button_Options.Origin(), (platform::Point{118, 400}));
    RunModal([&] { user::Click(Main().Button_Options); },
             [&] {
                 EXPECT_TRUE(Dialog().Visible());
                 // Asked for again while it is up, it is not shown a second time.
                 Choose(Command::Options);
                 EXPECT_EQ(std::count(desktop().modalStack.begin(), desktop().modalStack.end(), Dialog().Handle()),
                           1);
             });
}

TEST_F(OptionsTest, CancelLeavesTheOptionsTheFileAndTheHotkeysAsTheyWere) {
    WriteFile("Config.ini", "[General]\r\nTrayIcon=1\r\n");
    StartProgram();
    const std::string before = ReadFile("Config.ini");
    const storage::EffectOptions options = app::g_Options;
    for (auto cancel : std::vector<std::function<void()>>{
             [&] { user::Click(Dialog().Button_Cancel); },
             [&] {  // Escape, as the dialog keyboard reports it
                 platform::Message escape{platform::msg::kCommand, platform::msg::kCancelCommandId};
                 Dialog().Dispatch(escape);
             },
         }) {
        OpenFromMenu([&] {
            user::Click(Dialog().CheckBox_QuietFullScreen);
            user::Click(Dialog().CheckBox_ClickRipple);
            Dialog().Edit_Exclude.SetText("notepad.exe");
            user::Click(Dialog().Button_ExcludeAdd);
            Dialog().Edit_ToggleHotkey.SetText("Ctrl+Shift+Q");
            cancel();
        });
        EXPECT_FALSE(Dialog().Visible());
        EXPECT_EQ(app::g_Options, options);
        EXPECT_EQ(ReadFile("Config.ini"), before);
        EXPECT_TRUE(desktop().PressHotKey(kCtrlAlt, 0));
        desktop().DrainQueue();
        EXPECT_TRUE(desktop().PressHotKey(kCtrlAlt, 0));
        desktop().DrainQueue();
        // Shown again, the dialog has dropped the edits.
        OpenFromMenu([&] {
            EXPECT_TRUE(Dialog().CheckBox_QuietFullScreen.Checked());
            EXPECT_EQ(Dialog().ListView_Exclude.Count(), 0);
            EXPECT_EQ(Dialog().Edit_ToggleHotkey.Text(), "Ctrl+Alt");
            user::Click(Dialog().Button_Cancel);
        });
    }
}

TEST_F(OptionsTest, TheOneWindowBoxShowsTheOptionAndOkStoresIt) {
    WriteFile("Config.ini", "[General]\r\nAutoStartup=0\r\n");
    StartProgram();
    OpenFromMenu([&] {
        EXPECT_EQ(Dialog().CheckBox_OneWindow.Caption(), "Draw all effects in one window (uses less CPU)");
        EXPECT_FALSE(Dialog().CheckBox_OneWindow.Checked());
        user::Click(Dialog().CheckBox_OneWindow);
        user::Click(Dialog().Button_OK);
    });
    EXPECT_TRUE(app::g_Options.OneWindow);
    EXPECT_NE(ReadFile("Config.ini").find("[Options]\r\nOneWindow=1\r\n"), std::string::npos);
    OpenFromMenu([&] {
        EXPECT_TRUE(Dialog().CheckBox_OneWindow.Checked());
        user::Click(Dialog().Button_Cancel);
    });
}

TEST_F(OptionsTest, ApplyWritesOnlyTheKeysThatChanged) {
    WriteFile("Config.ini", "[General]\r\nAutoStartup=0\r\n[Options]\r\nClickRipple=0\r\n");
    StartProgram();
    OpenFromMenu([&] {
        user::Click(Dialog().CheckBox_ClickRipple);
        user::Click(Dialog().Button_Apply);
        EXPECT_TRUE(Dialog().Visible());
        EXPECT_TRUE(app::g_Options.ClickRipple);
        EXPECT_EQ(ReadFile("Config.ini"), "[General]\r\nAutoStartup=0\r\n[Options]\r\nClickRipple=1\r\n");
        // Applying again with nothing changed writes nothing; OK closes.
        user::Click(Dialog().Button_OK);
    });
    EXPECT_FALSE(Dialog().Visible());
    EXPECT_EQ(ReadFile("Config.ini"), "[General]\r\nAutoStartup=0\r\n[Options]\r\nClickRipple=1\r\n");

    // A box ticked and unticked again is no change either.
    OpenFromMenu([&] {
        user::Click(Dialog().CheckBox_FollowSystemAnimations);
        user::Click(Dialog().CheckBox_FollowSystemAnimations);
        Dialog().Edit_ToggleHotkey.SetText("alt + ctrl");  // the same hotkey, spelt otherwise
        user::Click(Dialog().Button_OK);
    });
    EXPECT_EQ(Stored("FollowSystemAnimations"), "(none)");
    EXPECT_EQ(Stored("ToggleHotkey"), "(none)");
}

TEST_F(OptionsTest, ARefusedWriteIsReportedAndKeepsTheDialogOpen) {
    StartProgram();
    OpenFromMenu([&] {
        std::filesystem::create_directories(file("Config.ini") / "blocked");
        user::Click(Dialog().CheckBox_ClickRipple);
        user::Click(Dialog().Button_OK);
        ASSERT_EQ(desktop().errorBoxes.size(), 1u);
        EXPECT_NE(desktop().errorBoxes[0].second.find("Config.ini"), std::string::npos);
        EXPECT_TRUE(Dialog().Visible());
        EXPECT_EQ(desktop().modalStack.back(), Dialog().Handle());
        EXPECT_FALSE(app::g_Options.ClickRipple);
    });
}

// The file refuses one write part-way (another program held it for a
// moment): nothing of the new options stays in it, nothing is adopted.
TEST_F(OptionsTest, AWriteRefusedPartWayLeavesTheFileAsItWas) {
    WriteFile("Config.ini", "[General]\r\nAutoStartup=0\r\n[Options]\r\nExclude=a.exe\r\nClickRipple=0\r\n");
    StartProgram();
    const std::string before = ReadFile("Config.ini");
    const storage::EffectOptions options = app::g_Options;
    OpenFromMenu([&] {
        user::Click(Dialog().CheckBox_QuietFullScreen);  // a key not in the file yet
        Dialog().Edit_Exclude.SetText("b.exe");          // a key that holds a value
        user::Click(Dialog().CheckBox_ClickRipple);
        for (int taken : {1, 2}) {
            desktop().errorBoxes.clear();
            desktop().profileWriteRefused = desktop().profileWrites + taken + 1;
            user::Click(Dialog().Button_Apply);
            ASSERT_EQ(desktop().errorBoxes.size(), 1u) << taken;
            EXPECT_NE(desktop().errorBoxes[0].second.find("Config.ini"), std::string::npos);
            EXPECT_EQ(ReadFile("Config.ini"), before) << "after " << taken << " writes taken";
            EXPECT_EQ(app::g_Options, options);
        }
        // Once the file takes writes again, everything goes in at once.
        user::Click(Dialog().Button_OK);
    });
    EXPECT_FALSE(app::g_Options.QuietFullScreen);
    EXPECT_EQ(Stored("Exclude"), "a.exe|b.exe");
    EXPECT_EQ(Stored("ClickRipple"), "1");
}

// ---------------------------------------------------------------- excluded programs

// The tray menu's "Exclude <program>" chosen while the dialog is up: the
// dialog's list follows, and its OK keeps the change.
TEST_F(OptionsTest, AnExclusionFromTheTrayWhileTheDialogIsUpIsKeptByItsOk) {
    WriteFile("Config.ini", "[Options]\r\nExclude=a.exe|b.exe\r\n");
    StartProgram();
    OpenFromMenu([&] {
        Dialog().Edit_Exclude.SetText("c.exe");
        user::Click(Dialog().Button_ExcludeAdd);
        desktop().BringProgramToFront("Paint.exe", {0, 0, 400, 300});
        Choose(Command::ExcludeProgram);
        EXPECT_EQ(Stored("Exclude"), "a.exe|b.exe|Paint.exe");
        EXPECT_EQ(Captions(Dialog().ListView_Exclude), (std::vector<std::string>{"a.exe", "b.exe", "c.exe", "Paint.exe"}));
        // And taken off from the tray again, with b.exe too.
        desktop().BringProgramToFront("B.EXE", {0, 0, 400, 300});
        Choose(Command::ExcludeProgram);
        EXPECT_EQ(Captions(Dialog().ListView_Exclude), (std::vector<std::string>{"a.exe", "c.exe", "Paint.exe"}));
        user::Click(Dialog().Button_OK);
    });
    EXPECT_EQ(Stored("Exclude"), "a.exe|c.exe|Paint.exe");
}

// A profile value holds 2047 characters: a longer list would be read back
// cut, halving its last name. The addition that would not fit is refused.
TEST_F(OptionsTest, AnExclusionThatWouldNotFitInTheStoredListIsRefusedAndSaysWhy) {
    // 2040 characters stored: "p000.exe|...".
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) names.push_back("p" + std::string(3 - std::to_string(i).size(), '0') + std::to_string(i) + ".exe");
    std::string list = storage::JoinProgramList(names);
    list += "|" + std::string(2040 - list.size() - 1 - 4, 'x') + ".exe";
    ASSERT_EQ(list.size(), 2040u);
    WriteFile("Config.ini", "[Options]\r\nExclude=" + list + "\r\n");
    StartProgram();
    ASSERT_EQ(storage::JoinProgramList(app::g_Options.Exclude), list);

    OpenFromMenu([&] {
        Dialog().Edit_Exclude.SetText("abc.exe");  // 2048 with its bar
        user::Click(Dialog().Button_ExcludeAdd);
        ASSERT_EQ(desktop().errorBoxes.size(), 1u);
        EXPECT_NE(desktop().errorBoxes[0].second.find("\"abc.exe\" does not fit"), std::string::npos)
            << desktop().errorBoxes[0].second;
        EXPECT_NE(desktop().errorBoxes[0].second.find("2047"), std::string::npos);
        EXPECT_EQ(Dialog().ListView_Exclude.Count(), 201);
        EXPECT_EQ(Dialog().Edit_Exclude.Text(), "abc.exe") << "kept, to shorten or drop";
        Dialog().Edit_Exclude.SetText("ab.exe");  // 2047: fits exactly
        user::Click(Dialog().Button_OK);
    });
    EXPECT_EQ(desktop().errorBoxes.size(), 1u);
    EXPECT_EQ(Stored("Exclude"), list + "|ab.exe");
    EXPECT_EQ(app::g_Options.Exclude.back(), "ab.exe");

    // Full now: the tray's item says so too and stores nothing.
    const std::string full = ReadFile("Config.ini");
    desktop().BringProgramToFront("c.exe", {0, 0, 400, 300});
    Choose(Command::ExcludeProgram);
    ASSERT_EQ(desktop().errorBoxes.size(), 2u);
    EXPECT_NE(desktop().errorBoxes[1].second.find("\"c.exe\" does not fit"), std::string::npos);
    EXPECT_EQ(ReadFile("Config.ini"), full);
    EXPECT_FALSE(storage::ProgramIsExcluded(app::g_Options, "c.exe"));
    // Taking a name off still works.
    desktop().BringProgramToFront("ab.exe", {0, 0, 400, 300});
    Choose(Command::ExcludeProgram);
    EXPECT_EQ(Stored("Exclude"), list);
}

TEST_F(OptionsTest, TheExclusionListIsEditedInTheDialog) {
    WriteFile("Config.ini", "[Options]\r\nExclude=a.exe|b.exe|c.exe\r\n");
    StartProgram();
    OpenFromMenu([&] {
        platform::ListView& list = Dialog().ListView_Exclude;

        struct Case {
            const char* typed;
            std::vector<std::string> after;
            int selected;
        };
        const Case cases[] = {
            {"  C:\\Games\\Big Game.exe ", {"a.exe", "b.exe", "c.exe", "Big Game.exe"}, 3},  // the file name of a path
            {"B.EXE", {"a.exe", "b.exe", "c.exe", "Big Game.exe"}, 1},                      // there already, any case
            {"   ", {"a.exe", "b.exe", "c.exe", "Big Game.exe"}, 1},                        // nothing typed
        };
        for (const Case& c : cases) {
            Dialog().Edit_Exclude.SetText(c.typed);
            user::Click(Dialog().Button_ExcludeAdd);
            EXPECT_EQ(Captions(list), c.after) << c.typed;
            EXPECT_EQ(list.Selected(), c.selected) << c.typed;
        }
        EXPECT_TRUE(desktop().errorBoxes.empty());

        // Not a file name: said so, nothing added, the text kept for mending.
        Dialog().Edit_Exclude.SetText("a|b.exe");
        user::Click(Dialog().Button_ExcludeAdd);
        ASSERT_EQ(desktop().errorBoxes.size(), 1u);
        EXPECT_EQ(list.Count(), 4);
        EXPECT_EQ(Dialog().Edit_Exclude.Text(), "a|b.exe");
        Dialog().Edit_Exclude.SetText("");

        // Remove takes the selected one; the next one moves into its place.
        list.Select(1);
        user::Click(Dialog().Button_ExcludeRemove);
        EXPECT_EQ(Captions(list), (std::vector<std::string>{"a.exe", "c.exe", "Big Game.exe"}));
        EXPECT_EQ(list.Selected(), 1);
        list.Select(2);
        user::Click(Dialog().Button_ExcludeRemove);
        EXPECT_EQ(list.Selected(), 1);

        // A name typed and not added yet is added by OK (Enter presses OK).
        Dialog().Edit_Exclude.SetText("d.exe");
        user::Click(Dialog().Button_OK);
    });
    EXPECT_EQ(Stored("Exclude"), "a.exe|c.exe|d.exe");
    EXPECT_EQ(app::g_Options.Exclude, (std::vector<std::string>{"a.exe", "c.exe", "d.exe"}));
}

// ---------------------------------------------------------------- hotkeys

TEST_F(OptionsTest, AHotkeyHeldElsewhereIsSaidOnceAndCanBeChangedInTheDialog) {
    desktop().hotkeysHeldElsewhere.push_back({kAlt, kKeyZ});
    StartProgram();
    ASSERT_EQ(desktop().tray.balloons.size(), 1u);
    EXPECT_EQ(desktop().tray.balloons[0].first, settings::kHotkeyClashTitle);
    EXPECT_NE(desktop().tray.balloons[0].second.find("Alt+Z"), std::string::npos);
    EXPECT_EQ(desktop().tray.balloons[0].second.find("Ctrl+Alt"), std::string::npos);

    SettingsHotkeyMendedInTheDialog(settings::kHotkeyHeldElsewhere, [&] {
        EXPECT_EQ(Stored("SettingsHotkey"), "Ctrl+Alt+S");
        EXPECT_EQ(Item(Command::ShowSettings).caption, "Setting...\t Ctrl + Alt + S");
        user::Click(Dialog().Button_Cancel);
    });
    EXPECT_TRUE(desktop().PressHotKey(kCtrlAlt, 'S'));
    desktop().DrainQueue();
    EXPECT_TRUE(Main().Visible());

    // A second clash, made in the dialog, is shown there and not ballooned.
    desktop().hotkeysHeldElsewhere.push_back({kCtrlAlt | platform::hotkey::kShift, 'T'});
    OpenFromMenu([&] {
        Dialog().Edit_ToggleHotkey.SetText("Ctrl+Alt+Shift+T");
        user::Click(Dialog().Button_Apply);
        EXPECT_EQ(Dialog().Label_ToggleState.Caption(), settings::kHotkeyHeldElsewhere);
        EXPECT_EQ(Stored("ToggleHotkey"), "Ctrl+Alt+Shift+T");
        EXPECT_EQ(desktop().tray.balloons.size(), 1u);
        // The old combination is free again.
        EXPECT_FALSE(desktop().PressHotKey(kCtrlAlt, 0));
    });
}

// At sign-in the program can start before the taskbar: the icon and its
// balloon wait for the taskbar, and a re-created taskbar gets the icon again
// (and the balloon, if it was never shown).
TEST_F(OptionsTest, TheClashBalloonWaitsForTheTaskbarAndIsShownOnceItIsThere) {
    desktop().hotkeysHeldElsewhere.push_back({kAlt, kKeyZ});
    desktop().tray.taskbarPresent = false;
    StartProgram();
    EXPECT_FALSE(desktop().tray.shown);
    EXPECT_TRUE(desktop().tray.balloons.empty());

    desktop().CreateTaskbar();
    EXPECT_TRUE(desktop().tray.shown);
    ASSERT_EQ(desktop().tray.balloons.size(), 1u);
    EXPECT_NE(desktop().tray.balloons[0].second.find("Alt+Z"), std::string::npos);

    // The shell restarts: the icon comes back, the clash is not said again.
    desktop().CreateTaskbar();
    EXPECT_TRUE(desktop().tray.shown);
    EXPECT_EQ(desktop().tray.adds, 2);
    EXPECT_EQ(desktop().tray.balloons.size(), 1u);
    // With the icon switched off, a new taskbar shows nothing of ours.
    Main().CheckBox_Tray.SetChecked(false);
    Main().CheckBox_TrayMouseUp(platform::MouseButton::Left);
    desktop().CreateTaskbar();
    EXPECT_FALSE(desktop().tray.shown);
}

// What Config.ini says of the hotkeys goes by the dialog's rules: a lone
// modifier reads as the default, and the same combination twice leaves the
// settings hotkey out, said as the dialog says it, not as held elsewhere.
TEST_F(OptionsTest, HotkeysFromTheFileFollowTheDialogsRules) {
    WriteFile("Config.ini", "[Options]\r\nToggleHotkey=Shift\r\nSettingsHotkey=Alt+Z\r\n");
    StartProgram();
    EXPECT_EQ(app::g_Options.ToggleHotkey, "Ctrl+Alt");
    EXPECT_FALSE(desktop().PressHotKey(platform::hotkey::kShift, 0)) << "Shift alone fires on every press";
    EXPECT_TRUE(desktop().PressHotKey(kCtrlAlt, 0));
    desktop().DrainQueue();
    EXPECT_TRUE(desktop().tray.balloons.empty());
    StopProgram();

    desktop().Reset();
    desktop().SetProgramFolder(temp_.Root().string());
    app::ResetGlobalForTests();
    WriteFile("Config.ini", "[Options]\r\nToggleHotkey=alt+z\r\nSettingsHotkey=Alt + Z\r\n");
    StartProgram();
    EXPECT_EQ(desktop().hotkeys.size(), 1u) << "the settings hotkey is left out";
    ASSERT_EQ(desktop().tray.balloons.size(), 1u);
    const std::string& said = desktop().tray.balloons[0].second;
    EXPECT_NE(said.find(settings::kHotkeysEqual), std::string::npos) << said;
    EXPECT_EQ(said.find("Another program"), std::string::npos) << said;
    EXPECT_TRUE(desktop().PressHotKey(kAlt, kKeyZ));
    desktop().DrainQueue();
    EXPECT_FALSE(app::g_b_CursorEnabled) << "Alt+Z is the toggle hotkey";
    SettingsHotkeyMendedInTheDialog(settings::kHotkeysEqual, [&] { user::Click(Dialog().Button_Cancel); });
    EXPECT_TRUE(desktop().PressHotKey(kCtrlAlt, 'S'));
}

TEST_F(OptionsTest, HotkeysThatAreNotAcceptedAreRefusedBeforeAnythingIsStored) {
    StartProgram();
    OpenFromMenu([&] {
        struct Case {
            const char* toggle;
            const char* settings;
            const char* toggleState;
            const char* settingsState;
        };
        const Case cases[] = {
            {"Q", "Alt+Z", settings::kHotkeyNotValid, ""},           // no modifier
            {"Ctrl+Alt", "Alt+Banana", "", settings::kHotkeyNotValid},
            {"Shift", "Alt+Z", settings::kHotkeyNotValid, ""},          // a lone modifier
            {"", "Alt+Z", settings::kHotkeyNotValid, ""},
            {"Alt+Z", " ALT + z", "", settings::kHotkeysEqual},      // the same combination twice
        };
        for (const Case& c : cases) {
            Dialog().CheckBox_ClickRipple.SetChecked(true);
            Dialog().Edit_ToggleHotkey.SetText(c.toggle);
            Dialog().Edit_SettingsHotkey.SetText(c.settings);
            user::Click(Dialog().Button_OK);
            EXPECT_TRUE(Dialog().Visible()) << c.toggle << " / " << c.settings;
            EXPECT_EQ(Dialog().Label_ToggleState.Caption(), c.toggleState) << c.toggle;
            EXPECT_EQ(Dialog().Label_SettingsState.Caption(), c.settingsState) << c.settings;
            EXPECT_FALSE(app::g_Options.ClickRipple);
            EXPECT_EQ(ReadFile("Config.ini").find("[Options]"), std::string::npos);
        }
    });
    EXPECT_TRUE(desktop().PressHotKey(kAlt, kKeyZ));
}

TEST_F(OptionsTest, NoBalloonWhenBothHotkeysRegisterOrTheIconIsHidden) {
    StartProgram();
    EXPECT_TRUE(desktop().tray.balloons.empty());
    StopProgram();

    desktop().Reset();
    desktop().SetProgramFolder(temp_.Root().string());
    app::ResetGlobalForTests();
    desktop().hotkeysHeldElsewhere.push_back({kCtrlAlt, 0});
    WriteFile("Config.ini", "[General]\r\nTrayIcon=0\r\n");
    StartProgram();
    EXPECT_TRUE(desktop().tray.balloons.empty());
    // The dialog, reached through the settings window, still says so.
    desktop().PressHotKey(kAlt, kKeyZ);
    desktop().DrainQueue();
    RunModal([&] { user::Click(Main().Button_Options); },
             [&] { EXPECT_EQ(Dialog().Label_ToggleState.Caption(), settings::kHotkeyHeldElsewhere); });
}

// ---------------------------------------------------------------- greyed states

TEST_F(OptionsTest, WhatTheSystemCannotDoAndAMissingProgramInFrontAreGreyed) {
    desktop().captureHidingSupported = false;
    WriteFile("Config.ini", "[Options]\r\nHideFromCapture=1\r\n");
    StartProgram();
    OpenFromMenu([&] {
        EXPECT_FALSE(Dialog().CheckBox_HideFromCapture.Enabled());
        EXPECT_TRUE(Dialog().Label_CaptureReason.Visible());
        EXPECT_FALSE(Dialog().Label_CaptureReason.Caption().empty());
        EXPECT_FALSE(Dialog().Button_ExcludeFront.Enabled());
        EXPECT_EQ(Dialog().Label_FrontProgram.Caption(), "No program in front");
        // A click on a greyed box changes nothing, and OK keeps what was stored.
        user::Click(Dialog().CheckBox_HideFromCapture);
        user::Click(Dialog().Button_ExcludeFront);
        EXPECT_EQ(Dialog().ListView_Exclude.Count(), 0);
        user::Click(Dialog().Button_OK);
    });
    EXPECT_TRUE(app::g_Options.HideFromCapture);
    EXPECT_EQ(ReadFile("Config.ini"), "[Options]\r\nHideFromCapture=1\r\n");

    // Where the system can, the box is offered and the reason hidden.
    desktop().captureHidingSupported = true;
    desktop().BringProgramToFront("mspaint.exe", {0, 0, 400, 300});
    OpenFromMenu([&] {
        EXPECT_TRUE(Dialog().CheckBox_HideFromCapture.Enabled());
        EXPECT_FALSE(Dialog().Label_CaptureReason.Visible());
        EXPECT_TRUE(Dialog().Button_ExcludeFront.Enabled());
        EXPECT_EQ(Dialog().Label_FrontProgram.Caption(), "In front: mspaint.exe");
        user::Click(Dialog().Button_ExcludeFront);
        user::Click(Dialog().Button_ExcludeFront);
        EXPECT_EQ(Captions(Dialog().ListView_Exclude), (std::vector<std::string>{"mspaint.exe"}));
        user::Click(Dialog().CheckBox_HideFromCapture);
        user::Click(Dialog().Button_OK);
    });
    EXPECT_EQ(Stored("HideFromCapture"), "0");
    EXPECT_EQ(Stored("Exclude"), "mspaint.exe");
}

// ---------------------------------------------------------------- the added menu items

TEST_F(OptionsTest, TheExcludeItemNamesTheProgramInFrontAndTogglesItsExclusion) {
    StartProgram();
    PopUp();
    EXPECT_FALSE(Item(Command::ExcludeProgram).enabled);
    EXPECT_EQ(Item(Command::ExcludeProgram).caption, settings::kExcludeNoneCaption);
    desktop().ChooseMenuItem(IndexOf(Command::ExcludeProgram));  // greyed: cannot be chosen
    EXPECT_EQ(ReadFile("Config.ini").find("[Options]"), std::string::npos);

    // A menu shows "&&" as one "&".
    desktop().BringProgramToFront("Paint & Draw.exe", {0, 0, 400, 300});
    PopUp();
    EXPECT_TRUE(Item(Command::ExcludeProgram).enabled);
    EXPECT_FALSE(Item(Command::ExcludeProgram).checked);
    EXPECT_EQ(Item(Command::ExcludeProgram).caption, "Exclude Paint && Draw.exe");
    desktop().ChooseMenuItem(IndexOf(Command::ExcludeProgram));
    EXPECT_EQ(Stored("Exclude"), "Paint & Draw.exe");
    EXPECT_TRUE(storage::ProgramIsExcluded(app::g_Options, "PAINT & DRAW.EXE"));

    // Ticked while excluded. The program named when the menu opened is the
    // one taken off, whatever came to the front since.
    PopUp();
    EXPECT_TRUE(Item(Command::ExcludeProgram).checked);
    desktop().BringProgramToFront("other.exe", {0, 0, 400, 300});
    desktop().ChooseMenuItem(IndexOf(Command::ExcludeProgram));
    EXPECT_EQ(Stored("Exclude"), "");
    EXPECT_TRUE(app::g_Options.Exclude.empty());
}

TEST_F(OptionsTest, ClearEffectsReplacesEveryLiveWindow) {
    WriteRing();
    StartProgram();
    std::vector<std::uint64_t> before;
    for (const auto& w : testsupport::ControllerView().LiveWindows()) before.push_back(w->Serial());
    ASSERT_EQ(before.size(), 4u);
    Choose(Command::ClearEffects);
    std::vector<std::uint64_t> after;
    for (const auto& w : testsupport::ControllerView().LiveWindows()) after.push_back(w->Serial());
    EXPECT_EQ(after, (std::vector<std::uint64_t>{5, 6, 7, 8}));
    EXPECT_TRUE(app::g_b_CursorEnabled);
}

}  // namespace
