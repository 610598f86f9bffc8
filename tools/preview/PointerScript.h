// Where the pointer goes during a preview run: the pointer script file
// ("t,x,y" lines) and the built-in paths. Both yield a list of timed moves in
// time order that the run hands to the simulated desktop as scripted input.
#pragma once
#include <cstdint>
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

// Parses a pointer script: one move a line as "t,x,y" (blanks around the
// numbers allowed), times never going backwards, every point on the screen.
// Blank lines and lines whose first non-blank character is '#' are skipped.
std::vector<PointerMove> ParsePointerScript(std::string_view text, platform::Size screen);

// Reads and parses the script at a host path. Throws ScriptError for an
// unreadable file too.
std::vector<PointerMove> LoadPointerScript(const std::string& hostPath, platform::Size screen);

// The built-in paths: one move every kBuiltInStepMs from t = 0 to
// `durationMs`, centred on `centre`, sized relative to the screen, clamped to
// it. Names: see BuiltInPathList().
inline constexpr std::uint64_t kBuiltInStepMs = 10;
bool IsBuiltInPath(std::string_view name);
std::string BuiltInPathList();  // "circle, figure8, ..."
std::vector<PointerMove> BuiltInPath(std::string_view name, platform::Size screen, platform::Point centre,
                                     std::uint64_t durationMs);

}  // namespace preview
