#include "storage/Options.h"

#include <algorithm>
#include <array>
#include <bit>

#include "engines/AsciiCase.h"

namespace storage {

namespace {

namespace mod = platform::hotkey;

using platform::AsciiUpper;
using platform::SameIgnoringAsciiCase;

// Characters a Windows file name cannot hold; '|' and ':' also separate the
// stored lists.
constexpr std::string_view kNotInFileNames = "<>:\"/\\|?*";

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

struct NamedKey {
    const char* name;
    std::uint32_t key;
};
// KeyOf searches this by name and KeyName by code, so one entry serves both directions. The codes
// are Windows virtual-key codes. Keep the array size equal to the number of entries: a larger size
// would leave null names for the searches to read.
constexpr std::array<NamedKey, 15> kNamedKeys{{
    {"Space", 0x20},  {"Tab", 0x09},    {"Enter", 0x0D},  {"Insert", 0x2D},  {"Delete", 0x2E},
    {"Home", 0x24},   {"End", 0x23},    {"PageUp", 0x21}, {"PageDown", 0x22}, {"Left", 0x25},
    {"Up", 0x26},     {"Right", 0x27},  {"Down", 0x28},   {"Pause", 0x13},   {"Esc", 0x1B},
}};

// Needs a non-empty part, since part[0] is read without a test; ParseHotkey turns empty parts away
// first. Letters and digits are their own key codes once upper-cased, so "z" gives 0x5A.
std::optional<std::uint32_t> KeyOf(std::string_view part) {
    if (part.size() == 1) {
        const char c = AsciiUpper(part[0]);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<std::uint32_t>(c);
        return std::nullopt;
    }
    // No name in kNamedKeys starts with F, so a short part that does is settled here as a function
    // key or nothing. "F12" gives n = 12 and the code 0x70 + 11 = 0x7B.
    if (AsciiUpper(part[0]) == 'F' && part.size() <= 3) {
        int n = 0;
        for (char c : part.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        // The test on part[1] turns away a leading zero, as in "F01", which the range test alone
        // would let through as 1.
        if (part[1] != '0' && n >= 1 && n <= 24) return 0x70u + static_cast<std::uint32_t>(n - 1);
        return std::nullopt;
    }
    for (const NamedKey& k : kNamedKeys)
        if (SameIgnoringAsciiCase(part, k.name)) return k.key;
    return std::nullopt;
}

std::string KeyName(std::uint32_t key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
    if (key >= 0x70 && key <= 0x87) return std::string("F").append(std::to_string(key - 0x70 + 1));
    for (const NamedKey& k : kNamedKeys)
        if (k.key == key) return k.name;
    return "";
}

Hotkey HotkeyOr(std::string_view text, const Hotkey& fallback) { return AcceptedHotkey(text).value_or(fallback); }

// Parsing and formatting again removes differences of case, blanks and order: " alt + z" becomes
// "Alt+Z".
std::string CanonicalHotkey(const std::string& text, const Hotkey& fallback) {
    return FormatHotkey(HotkeyOr(text, fallback));
}

}  // namespace

EffectOptions ReadEffectOptions(const IniFile& config) {
    const EffectOptions defaults;
    EffectOptions o;
    o.QuietFullScreen = config.ReadBool(kOptionsSection, "QuietFullScreen", defaults.QuietFullScreen);
    o.Exclude = SplitProgramList(config.ReadString(kOptionsSection, "Exclude", ""));
    o.HideFromCapture = config.ReadBool(kOptionsSection, "HideFromCapture", defaults.HideFromCapture);
    o.FollowSystemAnimations =
        config.ReadBool(kOptionsSection, "FollowSystemAnimations", defaults.FollowSystemAnimations);
    o.ClickRipple = config.ReadBool(kOptionsSection, "ClickRipple", defaults.ClickRipple);
    o.OneWindow = config.ReadBool(kOptionsSection, "OneWindow", defaults.OneWindow);
    o.ToggleHotkey =
        CanonicalHotkey(config.ReadString(kOptionsSection, "ToggleHotkey", defaults.ToggleHotkey), kDefaultToggleHotkey);
    o.SettingsHotkey = CanonicalHotkey(config.ReadString(kOptionsSection, "SettingsHotkey", defaults.SettingsHotkey),
                                       kDefaultSettingsHotkey);
    o.QuietOnBatterySaver = config.ReadBool(kOptionsSection, "QuietOnBatterySaver", defaults.QuietOnBatterySaver);
    ProgramEffectList rules = SplitProgramEffects(config.ReadString(kOptionsSection, "ProgramEffects", ""));
    o.ProgramEffects = std::move(rules.rules);
    o.UnreadProgramEffects = std::move(rules.unread);
    return o;
}

void WriteEffectOptions(IniFile& config, const EffectOptions& stored, const EffectOptions& changed) {
    const auto flagText = [](bool on) { return std::string(on ? "1" : "0"); };
    std::vector<std::pair<const char*, std::string>> writes;
    const auto text = [&](const char* key, const std::string& before, const std::string& after) {
        if (before != after) writes.emplace_back(key, after);
    };
    const auto flag = [&](const char* key, bool before, bool after) { text(key, flagText(before), flagText(after)); };
    flag("QuietFullScreen", stored.QuietFullScreen, changed.QuietFullScreen);
    text("Exclude", JoinProgramList(stored.Exclude), JoinProgramList(changed.Exclude));
    flag("HideFromCapture", stored.HideFromCapture, changed.HideFromCapture);
    flag("FollowSystemAnimations", stored.FollowSystemAnimations, changed.FollowSystemAnimations);
    flag("ClickRipple", stored.ClickRipple, changed.ClickRipple);
    flag("OneWindow", stored.OneWindow, changed.OneWindow);
    text("ToggleHotkey", stored.ToggleHotkey, changed.ToggleHotkey);
    text("SettingsHotkey", stored.SettingsHotkey, changed.SettingsHotkey);
    flag("QuietOnBatterySaver", stored.QuietOnBatterySaver, changed.QuietOnBatterySaver);
    text("ProgramEffects", ProgramEffectsText(stored), ProgramEffectsText(changed));
    if (writes.empty()) return;

    // What each key held before, for putting it back.
    const std::vector<std::string> present = config.ReadKeyNames(kOptionsSection);
    std::vector<std::pair<const char*, std::optional<std::string>>> written;
    try {
        for (const auto& [key, value] : writes) {
            const bool there = std::any_of(present.begin(), present.end(),
                                           [key = key](const std::string& name) { return SameIgnoringAsciiCase(name, key); });
            std::optional<std::string> before;
            if (there) before = config.ReadString(kOptionsSection, key, "");
            config.WriteString(kOptionsSection, key, value);
            written.emplace_back(key, std::move(before));
        }
    } catch (const IniWriteError&) {
        // Half new would be neither the old options nor the new ones.
        for (auto it = written.rbegin(); it != written.rend(); ++it) {
            try {
                if (it->second)
                    config.WriteString(kOptionsSection, it->first, *it->second);
                else
                    config.DeleteKey(kOptionsSection, it->first);
            } catch (const IniWriteError&) {
                // The refusal already being reported covers this key too.
            }
        }
        throw;
    }
}

std::vector<std::string> SplitProgramList(std::string_view text) {
    std::vector<std::string> names;
    while (true) {
        const std::size_t bar = text.find('|');
        // With no bar left, bar is npos and substr takes the whole rest as the last name.
        const std::string_view name = TrimProgramName(text.substr(0, bar));
        // Starting as true for an empty name lets one flag drop both blanks and repeats. The first
        // spelling wins: "a.exe|A.EXE" keeps "a.exe".
        bool seen = name.empty();
        for (const std::string& n : names) seen = seen || SameProgramName(n, name);
        if (!seen) names.emplace_back(name);
        // The loop must end before the next line: npos + 1 wraps to 0, so nothing would be removed
        // and the last name would be read forever.
        if (bar == std::string_view::npos) break;
        text.remove_prefix(bar + 1);
    }
    return names;
}

std::string JoinProgramList(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) {
        if (!text.empty()) text += '|';
        text += n;
    }
    return text;
}

ProgramEffectList SplitProgramEffects(std::string_view text) {
    ProgramEffectList list;
    while (true) {
        const std::size_t bar = text.find('|');
        const std::string_view entry = Trim(text.substr(0, bar));
        // A program's file name holds no ':', so the first one ends it; the
        // category's name may hold more.
        const std::size_t colon = entry.find(':');
        const std::string_view program = colon == std::string_view::npos ? entry : Trim(entry.substr(0, colon));
        const std::string_view category =
            colon == std::string_view::npos ? std::string_view() : Trim(entry.substr(colon + 1));
        if (entry.empty()) {
            // nothing to keep
        } else if (!IsProgramFileName(program) || category.empty()) {
            list.unread.emplace_back(entry);
        } else {
            bool seen = false;
            for (const ProgramEffect& rule : list.rules) seen = seen || SameProgramName(rule.program, program);
            if (!seen) list.rules.push_back({std::string(program), std::string(category)});
        }
        if (bar == std::string_view::npos) break;
        text.remove_prefix(bar + 1);
    }
    return list;
}

std::string JoinProgramEffects(const std::vector<ProgramEffect>& rules, const std::vector<std::string>& unread) {
    std::string text;
    const auto add = [&text](std::string_view entry) {
        if (!text.empty()) text += '|';
        text += entry;
    };
    for (const ProgramEffect& rule : rules) add(rule.program + ":" + rule.category);
    for (const std::string& entry : unread) add(entry);
    return text;
}

std::string ProgramEffectsText(const EffectOptions& options) {
    return JoinProgramEffects(options.ProgramEffects, options.UnreadProgramEffects);
}

bool IsProgramFileName(std::string_view name) {
    return !name.empty() && name.find_first_of(kNotInFileNames) == std::string_view::npos;
}

bool ProgramListFits(const std::vector<std::string>& names) {
    return JoinProgramList(names).size() <= kProgramListCapacity;
}

std::string ProgramListFullMessage(std::string_view name) {
    return std::string("\"").append(name).append("\" does not fit in the list of excluded programs, which holds ")
        .append(std::to_string(kProgramListCapacity))
        .append(" characters. Remove a program from the list first.");
}

std::string_view TrimProgramName(std::string_view text) { return Trim(text); }

bool SameProgramName(std::string_view a, std::string_view b) { return SameIgnoringAsciiCase(a, b); }

std::string ProgramFileName(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool ProgramIsExcluded(const EffectOptions& options, std::string_view program) {
    const std::string name = ProgramFileName(program);
    // A path that ends in a slash has no file name and so matches no entry.
    if (name.empty()) return false;
    for (const std::string& excluded : options.Exclude)
        if (SameProgramName(excluded, name)) return true;
    return false;
}

const ProgramEffect* ProgramEffectFor(const EffectOptions& options, std::string_view program) {
    const std::string name = ProgramFileName(program);
    if (name.empty()) return nullptr;
    for (const ProgramEffect& rule : options.ProgramEffects)
        if (SameProgramName(rule.program, name)) return &rule;
    return nullptr;
}

Hotkey ToggleHotkeyOf(const EffectOptions& options) { return HotkeyOr(options.ToggleHotkey, kDefaultToggleHotkey); }

Hotkey SettingsHotkeyOf(const EffectOptions& options) {
    return HotkeyOr(options.SettingsHotkey, kDefaultSettingsHotkey);
}

std::optional<Hotkey> ParseHotkey(std::string_view text) {
    Hotkey hotkey;
    bool haveKey = false;
    while (true) {
        const std::size_t plus = text.find('+');
        const std::string_view part = Trim(text.substr(0, plus));
        // Rejects blank text, a trailing plus as in "Ctrl+", and a doubled one as in "Ctrl++A".
        if (part.empty()) return std::nullopt;
        // Stays 0 when the part is not a modifier's name; the part is then tried as a key.
        std::uint32_t modifier = 0;
        if (SameIgnoringAsciiCase(part, "Ctrl") || SameIgnoringAsciiCase(part, "Control")) modifier = mod::kControl;
        else if (SameIgnoringAsciiCase(part, "Alt")) modifier = mod::kAlt;
        else if (SameIgnoringAsciiCase(part, "Shift")) modifier = mod::kShift;
        else if (SameIgnoringAsciiCase(part, "Win")) modifier = mod::kWin;
        if (modifier != 0) {
            // A modifier after the key, or twice, is a typing slip, not a hotkey.
            if (haveKey || (hotkey.modifiers & modifier) != 0) return std::nullopt;
            hotkey.modifiers |= modifier;
        } else {
            const std::optional<std::uint32_t> key = KeyOf(part);
            // An unknown name fails the whole text, and so does a second key, as in "Ctrl+A+B".
            if (!key || haveKey) return std::nullopt;
            hotkey.virtualKey = *key;
            haveKey = true;
        }
        if (plus == std::string_view::npos) break;
        text.remove_prefix(plus + 1);
    }
    // Catches a key on its own, such as "F5", which has passed every test in the loop.
    if (hotkey.modifiers == 0) return std::nullopt;
    return hotkey;
}

std::optional<Hotkey> AcceptedHotkey(std::string_view text) {
    const std::optional<Hotkey> hotkey = ParseHotkey(text);
    if (!hotkey || (hotkey->virtualKey == 0 && std::popcount(hotkey->modifiers) < 2)) return std::nullopt;
    return hotkey;
}

bool HotkeysAreEqual(const EffectOptions& options) { return ToggleHotkeyOf(options) == SettingsHotkeyOf(options); }

// The order of the tests fixes the order of the text, whatever order was typed: "shift+ctrl+a"
// comes back as "Ctrl+Shift+A". Equal hotkeys therefore give equal text, which WriteEffectOptions
// relies on when it compares strings.
std::string FormatHotkey(const Hotkey& hotkey) {
    std::string text;
    const auto add = [&text](const std::string& part) {
        if (part.empty()) return;
        if (!text.empty()) text += '+';
        text += part;
    };
    if (hotkey.modifiers & mod::kControl) add("Ctrl");
    if (hotkey.modifiers & mod::kAlt) add("Alt");
    if (hotkey.modifiers & mod::kShift) add("Shift");
    if (hotkey.modifiers & mod::kWin) add("Win");
    if (hotkey.virtualKey != 0) add(KeyName(hotkey.virtualKey));
    return text;
}

}  // namespace storage
