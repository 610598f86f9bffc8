// The tray icon, its popup menu, the hotkeys, the About box and the end of
// the program, on the simulated desktop.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/AboutForm.h"
#include "app/Messages.h"
#include "app/Publisher.h"
#include "controller/MessageForm.h"
#include "platform/Application.h"
#include "platform/TestDriver.h"
#include "settings/MainForm.h"
#include "tests/sim/TrayMenuFixture.h"
#include "tests/support/ControllerView.h"

namespace user = platform::user;

namespace {

// Each test writes its files first and then calls StartProgram. PopUp, Item and Choose come from
// the base fixture, so the tests work on the menu as a user would.
class TrayTest : public testsupport::TrayMenuFixture {
protected:
    // Two categories with one parameter row each; "Exit" is named like a
    // fixed menu item.
    void WriteTwoCategories(const char* second = "Ring") {
        WriteFile("Category.ini", std::string("[General]\r\nCount=2\r\nName0=Chain\r\nName1=") + second +
                                      "\r\n[Chain]\r\nState=1\r\nCursorType=1\r\nParaEn0=1\r\nEditPara0=3\r\n"
                                      "UpDownParaMin0=0\r\nUpDownParaMax0=20\r\n[" +
                                      second +
                                      "]\r\nState=1\r\nCursorType=3\r\nCursorSubType=5\r\nParaEn0=1\r\n"
                                      "EditPara0=4\r\nUpDownParaMin0=0\r\nUpDownParaMax0=20\r\n");
    }
};

TEST_F(TrayTest, AnEmptyCatalogueGivesOnlyTheFixedItemsAndTheOnesAddedAmongThem) {
    StartProgram();
    std::vector<std::string> captions;
    for (const auto& item : Items()) captions.push_back(item.caption);
    // Twelve items: the eight fixed ones and four added among them, namely the options, the
    // clearing, a separator and the exclusion.
    EXPECT_EQ(captions, (std::vector<std::string>{"-", "Setting...\t Alt + Z", "Options...",
                                                  "Enable Nuxo Cursor\t Ctrl + Alt", "Disable Nuxo Cursor\t Ctrl + Alt",
                                                  "Clear effects", "-", "Exclude the program in front", "-", "About...",
                                                  "-", "Exit"}));
    // The eight fixed items keep their order, the Enable item the third.
    std::vector<std::string> fixed;
    // FixedMenuItems holds positions in the whole menu. They have to follow when items are put in
    // between or in front, or a fixed command would point at the wrong entry.
    for (int index : Main().FixedMenuItems) fixed.push_back(Items()[static_cast<std::size_t>(index)].caption);
    EXPECT_EQ(fixed, (std::vector<std::string>{"-", "Setting...\t Alt + Z", "Enable Nuxo Cursor\t Ctrl + Alt",
                                               "Disable Nuxo Cursor\t Ctrl + Alt", "-", "About...", "-", "Exit"}));
    PopUp();
    // With no category in the menu there is nothing to mark, and -1 stands for that.
    EXPECT_EQ(Main().MarkedCategoryItem, -1);
    EXPECT_TRUE(std::none_of(Items().begin(), Items().end(), [](const auto& i) { return i.checked; }));
}

TEST_F(TrayTest, CategoriesComeFirstAndTheActiveOneIsMarked) {
    WriteTwoCategories();
    StartProgram();
    // The two categories in front of the twelve items of an empty catalogue.
    ASSERT_EQ(Items().size(), 14u);
    EXPECT_EQ(CategoryIndex("Chain"), 0);
    EXPECT_EQ(CategoryIndex("Ring"), 1);
    PopUp();
    EXPECT_TRUE(Items()[0].checked);
    EXPECT_TRUE(Items()[0].isDefault);
    desktop().ChooseMenuItem(CategoryIndex("Ring"));
    // Opened again before the marks are read. The old mark has to go when the new one is set, so
    // both items are checked.
    PopUp();
    EXPECT_FALSE(Items()[0].checked);
    EXPECT_FALSE(Items()[0].isDefault);
    EXPECT_TRUE(Items()[1].checked);
    EXPECT_EQ(app::g_s_MovingMethodName, "Ring");
}

TEST_F(TrayTest, ACategoryNamedLikeAFixedItemIsStillTheOneMarked) {
    WriteTwoCategories("Exit");
    // Makes the category the active one from the start, without a choice in the menu.
    WriteFile("Config.ini", "[General]\r\nCurrentSelect=Exit\r\n");
    StartProgram();
    PopUp();
    // Two items now carry the caption "Exit", the category at index 1 and the fixed one at the
    // end. The mark is kept as an index, so the equal captions cannot be confused.
    EXPECT_EQ(Main().MarkedCategoryItem, CategoryIndex("Exit"));
    EXPECT_FALSE(Item(Command::Exit).checked);
}

TEST_F(TrayTest, EnableAndDisableAreGreyedByState) {
    StartProgram();
    PopUp();
    EXPECT_FALSE(Item(Command::Enable).enabled);
    EXPECT_TRUE(Item(Command::Disable).enabled);
    // Choosing the item has to change the state, the icon and its hint together; the icon index is
    // 0 while enabled and 1 while disabled.
    desktop().ChooseMenuItem(IndexOf(Command::Disable));
    EXPECT_FALSE(app::g_b_CursorEnabled);
    EXPECT_EQ(desktop().tray.iconIndex, 1);
    EXPECT_EQ(desktop().tray.hint, "Nuxo Cursor -- Disabled");
    PopUp();
    EXPECT_TRUE(Item(Command::Enable).enabled);
    EXPECT_FALSE(Item(Command::Disable).enabled);
    // A greyed item cannot be chosen.
    desktop().ChooseMenuItem(IndexOf(Command::Disable));
    EXPECT_FALSE(app::g_b_CursorEnabled);
}

TEST_F(TrayTest, ClicksOnTheIconToggleTheEffects) {
    StartProgram();
    EXPECT_TRUE(desktop().tray.shown);
    EXPECT_EQ(desktop().tray.iconIndex, 0);
    EXPECT_EQ(desktop().tray.hint, "Nuxo Cursor -- Enabled");
    desktop().trayIcon->LeftButtonUp();
    EXPECT_FALSE(app::g_b_CursorEnabled);
    EXPECT_EQ(desktop().tray.iconIndex, 1);
    // A double click releases the button twice: off and on again.
    desktop().trayIcon->LeftButtonUp();
    // The effects are off before this pair, so the first release turns them on and the second off
    // again.
    desktop().trayIcon->LeftButtonUp();
    EXPECT_FALSE(app::g_b_CursorEnabled);
    desktop().trayIcon->LeftButtonUp();
    EXPECT_TRUE(app::g_b_CursorEnabled);
    EXPECT_EQ(desktop().tray.iconIndex, 0);
    EXPECT_EQ(desktop().tray.hint, "Nuxo Cursor -- Enabled");
}

TEST_F(TrayTest, TheHotkeysToggleAndShow) {
    StartProgram();
    // True means that the combination is registered. The effect comes with the hotkey message, so
    // the queue is drained before the state is read.
    EXPECT_TRUE(desktop().PressHotKey(kCtrlAlt, 0));
    desktop().DrainQueue();
    EXPECT_FALSE(app::g_b_CursorEnabled);
    EXPECT_TRUE(desktop().PressHotKey(kAlt, kKeyZ));
    desktop().DrainQueue();
    EXPECT_TRUE(Main().Visible());
    // Another id is ignored.
    platform::PostMessageTo(Main().Handle(), platform::msg::kHotKey, 999, 0);
    desktop().DrainQueue();
    // Still off from the first hotkey; if the unknown id had toggled, this would be true.
    EXPECT_FALSE(app::g_b_CursorEnabled);
}

TEST_F(TrayTest, AHotkeyHeldElsewhereLeavesTheOtherWorking) {
    // Has to be set before the start, since the program registers its hotkeys there.
    desktop().hotkeysHeldElsewhere.push_back({kCtrlAlt, 0});
    StartProgram();
    EXPECT_FALSE(desktop().PressHotKey(kCtrlAlt, 0));
    EXPECT_TRUE(desktop().PressHotKey(kAlt, kKeyZ));
    desktop().DrainQueue();
    EXPECT_TRUE(Main().Visible());
    // The refused combination is passed over without a message to the user, and the registration
    // of the other goes on.
    EXPECT_TRUE(desktop().errorBoxes.empty());
}

TEST_F(TrayTest, TheCloseButtonEscapeCancelAndOkOnlyHide) {
    StartProgram();
    for (auto hide : std::vector<std::function<void()>>{
             [&] { platform::PostMessageTo(Main().Handle(), platform::msg::kClose, 0, 0); },
             [&] { Main().FormShortCut(27); },
             [&] { user::Click(Main().Button_Cancel); },
             [&] { user::Click(Main().Button_OK); },
         }) {
        // Every round starts from a visible window, otherwise the way of hiding just tried would
        // prove nothing.
        Main().RestoreFromTray();
        ASSERT_TRUE(Main().Visible());
        hide();
        // Needed for the close button, whose message is only posted.
        desktop().DrainQueue();
        EXPECT_FALSE(Main().Visible());
        // Sets these four apart from the menu's Exit, which hides the window too but also asks the
        // program to quit.
        EXPECT_FALSE(platform::QuitRequested());
    }
}

TEST_F(TrayTest, PickingTheShownCategoryAppliesItsUnappliedEdits) {
    WriteTwoCategories();
    StartProgram();
    Main().RestoreFromTray();
    // Typed but not confirmed: the controller still works with the stored 3 until the category is
    // chosen again.
    Main().ParaEdits[0]->SetText("9");
    ChooseCategory("Chain");
    EXPECT_EQ(app::g_i_ParaArray[0], 9);
    // The edit is not just used but also stored, so it is there after the next start.
    EXPECT_NE(ReadFile("Config.ini").find("EditPara0=9"), std::string::npos);
}

TEST_F(TrayTest, PickingAnotherCategoryLoadsItsStoredSettings) {
    WriteTwoCategories();
    // The user's value in Config.ini goes before the catalogue's EditPara0=4.
    WriteFile("Config.ini", "[Ring]\r\nEditPara0=7\r\n");
    StartProgram();
    ChooseCategory("Ring");
    EXPECT_EQ(app::g_s_MovingMethodName, "Ring");
    EXPECT_EQ(app::g_i_ParaArray[0], 7);
    // For a ring the first parameter is the number of windows, so the stored 7 has reached the
    // controller.
    EXPECT_EQ(testsupport::ControllerView().LiveWindows().size(), 7u);
}

TEST_F(TrayTest, HidingDropsUnappliedEdits) {
    WriteTwoCategories();
    StartProgram();
    Main().RestoreFromTray();
    Main().ParaEdits[0]->SetText("9");
    Main().HideToTray();
    Main().RestoreFromTray();
    // The stored value is back: the 9 was not applied before the window was hidden.
    EXPECT_EQ(Main().ParaEdits[0]->Text(), "3");
    // While shown, Alt+Z keeps the edits: the window already shows the category.
    Main().ParaEdits[0]->SetText("9");
    // Goes through the same hotkey that shows a hidden window. Reloading the fields here would
    // throw away what the user is typing.
    desktop().PressHotKey(kAlt, kKeyZ);
    desktop().DrainQueue();
    EXPECT_EQ(Main().ParaEdits[0]->Text(), "9");
}

TEST_F(TrayTest, ShowTrayIconFollowsOnlyTheMouse) {
    StartProgram();
    // Released without a change of state: the icon stays.
    user::ReleaseMouse(Main().CheckBox_Tray, platform::MouseButton::Right);
    EXPECT_TRUE(desktop().tray.shown);
    // The keyboard changes the box but not the icon.
    user::PressSpace(Main().CheckBox_Tray);
    EXPECT_TRUE(desktop().tray.shown);
    // The space key has already cleared the box, so this release changes no state. It makes the
    // icon follow the box as it stands, and the icon disappears.
    user::ReleaseMouse(Main().CheckBox_Tray, platform::MouseButton::Left);
    EXPECT_FALSE(desktop().tray.shown);
    // A full click sets the box again and ends with a release, so box and icon agree once more.
    user::Click(Main().CheckBox_Tray);
    EXPECT_TRUE(desktop().tray.shown);
}

TEST_F(TrayTest, ATrayIconSwitchedOffStaysOffAtStart) {
    WriteFile("Config.ini", "[General]\r\nTrayIcon=0\r\n");
    StartProgram();
    EXPECT_FALSE(desktop().tray.shown);
    // The program is still reached through a second start.
    EXPECT_FALSE(app::MayStart({}));
    // The second start found the running window without any tray icon, but has only posted its
    // request; draining the queue carries it out.
    desktop().DrainQueue();
    EXPECT_TRUE(Main().Visible());
}

TEST_F(TrayTest, ExitEndsTheProgramAndSavesTheGeneralOptions) {
    StartProgram();
    Choose(Command::Exit);
    EXPECT_TRUE(platform::QuitRequested());
    EXPECT_FALSE(Main().Visible());
    // The files and the registry are read after the stop because saving belongs to the shutdown;
    // errors from it would be collected in shutdownErrors_.
    StopProgram();
    EXPECT_TRUE(shutdownErrors_.empty());
    const std::string config = ReadFile("Config.ini");
    EXPECT_NE(config.find("AutoStartup=1"), std::string::npos);
    EXPECT_NE(config.find("TrayIcon=1"), std::string::npos);
    // The path is quoted because it may contain spaces. The -start argument lets the next start
    // know that it was an automatic one, which MayStart refuses when autostart is off.
    EXPECT_EQ(desktop().runKey.textValues["Nuxo Cursor"], "\"" + desktop().ModulePath() + "\" -start");
    EXPECT_FALSE(desktop().tray.shown);
    EXPECT_TRUE(desktop().hotkeys.empty());
}

TEST_F(TrayTest, TheEndOfTheSessionSavesAndEnds) {
    StartProgram();
    platform::Message query{platform::msg::kQueryEndSession};
    // Sent directly and not posted, because the answer is read from the message's result. For this
    // Windows message, 1 allows the session to end.
    Main().Dispatch(query);
    EXPECT_EQ(query.result, 1);
    EXPECT_TRUE(platform::QuitRequested());
    // Read before StopProgram: the options must be on disk by the time the message is answered, as
    // the system may end the process soon after.
    EXPECT_NE(ReadFile("Config.ini").find("AutoStartup=1"), std::string::npos);
    StopProgram();
    // The second save found the entry equal and wrote nothing.
    EXPECT_EQ(desktop().runKey.writes, 1);
}

TEST_F(TrayTest, TheEndOfTheSessionIsNotHeldUpByARefusedWrite) {
    StartProgram();
    // A folder takes the place of the file, so writing it fails. The folder inside keeps it from
    // being empty, so it cannot simply be removed or replaced either. Done after the start, which
    // still reads its settings normally.
    std::filesystem::create_directories(file("Config.ini") / "blocked");
    platform::Message query{platform::msg::kQueryEndSession};
    Main().Dispatch(query);
    // The answer stays 1 despite the failed save, and neither an error box nor a shutdown error
    // follows. A box waiting for a click would hold up the end of the session.
    EXPECT_EQ(query.result, 1);
    EXPECT_TRUE(platform::QuitRequested());
    StopProgram();
    EXPECT_TRUE(desktop().errorBoxes.empty());
    EXPECT_TRUE(shutdownErrors_.empty());
}

TEST_F(TrayTest, ARefusedWriteAtExitIsReported) {
    StartProgram();
    std::filesystem::create_directories(file("Config.ini") / "blocked");
    Choose(Command::Exit);
    StopProgram();
    // Exactly one error, naming the file, although the same refused write stays silent at the end
    // of a session.
    ASSERT_EQ(shutdownErrors_.size(), 1u);
    EXPECT_NE(shutdownErrors_[0].find("Config.ini"), std::string::npos);
    // The registry steps after the refused write were not carried out.
    EXPECT_TRUE(desktop().runKey.textValues.empty());
}

TEST_F(TrayTest, AboutWhileTheAboutBoxIsOpenBringsItToTheFrontWithoutASecondLoop) {
    StartProgram();
    // The first function opens the box; the second runs while the box is open.
    RunModal([&] { Choose(Command::About); },
             [&] {
                 // Puts another form in front first, otherwise the check of the foreground would
                 // hold without the menu doing anything.
                 platform::BringToFront(app::MainF->Handle());
                 Choose(Command::About);
                 // One entry means one modal loop. A second loop would have put the form on the
                 // stack twice.
                 EXPECT_EQ(desktop().modalStack, (std::vector<platform::WindowHandle>{app::AboutF->Handle()}));
                 EXPECT_EQ(desktop().foreground, app::AboutF->Handle());
                 user::Click(app::AboutF->Button);
             });
    EXPECT_TRUE(desktop().modalStack.empty());
    EXPECT_FALSE(app::AboutF->Visible());
}

// The error box of a refused write at exit runs its own message loop after
// the controller is gone: whatever the user does meanwhile reaches no form.
TEST_F(TrayTest, WhileTheExitErrorBoxIsOpenNoFormCanBeReached) {
    StartProgram();
    std::filesystem::create_directories(file("Config.ini") / "blocked");
    Choose(Command::Exit);
    // Guards the next line, which reads the first entry.
    ASSERT_FALSE(desktop().hotkeys.empty());
    // Copied out now, because the list is empty by the time the box is open and the combination
    // has to be pressed there.
    const auto [modifiers, key] = desktop().hotkeys.begin()->second;
    // The checks inside the callback count only if it runs. Without this flag the test would pass
    // even if no box appeared.
    bool boxShown = false;
    StopProgram([&](const std::string&) {
        boxShown = true;
        // The form pointers are already null when the box opens, so code run from its message loop
        // can test them before use.
        EXPECT_EQ(app::MainF, nullptr);
        EXPECT_EQ(app::MessageF, nullptr);
        EXPECT_EQ(app::AboutF, nullptr);
        EXPECT_FALSE(desktop().tray.shown);
        EXPECT_TRUE(desktop().hotkeys.empty());
        // A click on the icon, were it there, and the toggle hotkey: neither
        // may reach the destroyed controller.
        if (desktop().tray.shown) desktop().trayIcon->LeftButtonUp();
        EXPECT_FALSE(desktop().PressHotKey(modifiers, key));
        // Works off whatever is still queued, as the box's own loop would; nothing in it may reach
        // a form that is gone.
        desktop().DrainQueue();
    });
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(desktop().windows().empty());
}

TEST_F(TrayTest, TheAboutBoxsLinkHintsTheWebAddress) {
    StartProgram();
    EXPECT_EQ(app::AboutF->Label_Web.Hint(), app::kPublisherWebAddress);
    // The other labels have no hint, so only the one that can be clicked shows an address.
    EXPECT_EQ(app::AboutF->Label_Version.Hint(), "");
    EXPECT_EQ(app::AboutF->Label_Notice.Hint(), "");
}

TEST_F(TrayTest, TheAboutBoxShowsTheVersionEveryTime) {
    StartProgram();
    // Two rounds, because the form is hidden and not destroyed in between; the second opening has
    // to show the same text.
    for (int i = 0; i < 2; ++i) {
        RunModal([&] { Choose(Command::About); },
                 [&] {
                     EXPECT_TRUE(app::AboutF->Visible());
                     EXPECT_EQ(app::AboutF->Label_Version.Caption(), "Nuxo Cursor -- 2.0.2 Build on 20071121");
                     user::Click(app::AboutF->Button);
                 });
        EXPECT_FALSE(app::AboutF->Visible());
    }
    RunModal([&] { Choose(Command::About); },
             [&] {
                 // Clicked twice to show that every click opens the address and that the box stays
                 // open afterwards.
                 user::Click(app::AboutF->Label_Web);
                 user::Click(app::AboutF->Label_Web);
                 EXPECT_EQ(desktop().openedAddresses,
                           (std::vector<std::string>{app::kPublisherWebAddress, app::kPublisherWebAddress}));
                 EXPECT_TRUE(app::AboutF->Visible());
             });
}

}  // namespace
