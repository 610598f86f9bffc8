// Battery saver and the programs with an effect of their own, on the
// simulated desktop: the decision tables (quiet, and which category plays),
// the controller playing a rule's category as stored while its program is in
// front and the chosen one again when it leaves, exclusions and quiet
// winning over a rule, a rule whose category is gone, and the Options
// dialog's share (the battery-saver box, the rule list, entries that are no
// rule kept, a list too long to store refused).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Global.h"
#include "controller/MessageForm.h"
#include "controller/Quiet.h"
#include "engines/ProfileFile.h"
#include "platform/TestDriver.h"
#include "settings/MainForm.h"
#include "settings/OptionsForm.h"
#include "tests/sim/TrayMenuFixture.h"
#include "tests/support/ControllerView.h"

namespace user = platform::user;

namespace {

using controller::QuietReason;
using platform::ScreenRect;
using storage::EffectOptions;

// The monitor and an ordinary window on it. A program whose bounds equal kScreen counts as full
// screen in these tests, while kWindow leaves room on all four sides and does not.
constexpr ScreenRect kScreen{0, 0, 1024, 768};
constexpr ScreenRect kWindow{100, 100, 600, 500};

// A program of someone else's in front, in an ordinary window unless bounds are given. The
// ownProcess flag keeps its default, and a case that needs it or the shell flag sets it on the
// result.
platform::ForegroundWindow Front(std::string program, ScreenRect bounds = kWindow) {
    platform::ForegroundWindow w;
    w.window = 7;
    w.shell = false;
    w.program = std::move(program);
    w.bounds = bounds;
    w.monitor = kScreen;
    return w;
}

// ---------------------------------------------------------------- the decisions

TEST(BatterySaverDecision, QuietWhileOnAndAskedFor) {
    // Left untouched on purpose, so the first case also pins the default value of the option.
    EffectOptions asked;  // the default asks
    EffectOptions notAsked;
    notAsked.QuietOnBatterySaver = false;
    struct Case {
        const char* name;
        // A reference, not a copy: the two option objects above must live as long as the table.
        const EffectOptions& options;
        bool batterySaverOn;
        QuietReason expected;
    };
    const Case cases[] = {
        {"on, asked", asked, true, QuietReason::BatterySaver},
        {"off, asked", asked, false, QuietReason::None},
        {"on, not asked", notAsked, true, QuietReason::None},
    };
    for (const Case& c : cases) {
        // The other fields keep their defaults, so battery saver is the one thing that can make
        // this state quiet.
        controller::DesktopState state;
        state.batterySaverOn = c.batterySaverOn;
        EXPECT_EQ(controller::QuietReasonFor(c.options, state), c.expected) << c.name;
    }
}

// The two decisions are independent of each other. CategoryToPlay does not look at quiet: for
// powerpnt.exe in full screen it still answers "Laser" while QuietReasonFor answers FullScreen, so
// a caller has to ask both.
TEST(ProgramEffectDecision, TheRuleOfTheProgramInFrontChoosesTheCategory) {
    EffectOptions o;
    o.QuietFullScreen = true;
    o.Exclude = {"paint.exe"};
    // The spelling differs from the table's on purpose: the rule says POWERPNT.EXE and the window
    // powerpnt.exe, the exclusion paint.exe and the window PAINT.EXE. Matching has to ignore case.
    o.ProgramEffects = {{"POWERPNT.EXE", "Laser"}, {"paint.exe", "Ring"}, {"old.exe", "Gone"}};
    // Plays the part of the catalogue. "Gone" is not in it, so the rule for old.exe must fall back
    // to "Chosen".
    const auto offered = [](const std::string& name) { return name == "Laser" || name == "Ring" || name == "Chosen"; };

    // This window and the shell's are renamed to powerpnt.exe inside the table, a program that has
    // a rule. With the name matching, the ownProcess or shell flag is what must keep the rule from
    // applying.
    platform::ForegroundWindow own = Front("nuxocursor.exe");
    own.ownProcess = true;
    platform::ForegroundWindow shell = Front("explorer.exe");
    shell.shell = true;
    struct Case {
        const char* name;
        platform::ForegroundWindow inFront;
        bool batterySaverOn;
        QuietReason quiet;
        const char* plays;  // while not quiet
    };
    const Case cases[] = {
        {"the desktop", platform::ForegroundWindow{}, false, QuietReason::None, "Chosen"},
        {"a program with a rule", Front("powerpnt.exe"), false, QuietReason::None, "Laser"},
        {"a program without one", Front("notepad.exe"), false, QuietReason::None, "Chosen"},
        {"a rule's program full screen", Front("powerpnt.exe", kScreen), false, QuietReason::FullScreen, "Laser"},
        {"a rule's program on battery saver", Front("powerpnt.exe"), true, QuietReason::BatterySaver, "Laser"},
        {"an excluded program with a rule", Front("PAINT.EXE"), false, QuietReason::Excluded, "Ring"},
        {"a rule whose category is gone", Front("old.exe"), false, QuietReason::None, "Chosen"},
        {"the shell named in a rule", [&] { shell.program = "powerpnt.exe"; return shell; }(), false,
         QuietReason::None, "Chosen"},
        {"this program's own window", [&] { own.program = "powerpnt.exe"; return own; }(), false, QuietReason::None,
         "Chosen"},
    };
    for (const Case& c : cases) {
        controller::DesktopState state;
        state.inFront = c.inFront;
        state.batterySaverOn = c.batterySaverOn;
        EXPECT_EQ(controller::QuietReasonFor(o, state), c.quiet) << c.name;
        EXPECT_EQ(controller::CategoryToPlay(o, state, "Chosen", offered), c.plays) << c.name;
    }
}

// ---------------------------------------------------------------- on the desktop

// Three categories: the chosen Ring (three particles), Chain (its catalogue
// says two links, the user stored four, one of the two images unticked) and
// Spawn. Started with the whole program, as a user does.
class ProgramEffectsTest : public testsupport::TrayMenuFixture {
protected:
    // The files are written but the program is not started. Each test calls Start itself, so it
    // can choose the options and set up the desktop beforehand.
    void SetUp() override {
        TrayMenuFixture::SetUp();
        // Ring's EditPara0=3 is where the three live windows in the tests come from. Chain's
        // EditPara0=2 is the catalogue's value, which the user's 4 in Config.ini must override.
        WriteFile("Category.ini",
                  "[General]\r\nCount=3\r\nName0=Ring\r\nName1=Chain\r\nName2=Spawn\r\n"
                  "[Ring]\r\nState=1\r\nCursorType=3\r\nCursorSubType=5\r\nDirectory=Img|\r\n"
                  "ParaEn0=1\r\nEditPara0=3\r\nUpDownParaMin0=1\r\nUpDownParaMax0=20\r\nEditPara1=100\r\n"
                  "[Chain]\r\nState=1\r\nCursorType=1\r\nCursorSubType=0\r\nDirectory=Img|\r\n"
                  "ParaEn0=1\r\nEditPara0=2\r\nUpDownParaMin0=1\r\nUpDownParaMax0=20\r\n"
                  "EditPara1=100\r\nUpDownParaMax1=100\r\n"
                  "[Spawn]\r\nState=1\r\nCursorType=2\r\nCursorSubType=7\r\nDirectory=Img|\r\n");
        // The sizes differ so that a window's image width tells which file it draws: 4 for a, 8
        // for b.
        WriteCursorImage("a", 4, {200, 0, 0, 255});
        WriteCursorImage("b", 8, {0, 200, 0, 255});
    }

