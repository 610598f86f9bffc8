// The built-in paths are closed curves or sweeps around the centre with fixed
// periods, so the pointer's speed does not depend on the length of the run.
// Each starts at the centre at t = 0 (the circle spirals out to its radius
// first), so the pointer never jumps.
#include "tools/preview/PointerScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>

namespace preview {
namespace {

// ---------------------------------------------------------------- script file

std::string_view TrimBlanks(std::string_view text) {
    // The carriage return counts as blank because scripts are read in binary mode, where CRLF line
    // ends keep it.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Empty fields are kept: "1,,3" gives three fields and then fails as a number, while "1,2,3,"
// gives four and fails the count. The views point into `line` and are valid only as long as its
// text.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    for (std::size_t comma = line.find(','); comma != std::string_view::npos; comma = line.find(',', from)) {
        fields.push_back(TrimBlanks(line.substr(from, comma - from)));
        from = comma + 1;
    }
    fields.push_back(TrimBlanks(line.substr(from)));
    return fields;
}

// from_chars stops at the first foreign character, so comparing `end` with the end of the text is
// what refuses "12a". A number too large for the target type comes back as an error.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
    if (text.empty() || text.front() == '+') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// A piece of a script line as an error message shows it: whole when short,
// otherwise its start and its length, so that the message stays one line.
constexpr std::size_t kMaxShownCharacters = 40;
// A field of 100 characters is shown as its first 40, followed by "...' (100 characters)".
std::string Shown(std::string_view text) {
    if (text.size() <= kMaxShownCharacters) return "'" + std::string(text) + "'";
    return "'" + std::string(text.substr(0, kMaxShownCharacters)) + "...' (" + std::to_string(text.size()) +
           " characters)";
}

[[noreturn]] void FailAt(std::size_t lineNumber, const std::string& what) {
    throw ScriptError("line " + std::to_string(lineNumber) + ": " + what);
}

// Checks the field count, then each number, then the screen bounds, and throws at the first
// failure, so a message names one problem. On a screen 1024 wide, x = 1023 passes and x = 1024 is
// refused.
PointerMove ParseMoveLine(std::string_view line, std::size_t lineNumber, platform::Size screen) {
    const auto fields = SplitFields(line);
    if (fields.size() != 3)
        FailAt(lineNumber, "expected 't,x,y', found " + std::to_string(fields.size()) + " field(s) in " + Shown(line));
    PointerMove move;
    const auto notWhole = [](const char* what, std::string_view field) {
        return std::string(what) + " " + Shown(field) + " is not a whole number";
    };
    if (!ParseNumber(fields[0], move.t)) FailAt(lineNumber, notWhole("time", fields[0]) + " of ms");
    if (!ParseNumber(fields[1], move.p.x)) FailAt(lineNumber, notWhole("x", fields[1]));
    if (!ParseNumber(fields[2], move.p.y)) FailAt(lineNumber, notWhole("y", fields[2]));
    if (move.p.x < 0 || move.p.y < 0 || move.p.x >= screen.width || move.p.y >= screen.height)
        FailAt(lineNumber, "point " + std::to_string(move.p.x) + "," + std::to_string(move.p.y) +
                               " lies outside the " + std::to_string(screen.width) + "x" +
                               std::to_string(screen.height) + " screen");
    return move;
}

// Trimming first lets an indented # start a comment too. A # after the numbers is not a comment:
// it becomes part of the third field, which then fails to parse.
bool IsSkipped(std::string_view line) {
    const std::string_view trimmed = TrimBlanks(line);
    return trimmed.empty() || trimmed.front() == '#';
}

// The lines of a script taken one at a time: counts them, skips blank and
// comment lines, and holds the times in order.
class ScriptLines {
public:
    explicit ScriptLines(platform::Size screen) : screen_(screen) {}

