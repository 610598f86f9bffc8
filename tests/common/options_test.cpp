// The [Options] section of Config.ini and the texts it holds: defaults for a
// file without it, only changed keys written, the program list and the
// hotkey texts; and ApplyOptions adopting nothing when the write is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Global.h"
#include "storage/IniFile.h"
#include "storage/Options.h"
#include "tests/support/TempFolder.h"

namespace {

using storage::EffectOptions;
using storage::Hotkey;
using storage::IniFile;
namespace mod = platform::hotkey;

TEST(EffectOptionsFile, AFileWithoutTheSectionReadsAsTheDefaults) {
    testsupport::TempFolder folder;
    const std::string path = folder.Write("Config.ini", "[General]\nAutoStartup=0\n[Stars]\nRandomColor=0\n");
    const EffectOptions o = storage::ReadEffectOptions(IniFile(path));
    EXPECT_EQ(o, EffectOptions{});
    EXPECT_TRUE(o.QuietFullScreen);
    EXPECT_TRUE(o.Exclude.empty());
    EXPECT_FALSE(o.HideFromCapture || o.FollowSystemAnimations || o.ClickRipple || o.OneWindow);
    EXPECT_EQ(o.ToggleHotkey, "Ctrl+Alt");
    EXPECT_EQ(o.SettingsHotkey, "Alt+Z");
    EXPECT_EQ(storage::ReadEffectOptions(IniFile(folder.Path("missing.ini"))), EffectOptions{});
}

TEST(EffectOptionsFile, ReadsEveryKey) {
    testsupport::TempFolder folder;
    const std::string path = folder.Write("Config.ini",
                                          "[options]\nquietfullscreen=0\nExclude= mspaint.exe | Game.EXE||mspaint.EXE\n"
                                          "HideFromCapture=1\nFollowSystemAnimations=$1\nClickRipple=2\nOneWindow=1\n"
                                          "ToggleHotkey= shift + ctrl + f12\nSettingsHotkey=Alt+Y\n");
    const EffectOptions o = storage::ReadEffectOptions(IniFile(path));
    EXPECT_FALSE(o.QuietFullScreen);
    EXPECT_EQ(o.Exclude, (std::vector<std::string>{"mspaint.exe", "Game.EXE"}));
    EXPECT_TRUE(o.HideFromCapture);
    EXPECT_TRUE(o.FollowSystemAnimations);
    EXPECT_TRUE(o.ClickRipple);
    EXPECT_TRUE(o.OneWindow);
    EXPECT_EQ(o.ToggleHotkey, "Ctrl+Shift+F12");  // canonical spelling
    EXPECT_EQ(o.SettingsHotkey, "Alt+Y");
}

TEST(EffectOptionsFile, UnreadableValuesFallBackToTheirDefaults) {
    testsupport::TempFolder folder;
    const std::string path = folder.Write(
        "Config.ini", "[Options]\nQuietFullScreen=yes\nClickRipple=\nToggleHotkey=Z\nSettingsHotkey=Alt+Alt+Q\n");
    EXPECT_EQ(storage::ReadEffectOptions(IniFile(path)), EffectOptions{});
    // A lone modifier, which the dialog refuses too: it would fire on every press.
    const std::string lone = folder.Write("Lone.ini", "[Options]\nToggleHotkey=Shift\nSettingsHotkey= win \n");
    EXPECT_EQ(storage::ReadEffectOptions(IniFile(lone)), EffectOptions{});
}

TEST(EffectOptionsFile, WritesOnlyTheKeysThatChanged) {
    testsupport::TempFolder folder;
    const std::string before = "[General]\nAutoStartup=1\n";
    const std::string path = folder.Write("Config.ini", before);
    IniFile ini(path);
    const EffectOptions stored = storage::ReadEffectOptions(ini);

    storage::WriteEffectOptions(ini, stored, stored);
    EXPECT_EQ(folder.Read("Config.ini"), before) << "nothing changed, nothing written";

    EffectOptions changed = stored;
    changed.ClickRipple = true;
    changed.OneWindow = true;
    changed.Exclude = {"mspaint.exe", "vlc.exe"};
    storage::WriteEffectOptions(ini, stored, changed);
    const std::string text = folder.Read("Config.ini");
    EXPECT_NE(text.find("[Options]"), std::string::npos) << text;
    EXPECT_NE(text.find("Exclude=mspaint.exe|vlc.exe"), std::string::npos) << text;
    EXPECT_NE(text.find("ClickRipple=1"), std::string::npos) << text;
    EXPECT_NE(text.find("OneWindow=1"), std::string::npos) << text;
    for (const char* untouched : {"QuietFullScreen", "HideFromCapture", "FollowSystemAnimations", "Hotkey"})
        EXPECT_EQ(text.find(untouched), std::string::npos) << untouched << " written:\n" << text;
    EXPECT_EQ(storage::ReadEffectOptions(ini), changed);

    // Set back to a default: the key now holds the default, not a stale value.
    EffectOptions back = changed;
    back.ClickRipple = false;
    back.OneWindow = false;
    back.Exclude.clear();
    storage::WriteEffectOptions(ini, changed, back);
    EXPECT_EQ(storage::ReadEffectOptions(ini), EffectOptions{});
}

TEST(EffectOptionsFile, ApplyOptionsAdoptsNothingWhenTheWriteIsRefused) {
    // Clears what an earlier test may have left, since g_Options is compared with the defaults
    // below.
    app::ResetGlobalForTests();
    testsupport::TempFolder folder;
    const std::string path = folder.Path("Config.ini");
    // A directory at the file's path makes the write fail.
    std::filesystem::create_directories(std::filesystem::path(path) / "blocked");
    IniFile ini(path);
    // The global borrows a local object here, so it must not be used once this test has returned.
    app::ini_Config = &ini;
    EffectOptions changed;
    changed.ClickRipple = true;
    EXPECT_THROW(app::ApplyOptions(changed), storage::IniWriteError);
    EXPECT_EQ(app::g_Options, EffectOptions{});
    // EXPECT checks do not leave the test, so this reset also runs after one of them has failed.
    app::ResetGlobalForTests();
}

TEST(EffectOptionsPrograms, ListSplitsTrimsAndDropsRepeats) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    // Repeats are found without regard to case and the first spelling wins:
    // "A.EXE|a.exe|b.exe|B.Exe" gives A.EXE and b.exe.
    const Case cases[] = {
        {"", {}},
        {"|| |", {}},
        {"a.exe", {"a.exe"}},
        {" a.exe |b.exe", {"a.exe", "b.exe"}},
        {"A.EXE|a.exe|b.exe|B.Exe", {"A.EXE", "b.exe"}},
        {"my game.exe", {"my game.exe"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(storage::SplitProgramList(c.text), c.names) << '"' << c.text << '"';
        // Joining and splitting again must return the same names, or a list would change each time
        // it is saved and read.
        EXPECT_EQ(storage::SplitProgramList(storage::JoinProgramList(c.names)), c.names) << '"' << c.text << '"';
    }
}

TEST(EffectOptionsPrograms, ExclusionMatchesTheFileNameWithoutRegardToCase) {
    EffectOptions o;
    o.Exclude = {"mspaint.exe", "Game.EXE"};
    struct Case {
        const char* program;
        bool excluded;
    };
    // What follows the last slash of either kind is compared as a whole, so xmspaint.exe does not
    // match and the extension is required. A path that ends in a slash leaves no name and is not
    // excluded.
    const Case cases[] = {
        {"mspaint.exe", true},       {"MSPAINT.EXE", true},     {"C:\\Windows\\System32\\mspaint.exe", true},
        {"c:/games/game.exe", true}, {"mspaint", false},        {"xmspaint.exe", false},
        {"", false},                 {"C:\\Tools\\", false},    {"explorer.exe", false},
    };
    for (const Case& c : cases) EXPECT_EQ(storage::ProgramIsExcluded(o, c.program), c.excluded) << c.program;
    EXPECT_FALSE(storage::ProgramIsExcluded(EffectOptions{}, "mspaint.exe"));
}

TEST(EffectOptionsHotkeys, TextsParseToModifiersAndKey) {
    struct Case {
        const char* text;
        std::uint32_t modifiers;
        std::uint32_t key;
        const char* canonical;
    };
    // Key 0 marks a combination of modifiers alone, as in Ctrl+Alt. Letters and digits carry their
    // upper-case ASCII code, and function keys count up from F1 at 0x70, so F24 is 0x70 + 23 =
    // 0x87. The canonical text puts the modifiers in the order Ctrl, Alt, Shift, Win, whatever
    // order was typed.
    const Case cases[] = {
        {"Ctrl+Alt", mod::kControl | mod::kAlt, 0, "Ctrl+Alt"},
        {"Alt+Z", mod::kAlt, 0x5A, "Alt+Z"},
        {"alt + z", mod::kAlt, 0x5A, "Alt+Z"},
        {"Control+Shift+7", mod::kControl | mod::kShift, 0x37, "Ctrl+Shift+7"},
        {"Win+Alt+Ctrl+Shift+F24", mod::kWin | mod::kAlt | mod::kControl | mod::kShift, 0x87, "Ctrl+Alt+Shift+Win+F24"},
        {"Ctrl+F1", mod::kControl, 0x70, "Ctrl+F1"},
        {"Shift+pagedown", mod::kShift, 0x22, "Shift+PageDown"},
        {"Ctrl+Space", mod::kControl, 0x20, "Ctrl+Space"},
    };
    for (const Case& c : cases) {
        const auto parsed = storage::ParseHotkey(c.text);
        // ASSERT leaves the test here, because the lines below dereference the result.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, (Hotkey{c.modifiers, c.key})) << c.text;
        EXPECT_EQ(storage::FormatHotkey(*parsed), c.canonical) << c.text;
        EXPECT_EQ(storage::ParseHotkey(storage::FormatHotkey(*parsed)), parsed) << c.text;
    }
}

TEST(EffectOptionsHotkeys, TextsThatAreNoHotkeyAreRefused) {
    // A key needs a modifier before it and must come last, with no empty part and no modifier
    // named twice. F keys run from 1 to 24 without a leading zero, so F0, F25 and F01 are refused.
    for (const char* text : {"", "Z", "F5", "Ctrl+", "+Z", "Ctrl++Z", "Ctrl+Ctrl+Z", "Alt+Z+Ctrl", "Alt+Z+X",
                             "Alt+F0", "Alt+F25", "Alt+F01", "Alt+Foo", "Alt+ZZ", "Alt+é", "Meta+Z", "Alt+-"})
        EXPECT_FALSE(storage::ParseHotkey(text).has_value()) << '"' << text << '"';
}

// ---------------------------------------------------------------- battery saver, programs' own effects

TEST(EffectOptionsFile, BatterySaverAndProgramEffectsReadFromTheirOwnKeys) {
    testsupport::TempFolder folder;
    EXPECT_TRUE(EffectOptions{}.QuietOnBatterySaver) << "on by default";
    EXPECT_TRUE(EffectOptions{}.ProgramEffects.empty());
    const std::string path = folder.Write(
        "Config.ini", "[Options]\nQuietOnBatterySaver=0\nProgramEffects= POWERPNT.EXE : Laser Dot |obs64.exe:Ring\n");
    const EffectOptions o = storage::ReadEffectOptions(IniFile(path));
    EXPECT_FALSE(o.QuietOnBatterySaver);
    EXPECT_EQ(o.ProgramEffects, (std::vector<storage::ProgramEffect>{{"POWERPNT.EXE", "Laser Dot"}, {"obs64.exe", "Ring"}}));
    EXPECT_TRUE(o.UnreadProgramEffects.empty());
}

TEST(EffectOptionsPrograms, RuleListSkipsWhatIsNoRuleAndKeepsItForTheNextSave) {
    using storage::ProgramEffect;
    struct Case {
        const char* text;
        std::vector<ProgramEffect> rules;
        std::vector<std::string> unread;
        const char* joined;  // what storing the list again writes
    };
    const Case cases[] = {
        {"", {}, {}, ""},
        {"| |", {}, {}, ""},
        {"a.exe:Ring", {{"a.exe", "Ring"}}, {}, "a.exe:Ring"},
        {" a.exe : Two Words |b.exe:Ring", {{"a.exe", "Two Words"}, {"b.exe", "Ring"}}, {}, "a.exe:Two Words|b.exe:Ring"},
        // The first ':' ends the program; the category keeps the rest.
        {"a.exe:Time: 12", {{"a.exe", "Time: 12"}}, {}, "a.exe:Time: 12"},
        // A program named again keeps its first rule.
        {"A.EXE:Ring|a.exe:Stars", {{"A.EXE", "Ring"}}, {}, "A.EXE:Ring"},
        // No ':', no program, no category, or a path: no rule, kept as written.
        {"a.exe|:Ring|b.exe:|c.exe:Ring|C\\d.exe:Ring",
         {{"c.exe", "Ring"}},
         {"a.exe", ":Ring", "b.exe:", "C\\d.exe:Ring"},
         "c.exe:Ring|a.exe|:Ring|b.exe:|C\\d.exe:Ring"},
    };
    for (const Case& c : cases) {
        const storage::ProgramEffectList list = storage::SplitProgramEffects(c.text);
        EXPECT_EQ(list.rules, c.rules) << '"' << c.text << '"';
        EXPECT_EQ(list.unread, c.unread) << '"' << c.text << '"';
        EXPECT_EQ(storage::JoinProgramEffects(list.rules, list.unread), c.joined) << '"' << c.text << '"';
    }
}

TEST(EffectOptionsFile, ChangingTheRulesKeepsTheEntriesThatAreNoRule) {
    testsupport::TempFolder folder;
    const std::string path = folder.Write("Config.ini", "[Options]\nProgramEffects=a.exe:Ring|broken|b.exe:Stars\n");
    IniFile ini(path);
    const EffectOptions stored = storage::ReadEffectOptions(ini);
    EXPECT_EQ(stored.UnreadProgramEffects, (std::vector<std::string>{"broken"}));

    EffectOptions changed = stored;
    changed.ProgramEffects.erase(changed.ProgramEffects.begin());
    changed.QuietOnBatterySaver = false;
    storage::WriteEffectOptions(ini, stored, changed);
    const std::string text = folder.Read("Config.ini");
    EXPECT_NE(text.find("ProgramEffects=b.exe:Stars|broken"), std::string::npos) << text;
    EXPECT_NE(text.find("QuietOnBatterySaver=0"), std::string::npos) << text;
    EXPECT_EQ(storage::ReadEffectOptions(ini), changed);
}

TEST(EffectOptionsPrograms, ARuleMatchesTheFileNameWithoutRegardToCase) {
    EffectOptions o;
    o.ProgramEffects = {{"POWERPNT.EXE", "Laser"}, {"obs64.exe", "Ring"}};
    struct Case {
        const char* program;
        const char* category;  // nullptr: no rule
    };
    const Case cases[] = {
        {"powerpnt.exe", "Laser"}, {"C:\\Office\\POWERPNT.EXE", "Laser"}, {"OBS64.exe", "Ring"},
        {"obs64", nullptr},        {"", nullptr},                          {"notepad.exe", nullptr},
    };
    for (const Case& c : cases) {
        const storage::ProgramEffect* rule = storage::ProgramEffectFor(o, c.program);
        EXPECT_EQ(rule ? rule->category : "(none)", c.category ? c.category : "(none)") << c.program;
    }
}

}  // namespace