    // The options text lands at the end of the file, right under [Options], so it must be whole
    // "key=value" lines with their line ends. The [Chain] section is what a user would have
    // stored: four links, image b unticked, nothing random.
    void Start(const std::string& options) {
        WriteFile("Config.ini", "[General]\r\nCurrentSelect=Ring\r\n[Chain]\r\nEditPara0=4\r\nb=0\r\nRandomImage=0\r\n"
                                "RandomColor=0\r\n[Options]\r\n" + options);
        StartProgram();
    }

    static std::size_t Live() { return testsupport::ControllerView().LiveWindows().size(); }
    // An empty string when nothing is live, so a comparison fails cleanly where front() on an
    // empty list would be undefined.
    static std::string FirstClass() {
        const auto& live = testsupport::ControllerView().LiveWindows();
        return live.empty() ? "" : live.front()->ClassName();
    }
    static QuietReason Quiet() { return testsupport::ControllerView().Quiet(); }

    // The queue is drained before returning, so the controller has handled the change by the time
    // the test looks at it.
    void ToFront(const std::string& program, ScreenRect bounds = kWindow) {
        desktop().BringProgramToFront(program, bounds);
        desktop().DrainQueue();
    }
    void DesktopToFront() {
        desktop().BringDesktopToFront();
        desktop().DrainQueue();
    }
    void BatterySaver(bool on) {
        desktop().SetBatterySaver(on);
        desktop().DrainQueue();
    }
};

TEST_F(ProgramEffectsTest, ARulesProgramInFrontPlaysItsCategoryAsStoredAndTheChosenOneReturnsWhenItLeaves) {
    Start("ProgramEffects=POWERPNT.EXE:Chain\r\n");
    ASSERT_EQ(Live(), 3u);
    ASSERT_EQ(FirstClass(), "TItemFrom");
    // Copies taken before any rule plays. The image list is copied through its pointer; holding
    // the pointer itself would compare the list with itself later.
    const std::string configBefore = ReadFile("Config.ini");
    const auto chosenParams = app::g_i_ParaArray;
    const auto chosenImages = *app::g_sl_SelectCursor;

    ToFront("powerpnt.exe");
    EXPECT_EQ(Quiet(), QuietReason::None);
    ASSERT_EQ(Live(), 4u) << "the user's stored four links, not the catalogue's two";
    EXPECT_EQ(FirstClass(), "TChainForm");
    // Chain has EditPara1=100 with a maximum of 100 but no ParaEn1 line, so its row is not
    // enabled. The value must still be used, and the full 100 comes out as alpha 255.
    EXPECT_EQ(testsupport::ControllerView().SpawnAlpha(), 255) << "the hidden row's value, in its range";
    // Width 4 is image a. A link of width 8 would mean that the stored b=0 was ignored.
    for (const auto& w : testsupport::ControllerView().LiveWindows()) {
        ASSERT_NE(w->GetImage(), nullptr);
        EXPECT_EQ(w->GetImage()->Width(), 4u) << "only the image left ticked";
    }
    // The settings window's choice is untouched, in memory and on disk.
    EXPECT_EQ(app::g_s_MovingMethodName, "Ring");
    // The rule's parameters must stay out of these globals, which hold the chosen category's
    // values.
    EXPECT_EQ(app::g_i_ParaArray, chosenParams);
    EXPECT_EQ(*app::g_sl_SelectCursor, chosenImages);
    EXPECT_EQ(Main().ActiveCategoryName, "Ring");

    // Another window of the same program changes nothing.
    const std::uint64_t head = testsupport::ControllerView().LiveWindows().front()->Serial();
    ToFront("POWERPNT.exe", {0, 0, 300, 300});
    EXPECT_EQ(testsupport::ControllerView().LiveWindows().front()->Serial(), head);

    // The rule has to end in two ways: here through a program without a rule, further down through
    // the desktop coming to the front.
    ToFront("notepad.exe");
    EXPECT_EQ(Live(), 3u);
    EXPECT_EQ(FirstClass(), "TItemFrom");
    ToFront("powerpnt.exe");
    EXPECT_EQ(FirstClass(), "TChainForm");
    DesktopToFront();
    EXPECT_EQ(FirstClass(), "TItemFrom");
    EXPECT_EQ(ReadFile("Config.ini"), configBefore) << "a rule writes nothing";
}

TEST_F(ProgramEffectsTest, ExclusionsAndQuietWinOverARule) {
    // Both programs have a rule for Chain, so zero live windows can come from quiet alone. The
    // exclusion is again spelled differently from the program.
    Start("ProgramEffects=paint.exe:Chain|game.exe:Chain\r\nExclude=Paint.exe\r\n");
    ToFront("paint.exe");
    EXPECT_EQ(Quiet(), QuietReason::Excluded);
    EXPECT_EQ(Live(), 0u);
    // The bounds equal the monitor's. No full-screen option is written in Config.ini, so its
    // default is what makes this quiet.
    ToFront("game.exe", kScreen);
    EXPECT_EQ(Quiet(), QuietReason::FullScreen);
    EXPECT_EQ(Live(), 0u);
    // Out of full screen, the rule plays.
    desktop().MoveWindowInFront(kWindow);
    // The same window stays in front and just its bounds change, so the controller has to decide
    // again on a move and not just when another program comes to the front.
    desktop().DrainQueue();
    EXPECT_EQ(FirstClass(), "TChainForm");
    BatterySaver(true);
    EXPECT_EQ(Quiet(), QuietReason::BatterySaver);
    EXPECT_EQ(Live(), 0u);
    // game.exe is still in front, so its rule's category comes back and not the chosen Ring.
    BatterySaver(false);
    EXPECT_EQ(FirstClass(), "TChainForm");
}

TEST_F(ProgramEffectsTest, ARuleWhoseCategoryIsGoneLeavesTheChosenOnePlaying) {
    // "Stars" was never offered; Spawn goes from the catalogue while running.
    Start("ProgramEffects=old.exe:Stars|spawner.exe:Spawn\r\n");
    // Taken while Ring plays, to show later that its windows were kept and not replaced by three
    // new ones, which the count alone could not tell.
    const std::uint64_t first = testsupport::ControllerView().LiveWindows().front()->Serial();
    ToFront("old.exe");
    ASSERT_EQ(Live(), 3u);
    EXPECT_EQ(testsupport::ControllerView().LiveWindows().front()->Serial(), first) << "nothing started afresh";

    ToFront("spawner.exe");
    EXPECT_EQ(Live(), 0u) << "Spawn waits for the pointer";
    // Zero live windows would look the same if the controller were quiet. This shows that Spawn
    // really was taken up.
    EXPECT_TRUE(testsupport::ControllerView().SpawnOnMove());
    DesktopToFront();
    std::string catalogue = ReadFile("Category.ini");
    // The 16 characters are "[Spawn]" (7), the line end (2) and "State=1" (7). Searching with the
    // section header keeps the State lines of Ring and Chain as they are. State=0 takes Spawn out
    // of the offered categories.
    catalogue.replace(catalogue.find("[Spawn]\r\nState=1"), 16, "[Spawn]\r\nState=0");
    WriteFile("Category.ini", catalogue);
    // The rule played a moment ago, so this passes only if the catalogue as it now stands counts
    // and not what was read the first time.
    ToFront("spawner.exe");
    EXPECT_EQ(Live(), 3u);
    EXPECT_EQ(FirstClass(), "TItemFrom");
}

TEST_F(ProgramEffectsTest, ARuleAddedOrRemovedInTheOptionsTakesEffectAtOnce) {
    Start("");
    // The program is in front before any rule exists, so no later change of window can trigger the
    // rule.
    ToFront("obs64.exe");
    EXPECT_EQ(FirstClass(), "TItemFrom");
    EffectOptions o = app::g_Options;
    o.ProgramEffects = {{"obs64.exe", "Chain"}};
    // Nothing is drained between applying and checking: the new category must be playing when
    // ApplyOptions returns. The same holds for the removal below.
    app::ApplyOptions(o);
    EXPECT_EQ(FirstClass(), "TChainForm");
    o.ProgramEffects.clear();
    app::ApplyOptions(o);
    EXPECT_EQ(FirstClass(), "TItemFrom");
}

TEST_F(ProgramEffectsTest, BatterySaverQuietsTheEffectsUntilItGoesOff) {
    Start("");
    ASSERT_EQ(Live(), 3u);
    BatterySaver(true);
    EXPECT_EQ(Quiet(), QuietReason::BatterySaver);
    EXPECT_EQ(Live(), 0u);
    BatterySaver(false);
    EXPECT_EQ(Quiet(), QuietReason::None);
    EXPECT_EQ(Live(), 3u);

    // Not asked for: battery saver changes nothing.
    EffectOptions o = app::g_Options;
    // Applied while battery saver is off, so the next step shows that turning it on is ignored.
    o.QuietOnBatterySaver = false;
    app::ApplyOptions(o);
    BatterySaver(true);
    EXPECT_EQ(Live(), 3u);
    // Asked for again while it is on: quiet at once.
    o.QuietOnBatterySaver = true;
    // Battery saver does not change here. Applying the options has to look at its present state
    // again, without waiting for the next notice.
    app::ApplyOptions(o);
    EXPECT_EQ(Live(), 0u);
}

TEST_F(ProgramEffectsTest, StartingOnBatterySaverShowsNothingAndOffStaysOff) {
    // Set directly on the desktop before the program exists, so there is no change for it to be
    // told about. It must ask for the state when it starts.
    desktop().batterySaverOn = true;
    Start("");
    EXPECT_EQ(Quiet(), QuietReason::BatterySaver);
    EXPECT_EQ(Live(), 0u);
    // Effects are switched off while already quiet. When battery saver ends, the reason for quiet
    // is gone but the user's switch still holds, so nothing may appear until EnableCursor.
    app::DisableCursor();
    BatterySaver(false);
    EXPECT_EQ(Live(), 0u) << "effects off stay off";
    app::EnableCursor();
    EXPECT_EQ(Live(), 3u);
}

// ---------------------------------------------------------------- the dialog

class ProgramEffectsDialogTest : public ProgramEffectsTest {
protected:
    // Valid while the Options dialog is up, so it is used inside the callback given to
    // OpenFromMenu.
    settings::TOptionsF& Dialog() { return *Main().OptionsF; }