    // An empty result means a skipped line, not the end of the script, so callers must go on
    // reading. Skipped lines are counted too, which keeps the reported numbers equal to those in
    // the file.
    std::optional<PointerMove> Take(std::string_view line) {
        ++lineNumber_;
        if (IsSkipped(line)) return std::nullopt;
        const PointerMove move = ParseMoveLine(line, lineNumber_, screen_);
        // Equal times are allowed and only a step back is refused: 10, 10, 5 fails at the third
        // move.
        if (lastTime_ && move.t < *lastTime_)
            FailAt(lineNumber_, "time " + std::to_string(move.t) + " comes before the previous line's " +
                                    std::to_string(*lastTime_));
        lastTime_ = move.t;
        return move;
    }

private:
    platform::Size screen_;
    std::size_t lineNumber_ = 0;
    std::optional<std::uint64_t> lastTime_;
};

// ---------------------------------------------------------------- built-in paths

struct Offset {
    double x = 0;
    double y = 0;
};

constexpr double kTau = 2 * std::numbers::pi;
constexpr double kCirclePeriodMs = 2000;
constexpr double kCircleSpiralMs = 500;  // from the centre out to the radius
constexpr double kCircleRadius = 0.3;    // of the shorter screen side
constexpr double kFigure8PeriodMs = 3000;
constexpr double kFigure8Width = 0.35;   // half width, of the screen width
constexpr double kFigure8Height = 0.2;   // half height, of the screen height
constexpr double kLinePeriodMs = 2000;
constexpr double kLineWidth = 0.35;
constexpr double kZigzagSweepMs = 4000;  // left and right once
constexpr double kZigzagToothMs = 500;   // up and down once
constexpr double kZigzagWidth = 0.35;
constexpr double kZigzagHeight = 0.12;

// 0 at 0, smooth up to 1 at 1.
double SmoothStep(double u) {
    // The clamp holds the result at 1 beyond the end, so the circle keeps its full radius once the
    // spiral is over.
    u = std::clamp(u, 0.0, 1.0);
    return u * u * (3 - 2 * u);
}

// 0 at 0, up to 1 at a quarter period, down to -1 at three quarters.
double Triangle(double u) {
    // Dropping the whole part repeats the wave for every period. The pieces meet at their borders:
    // both sides give 1 at 0.25 and -1 at 0.75, so the pointer does not jump there.
    const double phase = u - std::floor(u);
    if (phase < 0.25) return 4 * phase;
    if (phase < 0.75) return 2 - 4 * phase;
    return 4 * phase - 4;
}

Offset Circle(double t, platform::Size screen) {
    // On 1024x768 the full radius is 0.3 * 768 = 230.4 pixels. At t = 250 the smooth step is 0.5,
    // so the pointer is 115.2 pixels out, an eighth of a turn round.
    const double radius = kCircleRadius * std::min(screen.width, screen.height) * SmoothStep(t / kCircleSpiralMs);
    const double angle = kTau * t / kCirclePeriodMs;
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

// The vertical sine runs twice as fast as the horizontal one, so the curve crosses the centre
// again at half its period. On 1024x768 it reaches 358.4 pixels sideways and 153.6 pixels up and
// down.
Offset Figure8(double t, platform::Size screen) {
    const double angle = kTau * t / kFigure8PeriodMs;
    return {kFigure8Width * screen.width * std::sin(angle), kFigure8Height * screen.height * std::sin(2 * angle)};
}

Offset Line(double t, platform::Size screen) {
    return {kLineWidth * screen.width * std::sin(kTau * t / kLinePeriodMs), 0};
}

// Eight teeth of 500 ms fit one sweep of 4000 ms, so the whole figure repeats with each sweep.
Offset Zigzag(double t, platform::Size screen) {
    return {kZigzagWidth * screen.width * std::sin(kTau * t / kZigzagSweepMs),
            kZigzagHeight * screen.height * Triangle(t / kZigzagToothMs)};
}

// Still yields a move at every step, all at the centre.
Offset Rest(double, platform::Size) { return {}; }

struct NamedPath {
    std::string_view name;
    Offset (*offset)(double t, platform::Size screen);
};

// The order here is the order in which BuiltInPathList names the paths in the help text and in
// error messages.
constexpr NamedPath kPaths[] = {
    {"circle", Circle}, {"figure8", Figure8}, {"line", Line}, {"zigzag", Zigzag}, {"rest", Rest},
};

const NamedPath* FindPath(std::string_view name) {
    for (const NamedPath& path : kPaths)
        if (path.name == name) return &path;
    return nullptr;
}

// Clamping makes a path around a centre near the border slide along the edge instead of leaving
// the screen: centre 1000 plus offset 358.4 rounds to 1358 and becomes 1023 on a side of 1024.
std::int32_t OnScreen(double centre, double offset, std::int32_t side) {
    const auto value = static_cast<std::int64_t>(std::lround(centre + offset));
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, side - 1));
}

}  // namespace

