// The effect options beyond the category settings: quiet in full screen,
// excluded programs, hiding the effects from screen capture, following the
// system's animation setting, click ripples, the two hotkeys, quiet on
// battery saver and the categories shown while given programs are in front. They live in
// Config.ini, section [Options]; a file without that section reads as the
// defaults below, which give the program's classic behaviour (except quiet in
// full screen, which is on). No other section or key is touched here.
//
// How the rest of the program uses this (all on the UI thread):
//   - app::g_Options (unit Global) is the program-wide copy. The settings
//     window reads it from Config.ini when it is created, before the hotkeys
//     are registered and before the controller exists.
//   - An Options dialog edits a copy and, on Apply or OK, calls
//     app::ApplyOptions(edited): it writes to Config.ini only the keys whose
//     value differs from app::g_Options (a refused write throws
//     storage::IniWriteError, as Apply does, and nothing is adopted), makes
//     the copy the program's, and has the controller take the effect options
//     at once (quiet state, capture flag of every live window, ripples).
//     Hotkeys are the caller's: register them again after ApplyOptions.
//   - ParseHotkey / FormatHotkey turn "Ctrl+Alt" or "Alt+Z" into modifier
//     bits (platform/HotkeyModifiers.h) and a virtual key and back; key 0
//     means modifiers alone (as the toggle hotkey Ctrl+Alt is). A hotkey
//     text that is not accepted (AcceptedHotkey, the dialog's rule) reads as
//     the default hotkey, which exists once, as a Hotkey below; its text is
//     FormatHotkey's.
//   - ProgramIsExcluded(options, "MSPAINT.EXE") compares file names without
//     regard to ASCII case; a path in front of the name is ignored.
//     ProgramEffectFor finds a program's rule the same way.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HotkeyModifiers.h"
#include "storage/IniFile.h"

namespace storage {

inline constexpr const char* kOptionsSection = "Options";

struct Hotkey {
    std::uint32_t modifiers = 0;  // platform::hotkey bits
    std::uint32_t virtualKey = 0;  // 0: the modifiers alone
    bool operator==(const Hotkey&) const = default;
};

inline constexpr Hotkey kDefaultToggleHotkey{platform::hotkey::kControl | platform::hotkey::kAlt, 0};
inline constexpr Hotkey kDefaultSettingsHotkey{platform::hotkey::kAlt, 'Z'};

// Parts joined by '+', without regard to case or blanks around them:
// modifiers Ctrl (or Control), Alt, Shift, Win, then at most one key: A-Z,
// 0-9, F1-F24, Space, Tab, Enter, Esc, Insert, Delete, Home, End, PageUp,
// PageDown, Left, Right, Up, Down, Pause. At least one modifier is needed
// (a bare key would take that key from every program); each part once.
std::optional<Hotkey> ParseHotkey(std::string_view text);
// A hotkey the program takes, from the dialog or from the file: one that
// parses and is not a lone modifier, which would fire on every press of
// Ctrl, Alt, Shift or Win.
std::optional<Hotkey> AcceptedHotkey(std::string_view text);
// Canonical text: Ctrl+Alt+Shift+Win+Key, modifiers in that order.
std::string FormatHotkey(const Hotkey& hotkey);

// "While `program` is in front, show `category`."
struct ProgramEffect {
    std::string program;   // a program's file name, any case
    std::string category;  // a category's name, as the catalogue spells it
    bool operator==(const ProgramEffect&) const = default;
};

struct EffectOptions {
    bool QuietFullScreen = true;
    std::vector<std::string> Exclude;  // program file names, in the user's order
    bool HideFromCapture = false;
    bool FollowSystemAnimations = false;
    bool ClickRipple = false;
    // Every effect drawn in one overlay window per monitor instead of one
    // window per image.
    bool OneWindow = false;
    std::string ToggleHotkey = FormatHotkey(kDefaultToggleHotkey);
    std::string SettingsHotkey = FormatHotkey(kDefaultSettingsHotkey);
    bool QuietOnBatterySaver = true;
    // One rule per program, in the user's order.
    std::vector<ProgramEffect> ProgramEffects;
    // Entries of the stored rule list that are no rule (no program or no
    // category), kept as they were written: the program skips them, and
    // storing the list again keeps them behind the rules.
    std::vector<std::string> UnreadProgramEffects;

    bool operator==(const EffectOptions&) const = default;
};

// Missing keys give the defaults; a hotkey text that is not accepted
// (AcceptedHotkey) gives the default hotkey, and an accepted one is kept in
// its canonical spelling.
EffectOptions ReadEffectOptions(const IniFile& config);

// Writes, in the struct's order, only the keys whose value in `changed`
// differs from `stored` (what was read). Booleans as "0"/"1", the list
// joined by '|'. All or nothing: on a refused write the keys already
// written get their old values back (or go again, where they were missing)
// and IniWriteError is thrown.
void WriteEffectOptions(IniFile& config, const EffectOptions& stored, const EffectOptions& changed);

// "a.exe| B.EXE ||c.exe" -> {"a.exe", "B.EXE", "c.exe"}: blanks around a
// name dropped, empty names dropped, a repeated name (any case) kept once.
std::vector<std::string> SplitProgramList(std::string_view text);
std::string JoinProgramList(const std::vector<std::string>& names);
// A profile value holds at most this many characters; a longer list would
// be read back cut, halving a name. The list stays within it.
inline constexpr std::size_t kProgramListCapacity = 2047;
bool ProgramListFits(const std::vector<std::string>& names);
// What the user is told when `name` would not fit in the list.
std::string ProgramListFullMessage(std::string_view name);

// A program name as typed, without the blanks (spaces, tabs) around it.
std::string_view TrimProgramName(std::string_view text);
// Program file names are the same without regard to ASCII case.
bool SameProgramName(std::string_view a, std::string_view b);

// "a.exe:Ring|b.exe : Stars" -> the rules, and the entries that are none.
// An entry is the program's file name, ':', the category's name, blanks
// around either dropped; empty entries are dropped, and a program named a
// second time (any case) keeps its first rule.
struct ProgramEffectList {
    std::vector<ProgramEffect> rules;
    std::vector<std::string> unread;
};
ProgramEffectList SplitProgramEffects(std::string_view text);
// The rules, then the unread entries, joined by '|'.
std::string JoinProgramEffects(const std::vector<ProgramEffect>& rules, const std::vector<std::string>& unread);
// The stored text of the options' rules (the key's value).
std::string ProgramEffectsText(const EffectOptions& options);
// Whether `name` can be stored as a program of the lists: a file name
// without the characters Windows refuses in one (':' and '|' among them).
bool IsProgramFileName(std::string_view name);

// The file name part of a path ("C:\Tools\a.exe" -> "a.exe").
std::string ProgramFileName(std::string_view path);
bool ProgramIsExcluded(const EffectOptions& options, std::string_view program);
// The rule for the program (a path in front of its name is ignored), or null.
const ProgramEffect* ProgramEffectFor(const EffectOptions& options, std::string_view program);

// The options' hotkeys as the system takes them; a text that does not parse
// gives the default hotkey.
Hotkey ToggleHotkeyOf(const EffectOptions& options);
Hotkey SettingsHotkeyOf(const EffectOptions& options);
// Both hotkeys are the same combination (a file can say so; the dialog
// refuses it): the settings hotkey is then not registered.
bool HotkeysAreEqual(const EffectOptions& options);

}  // namespace storage