    // The first function opens the dialog from the tray menu and the second runs while it is
    // modal. The callback has to close the dialog itself, with OK or Cancel, as each test here
    // does at its end. A failed ASSERT leaves just the lambda, not the test.
    void OpenFromMenu(const std::function<void()>& whileOpen) {
        RunModal([&] { Choose(Command::Options); },
                 [&] {
                     ASSERT_NE(Main().OptionsF, nullptr);
                     whileOpen();
                 });
    }

    // Selects by caption. A name that is not in the list leaves the earlier selection as it was,
    // without a failure.
    void SelectCategory(const std::string& name) {
        auto& list = Dialog().ListView_RuleCategory;
        for (int i = 0; i < list.Count(); ++i)
            if (list.ItemCaption(i) == name) list.Select(i);
    }
};

TEST_F(ProgramEffectsDialogTest, TheBatterySaverBoxShowsAndStoresTheOption) {
    Start("");
    OpenFromMenu([&] {
        EXPECT_TRUE(Dialog().CheckBox_QuietOnBatterySaver.Checked());
        // The click unticks a box that starts ticked. The option itself is looked at after OK.
        user::Click(Dialog().CheckBox_QuietOnBatterySaver);
        user::Click(Dialog().Button_OK);
    });
    EXPECT_FALSE(app::g_Options.QuietOnBatterySaver);
    EXPECT_EQ(Stored("QuietOnBatterySaver"), "0");
    // Stored answers "(none)" for a key that is not in the file, which differs from a key written
    // with an empty value.
    EXPECT_EQ(Stored("ProgramEffects"), "(none)") << "only what changed is written";
}

TEST_F(ProgramEffectsDialogTest, RulesAreAddedChangedAndRemovedAndEntriesThatAreNoRuleStay) {
    // The middle entry has no colon, so it names no program and category. The dialog does not list
    // it but must carry it through to the stored text.
    Start("ProgramEffects=old.exe:Stars|broken entry|obs64.exe:Ring\r\n");
    // Brought to the front before the dialog opens, because the button for the program in front
    // has to find this one while the dialog is up.
    desktop().BringProgramToFront("POWERPNT.EXE", kWindow);
    OpenFromMenu([&] {
        EXPECT_EQ(Captions(Dialog().ListView_Rules),
                  (std::vector<std::string>{"old.exe: Stars (not in the catalogue)", "obs64.exe: Ring"}));
        // The catalogue's order is Ring, Chain, Spawn, while the list is sorted by name.
        EXPECT_EQ(Captions(Dialog().ListView_RuleCategory), (std::vector<std::string>{"Chain", "Ring", "Spawn"}));

        // The program in front, with a category.
        user::Click(Dialog().Button_RuleFront);
        EXPECT_EQ(Dialog().Edit_RuleProgram.Text(), "POWERPNT.EXE");
        SelectCategory("Chain");
        user::Click(Dialog().Button_RuleAdd);
        // A typed path is cut to its file name; a program with a rule gets the
        // new category in its place.
        Dialog().Edit_RuleProgram.SetText(" D:\\obs\\OBS64.exe ");
        // The typed text comes down to OBS64.exe, which matches the obs64.exe rule without regard
        // to case. That rule keeps its place and its old spelling, and its category goes from Ring
        // to Spawn.
        SelectCategory("Spawn");
        user::Click(Dialog().Button_RuleAdd);
        EXPECT_EQ(Captions(Dialog().ListView_Rules),
                  (std::vector<std::string>{"old.exe: Stars (not in the catalogue)", "obs64.exe: Spawn",
                                            "POWERPNT.EXE: Chain"}));
        // Row 0 is old.exe, whose category is not in the catalogue. Such a rule can still be
        // removed.
        Dialog().ListView_Rules.Select(0);
        user::Click(Dialog().Button_RuleRemove);
        // Typed and not added, it counts as added on OK.
        Dialog().Edit_RuleProgram.SetText("vlc.exe");
        SelectCategory("Ring");
        user::Click(Dialog().Button_OK);
    });
    EXPECT_TRUE(desktop().errorBoxes.empty());
    // The rules come first in the dialog's order. The entry that is no rule moves from second
    // place to the end, with its text unchanged.
    EXPECT_EQ(Stored("ProgramEffects"), "obs64.exe:Spawn|POWERPNT.EXE:Chain|vlc.exe:Ring|broken entry");
    // In memory there are just the rules, without the unread entry.
    EXPECT_EQ(app::g_Options.ProgramEffects,
              (std::vector<storage::ProgramEffect>{{"obs64.exe", "Spawn"}, {"POWERPNT.EXE", "Chain"}, {"vlc.exe", "Ring"}}));
}

TEST_F(ProgramEffectsDialogTest, ARuleWithoutAProgramOrACategoryIsRefusedWithAMessage) {
    Start("");
    OpenFromMenu([&] {
        // A colon separates program from category in the stored list, so a name holding one could
        // not be read back. A question mark cannot be part of a Windows file name, and an empty
        // text names no program.
        for (const char* typed : {"a:b.exe", "what?", ""}) {
            // Cleared in each round, so the count of one belongs to this text alone.
            desktop().errorBoxes.clear();
            Dialog().Edit_RuleProgram.SetText(typed);
            SelectCategory("Chain");
            user::Click(Dialog().Button_RuleAdd);
            EXPECT_EQ(desktop().errorBoxes.size(), 1u) << typed;
            EXPECT_EQ(Dialog().ListView_Rules.Count(), 0) << typed;
        }
        desktop().errorBoxes.clear();
        Dialog().ListView_RuleCategory.Select(platform::kNoItem);
        Dialog().Edit_RuleProgram.SetText("vlc.exe");
        // OK first tries to add the typed program, as if the add button had been clicked. That
        // fails for want of a category, and the failure has to stop OK as a whole.
        user::Click(Dialog().Button_OK);
        ASSERT_EQ(desktop().errorBoxes.size(), 1u) << "no category chosen";
        EXPECT_NE(desktop().errorBoxes.front().second.find("Choose the category"), std::string::npos);
        EXPECT_TRUE(Dialog().Visible()) << "nothing applied, the dialog stays";
        user::Click(Dialog().Button_Cancel);
    });
    EXPECT_TRUE(app::g_Options.ProgramEffects.empty());
    EXPECT_EQ(Stored("ProgramEffects"), "(none)");
}

TEST_F(ProgramEffectsDialogTest, ARuleThatWouldNotFitInTheStoredListIsRefused) {
    // An entry that is no rule takes its room too: 1000 characters.
    Start("ProgramEffects=" + std::string(1000, 'x') + "\r\n");
    OpenFromMenu([&] {
        // Chosen once: the selection outlasts each add, so the loop below types just the program.
        SelectCategory("Chain");
        // Each "program-NNN.exe:Chain" and its bar take 22 characters: 47
        // rules fit beside the entry (2034 characters), the 48th not.
        for (int i = 0; i < 48; ++i) {
            // Counting from 100 keeps the number at three digits, so the entries are equally long:
            // 15 characters of name, 6 for ":Chain" and 1 for the bar make 22. The 48th would
            // bring the total to 1000 + 48 * 22 = 2056.
            Dialog().Edit_RuleProgram.SetText("program-" + std::to_string(100 + i) + ".exe");
            user::Click(Dialog().Button_RuleAdd);
        }
        EXPECT_EQ(Dialog().ListView_Rules.Count(), 47);
        // One box in all, so the 47 rules before it were taken without a message.
        ASSERT_EQ(desktop().errorBoxes.size(), 1u);
        EXPECT_NE(desktop().errorBoxes.front().second.find("program-147.exe:Chain\" does not fit"), std::string::npos)
            << desktop().errorBoxes.front().second;
        EXPECT_EQ(Dialog().Edit_RuleProgram.Text(), "program-147.exe") << "kept for the user to see";
        // A program left in the box counts as added on OK. It would be refused once more and the
        // dialog would stay open, so it is emptied first.
        Dialog().Edit_RuleProgram.SetText("");
        user::Click(Dialog().Button_OK);
    });
    EXPECT_EQ(app::g_Options.ProgramEffects.size(), 47u);
    EXPECT_EQ(app::g_Options.ProgramEffects.front(), (storage::ProgramEffect{"program-100.exe", "Chain"}));
    const std::string stored = Stored("ProgramEffects");
    EXPECT_LE(stored.size(), storage::kProgramListCapacity);
    // Reading the stored text back must give the same rules in the same order, so nothing was cut
    // off at the end of the list.
    EXPECT_EQ(storage::SplitProgramEffects(stored).rules, app::g_Options.ProgramEffects);
    // The long entry also survives whole, although it comes after the rules and takes about half
    // of the room.
    EXPECT_EQ(storage::SplitProgramEffects(stored).unread, (std::vector<std::string>{std::string(1000, 'x')}));
}

}  // namespace
