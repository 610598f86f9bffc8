// Where the pointer goes during a preview run: the pointer script file
// ("t,x,y" lines) and the built-in paths. Both yield timed moves in time
// order that the run hands to the simulated desktop as scripted input. A run
// takes them one at a time from a MoveSource as its clock reaches them, so a
// long run holds no more of its path than the next move.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace preview {

struct PointerMove {
    std::uint64_t t = 0;  // virtual ms
    platform::Point p;
    friend bool operator==(const PointerMove&, const PointerMove&) = default;
};

// A malformed script line; the message starts with "line N: ".
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The moves of a path, handed out one at a time in time order; a source
// keeps nothing of the moves it has handed out.
class MoveSource {
public:
    virtual ~MoveSource() = default;
    // The next move, or nothing at the end. May throw ScriptError.
    virtual std::optional<PointerMove> Next() = 0;
};

// Opens a path afresh, at its first move; each run opens its own.
using MoveSourceFactory = std::function<std::unique_ptr<MoveSource>()>;

// A source over moves held in memory.
std::unique_ptr<MoveSource> MovesFrom(std::vector<PointerMove> moves);

// Parses a pointer script: one move a line as "t,x,y" (blanks around the
// numbers allowed), times never going backwards, every point on the screen.
// Blank lines and lines whose first non-blank character is '#' are skipped.
std::vector<PointerMove> ParsePointerScript(std::string_view text, platform::Size screen);

// Reads the script at a host path line by line, each move parsed as it is
// taken: the same moves and the same errors as ParsePointerScript of the
// whole text, without holding the file or its moves. Throws ScriptError when the file cannot be
// opened; Next() throws it for a bad line or a failing read.
std::unique_ptr<MoveSource> StreamPointerScript(const std::string& hostPath, platform::Size screen);

// The built-in paths: one move every kBuiltInStepMs from t = 0 to
// `durationMs`, centred on `centre`, sized relative to the screen, clamped to
// it. Names: see BuiltInPathList().
inline constexpr std::uint64_t kBuiltInStepMs = 10;
bool IsBuiltInPath(std::string_view name);
std::string BuiltInPathList();  // "circle, figure8, ..."
std::vector<PointerMove> BuiltInPath(std::string_view name, platform::Size screen, platform::Point centre,
                                     std::uint64_t durationMs);
// The same moves, each computed as it is taken.
std::unique_ptr<MoveSource> BuiltInPathSource(std::string_view name, platform::Size screen, platform::Point centre,
                                              std::uint64_t durationMs);

}  // namespace preview