std::unique_ptr<MoveSource> MovesFrom(std::vector<PointerMove> moves) {
    class InMemory : public MoveSource {
    public:
        explicit InMemory(std::vector<PointerMove> moves) : moves_(std::move(moves)) {}
        std::optional<PointerMove> Next() override {
            // Once the end is reached, further calls keep returning nothing.
            if (next_ == moves_.size()) return std::nullopt;
            return moves_[next_++];
        }

    private:
        std::vector<PointerMove> moves_;
        std::size_t next_ = 0;
    };
    return std::make_unique<InMemory>(std::move(moves));
}

std::vector<PointerMove> ParsePointerScript(std::string_view text, platform::Size screen) {
    std::vector<PointerMove> moves;
    ScriptLines lines(screen);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a newline `end` is npos and substr takes the rest, so an unterminated last line
        // is still read. A newline at the very end adds no extra line, which matches how getline
        // counts in the streamed reader.
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (const auto move = lines.Take(line)) moves.push_back(*move);
    }
    return moves;
}

// A file that cannot be opened throws on creation, but a bad line throws only when Next reaches
// it, after the earlier moves were handed out. A caller that needs all errors up front has to read
// the script through once beforehand.
std::unique_ptr<MoveSource> StreamPointerScript(const std::string& hostPath, platform::Size screen) {
    class Streamed : public MoveSource {
    public:
        Streamed(const std::string& hostPath, platform::Size screen) : in_(hostPath, std::ios::binary), lines_(screen) {
            if (!in_) throw ScriptError("cannot be read");
        }
        std::optional<PointerMove> Next() override {
            while (std::getline(in_, line_))
                if (const auto move = lines_.Take(line_)) return move;
            // getline also stops on a read error, so this test keeps a script cut short from
            // passing as a complete one.
            if (in_.bad()) throw ScriptError("cannot be read");
            return std::nullopt;
        }

    private:
        std::ifstream in_;
        ScriptLines lines_;
        std::string line_;  // reused, so a line costs no allocation once the longest is seen
    };
    return std::make_unique<Streamed>(hostPath, screen);
}

bool IsBuiltInPath(std::string_view name) { return FindPath(name) != nullptr; }

std::string BuiltInPathList() {
    std::string list;
    for (const NamedPath& path : kPaths) list += (list.empty() ? "" : ", ") + std::string(path.name);
    return list;
}

std::unique_ptr<MoveSource> BuiltInPathSource(std::string_view name, platform::Size screen, platform::Point centre,
                                              std::uint64_t durationMs) {
    class Generated : public MoveSource {
    public:
        Generated(const NamedPath& path, platform::Size screen, platform::Point centre, std::uint64_t durationMs)
            : path_(path), screen_(screen), centre_(centre), durationMs_(durationMs) {}
        // Computes each position from the time alone and stores no list. The end time is included:
        // with the 10 ms step named in the usage text, a duration of 25 gives moves at 0, 10 and
        // 20, and a duration of 0 gives one.
        std::optional<PointerMove> Next() override {
            if (done_ || t_ > durationMs_) return std::nullopt;
            const Offset offset = path_.offset(static_cast<double>(t_), screen_);
            const PointerMove move{
                t_, {OnScreen(centre_.x, offset.x, screen_.width), OnScreen(centre_.y, offset.y, screen_.height)}};
            // Stops rather than wrapping round at the clock's very end.
            if (durationMs_ - t_ < kBuiltInStepMs) done_ = true;
            t_ += kBuiltInStepMs;
            return move;
        }

    private:
        // Refers to an entry of the static path table, so it outlives the source.
        const NamedPath& path_;
        platform::Size screen_;
        platform::Point centre_;
        std::uint64_t durationMs_;
        std::uint64_t t_ = 0;
        bool done_ = false;
    };
    const NamedPath* path = FindPath(name);
    if (!path) throw ScriptError("unknown path '" + std::string(name) + "'");
    return std::make_unique<Generated>(*path, screen, centre, durationMs);
}

std::vector<PointerMove> BuiltInPath(std::string_view name, platform::Size screen, platform::Point centre,
                                     std::uint64_t durationMs) {
    const std::unique_ptr<MoveSource> source = BuiltInPathSource(name, screen, centre, durationMs);
    std::vector<PointerMove> moves;
    // One move per full step plus the one at 0: 3000 ms at a step of 10 makes 301. The list grows
    // with the duration, which BuiltInPathSource avoids.
    moves.reserve(static_cast<std::size_t>(durationMs / kBuiltInStepMs + 1));
    while (const auto move = source->Next()) moves.push_back(*move);
    return moves;
}

}  // namespace preview
