/*
 * Turns the command words into an Options value in two passes. ParseOptions looks each word up in
 * the flag table and calls the matching setter, which checks its own value and stores it, while
 * the names met are collected in a set. CheckCombination then tests the rules between flags, which
 * need the whole line. Defaults that depend on other flags are filled in last. A refusal at any
 * step is a UsageError, so the caller gets a complete Options or none.
 */
#include "tools/preview/Options.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string_view>

#include "tools/preview/PointerScript.h"

namespace preview {
namespace {

using Setter = void (*)(Options&, const std::string& flag, const std::string& value);

// One row of the flag table. `takesValue` decides whether ParseOptions consumes a value; for a row
// without one, the setter receives an empty string.
struct FlagRule {
    std::string_view name;
    bool takesValue;
    Setter apply;
};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Decimal digits only, no sign, at most `max`.
std::optional<std::uint64_t> ParseWhole(std::string_view text, std::uint64_t max) {
    // The explicit empty test is needed because all_of over nothing is true.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 64 bits comes back as an error from from_chars, so it is refused like
    // one above `max` and never wraps to a small value.
    if (error != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
    return value;
}

// `what` completes the message: --fps 0 gives "--fps: '0' is not a frame rate (1 to 50)".
// Malformed values and values out of range share this text.
std::uint64_t WholeOrThrow(const std::string& flag, const std::string& value, std::uint64_t min,
                           std::uint64_t max, const std::string& what) {
    const auto number = ParseWhole(value, max);
    if (!number || *number < min)
        throw UsageError(flag + ": " + Quoted(value) + " is not " + what + " (" + std::to_string(min) + " to " +
                         std::to_string(max) + ")");
    return *number;
}

// Tests the form alone, without a limit, so that PairOrThrow can tell a badly shaped value from
// one that is merely too large.
bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Two whole numbers around one separator, e.g. "1024x768" or "10,20", each
// from `min` to `max`. A value of the right form with a number out of range
// is refused as out of range, with the range.
std::pair<std::uint64_t, std::uint64_t> PairOrThrow(const std::string& flag, const std::string& value,
                                                    std::string_view separators, std::uint64_t min,
                                                    std::uint64_t max, const std::string& shape,
                                                    const std::string& each) {
    // Cuts at the first separator. A second one lands in the right half and fails the digit test,
    // so 1x2x3 is refused as malformed.
    const std::size_t cut = value.find_first_of(separators);
    if (cut == std::string::npos || !AllDigits(value.substr(0, cut)) || !AllDigits(value.substr(cut + 1)))
        throw UsageError(flag + ": " + Quoted(value) + " is not of the form " + shape);
    // Both halves are known to be digits, so a missing number can only mean one above `max`:
    // 5000x768 yields no first number and is reported as out of range.
    const auto first = ParseWhole(value.substr(0, cut), max);
    const auto second = ParseWhole(value.substr(cut + 1), max);
    if (!first || !second || *first < min || *second < min)
        throw UsageError(flag + ": " + Quoted(value) + " is out of range: " + each + " from " + std::to_string(min) + " to " +
                         std::to_string(max));
    return {*first, *second};
}

void SetDir(Options& o, const std::string&, const std::string& v) { o.programDir = v; }
void SetPointer(Options& o, const std::string&, const std::string& v) { o.pointerScript = v; }
void SetTrace(Options& o, const std::string&, const std::string& v) { o.traceFile = v; }
void SetGif(Options& o, const std::string&, const std::string& v) { o.gifFile = v; }
void SetPng(Options& o, const std::string&, const std::string& v) { o.pngFile = v; }
void SetOut(Options& o, const std::string&, const std::string& v) { o.galleryOut = v; }
void SetNoHook(Options& o, const std::string&, const std::string&) { o.hookMissing = true; }
void SetHelp(Options& o, const std::string&, const std::string&) { o.mode = Mode::Help; }

// The pack folder shares programDir with --dir, and CheckCombination refuses the two together.
// Help wins in either order: SetHelp overwrites the mode, and this setter leaves Help in place.
void SetGallery(Options& o, const std::string&, const std::string& v) {
    o.programDir = v;
    if (o.mode != Mode::Help) o.mode = Mode::Gallery;
}

void SetMs(Options& o, const std::string& flag, const std::string& v) {
    o.durationMs = WholeOrThrow(flag, v, 0, kMaxDurationMs, "a whole number of milliseconds");
}

void SetFps(Options& o, const std::string& flag, const std::string& v) {
    o.fps = static_cast<int>(WholeOrThrow(flag, v, 1, kMaxFps, "a frame rate"));
}

void SetPath(Options& o, const std::string& flag, const std::string& v) {
    if (!IsBuiltInPath(v))
        throw UsageError(flag + ": unknown path " + Quoted(v) + " (known: " + BuiltInPathList() + ")");
    o.pathName = v;
}

void SetScreen(Options& o, const std::string& flag, const std::string& v) {
    // Sides start at 1 because later code clamps coordinates to the range 0 to side - 1, which
    // would be invalid for an empty screen.
    const auto [w, h] = PairOrThrow(flag, v, "xX", 1, kMaxScreenSide, "WIDTHxHEIGHT, e.g. 1024x768", "each side");
    o.screen = {static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
}

// Only the largest possible screen bounds the point here, because --screen may still follow.
// CheckCombination compares it with the actual screen.
void SetStart(Options& o, const std::string& flag, const std::string& v) {
    const auto [x, y] = PairOrThrow(flag, v, ",", 0, kMaxScreenSide - 1, "X,Y, e.g. 512,384", "each coordinate");
    o.start = platform::Point{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

// Names are matched whole, so an abbreviation is an unknown option. --help and -h are separate
// rows and may therefore appear together without counting as a repeat.
constexpr FlagRule kFlags[] = {
    {"--dir", true, SetDir},         {"--ms", true, SetMs},          {"--pointer", true, SetPointer},
    {"--path", true, SetPath},       {"--screen", true, SetScreen},  {"--start", true, SetStart},
    {"--no-hook", false, SetNoHook}, {"--trace", true, SetTrace},    {"--gif", true, SetGif},
    {"--png", true, SetPng},         {"--fps", true, SetFps},        {"--gallery", true, SetGallery},
    {"--out", true, SetOut},         {"--help", false, SetHelp},     {"-h", false, SetHelp},
};

const FlagRule* FindFlag(std::string_view name) {
    for (const FlagRule& rule : kFlags)
        if (rule.name == name) return &rule;
    return nullptr;
}

// The rules between flags, checked once all of them are read.
void CheckCombination(const Options& o, const std::set<std::string>& seen) {
    // Help skips these rules, so it works on an otherwise incomplete line. The setters have
    // already checked the single values by now.
    if (o.mode == Mode::Help) return;
    if (seen.count("--pointer") && seen.count("--path"))
        throw UsageError("--pointer and --path cannot be used together");
    if (o.mode == Mode::Gallery) {
        for (const char* flag : {"--dir", "--pointer", "--start", "--trace", "--gif", "--png", "--no-hook"})
            if (seen.count(flag)) throw UsageError(std::string(flag) + " cannot be used with --gallery");
        if (o.galleryOut.empty()) throw UsageError("--gallery needs --out FOLDER for the pictures and index.html");
        // programDir needs no test on this branch: --gallery has set it, and an empty value was
        // refused while reading.
        return;
    }
    if (seen.count("--out")) throw UsageError("--out is only used with --gallery");
    if (o.programDir.empty()) throw UsageError("--dir is required: the folder holding Category.ini and Cursor/");
    // Coordinates count from 0, so x equal to the width is already outside: on 1024x768 the last
    // point is 1023,767.
    if (o.start && (o.start->x >= o.screen.width || o.start->y >= o.screen.height))
        throw UsageError("--start: " + std::to_string(o.start->x) + "," + std::to_string(o.start->y) +
                         " lies outside the " + std::to_string(o.screen.width) + "x" +
                         std::to_string(o.screen.height) + " screen");
}

// Covers both `--gif=` and an empty quoted word. An empty string in Options means "not given", so
// an accepted empty value would silently disappear.
void CheckEmptyValue(const std::string& flag, const std::string& value) {
    if (value.empty()) throw UsageError(flag + " needs a value");
}

}  // namespace

// Computed on demand, so it follows the final screen size, including the gallery default set at
// the end of parsing. 1024x768 gives 512,384.
platform::Point Options::StartPoint() const {
    return start.value_or(platform::Point{screen.width / 2, screen.height / 2});
}

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const std::size_t equals = word.find('=');
        // Only words starting with -- are split, and at the first equals sign, so --gif=a=b.gif
        // keeps a=b.gif as its value.
        const bool inlineValue = word.rfind("--", 0) == 0 && equals != std::string::npos;
        const std::string name = inlineValue ? word.substr(0, equals) : word;
        const FlagRule* rule = FindFlag(name);
        if (!rule) {
            if (word.rfind("-", 0) == 0) throw UsageError("unknown option " + Quoted(name) + " (see --help)");
            throw UsageError("unexpected argument " + Quoted(word) + " (see --help)");
        }
        if (!seen.insert(std::string(rule->name)).second) throw UsageError(name + " is given twice");
        std::string value;
        if (inlineValue) {
            if (!rule->takesValue) throw UsageError(name + " takes no value");
            value = word.substr(equals + 1);
            CheckEmptyValue(name, value);
        } else if (rule->takesValue) {
            // A next word starting with -- is taken for a flag, so a forgotten value does not
            // swallow it. A value that really starts that way needs the form with an equals sign.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) throw UsageError(name + " needs a value");
            value = args[++i];
            CheckEmptyValue(name, value);
        }
        rule->apply(options, name, value);
    }
    CheckCombination(options, seen);
    // With --pointer given, pathName stays empty, so at most one of the two names is set.
    if (options.pointerScript.empty() && options.pathName.empty()) options.pathName = kDefaultPathName;
    // Asks `seen` rather than comparing sizes, so an explicit --screen 1024x768 is kept for a
    // gallery.
    if (options.mode == Mode::Gallery && !seen.count("--screen")) options.screen = kDefaultGalleryScreen;
    return options;
}

// The path names come from the path table and follow it by themselves. The default and limit
// figures are plain text and must be changed together with their constants.
std::string UsageText() {
    return "usage: nuxo-preview --dir DIR [--ms N] [--pointer FILE | --path NAME] [--screen WxH]\n"
           "                    [--start X,Y] [--no-hook] [--trace FILE] [--gif FILE] [--png FILE] [--fps N]\n"
           "       nuxo-preview --gallery DIR --out FOLDER [--ms N] [--path NAME] [--screen WxH] [--fps N]\n"
           "\n"
           "Runs Nuxo Cursor on a simulated desktop with the program folder DIR (Category.ini,\n"
           "Config.ini, Cursor/) while the pointer follows a path, and writes what happened.\n"
           "DIR itself is never changed.\n"
           "\n"
           "  --dir DIR       the program's folder\n"
           "  --ms N          virtual milliseconds to run (default 3000)\n"
           "  --pointer FILE  pointer script: one 't,x,y' line per move, in time order;\n"
           "                  blank lines and lines starting with '#' are skipped\n"
           "  --path NAME     a built-in path, one move every 10 ms (default figure8): " +
           BuiltInPathList() +
           "\n"
           "  --screen WxH    screen size (default 1024x768; 640x480 for --gallery)\n"
           "  --start X,Y     where the pointer starts and the built-in path is centred\n"
           "                  (default the screen's centre)\n"
           "  --no-hook       run as if the hook library were missing (no pointer feed)\n"
           "  --trace FILE    write the trace: one JSON object per event\n"
           "  --gif FILE      write the screen as an animated GIF\n"
           "  --png FILE      write the last frame as a PNG\n"
           "  --fps N         frames per second of the pictures (default 25, at most 50)\n"
           "  --gallery DIR   render every offered category of the pack DIR into\n"
           "  --out FOLDER    FOLDER/<category>.gif and FOLDER/index.html\n"
           "\n"
           "Bad input gives a message and exit code 2, and writes nothing.\n";
}

}  // namespace preview
