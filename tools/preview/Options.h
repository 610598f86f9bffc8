// The command line of nuxo-preview: the flags, their values and the rules
// that tie them together, parsed into one Options value. Parsing looks only
// at the words it is given; whether folders and files exist is checked later,
// before anything is written (RunPlan).
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace preview {

// Exit codes of the tool.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;   // the run itself failed (disk full, ...)
inline constexpr int kExitBadInput = 2;  // bad arguments or input files: nothing written

// Bad input: the message names the problem and is shown to the user as is.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::uint64_t kDefaultDurationMs = 3000;
inline constexpr std::uint64_t kMaxDurationMs = 3'600'000;  // one hour of virtual time
inline constexpr int kDefaultFps = 25;
// GIF delays are whole centiseconds and viewers slow down anything below 2.
inline constexpr int kMaxFps = 50;
// Larger screens would hold several 64 MB pictures per frame.
inline constexpr std::int32_t kMaxScreenSide = 4096;
inline constexpr platform::Size kDefaultScreen{1024, 768};
inline constexpr platform::Size kDefaultGalleryScreen{640, 480};
inline constexpr const char* kDefaultPathName = "figure8";

enum class Mode {
    Run,      // one run of the program: --dir and its outputs
    Gallery,  // every offered category of a pack along a path: --gallery, --out
    Help,
};

struct Options {
    Mode mode = Mode::Run;
    std::string programDir;  // --dir, or the pack of --gallery
    std::uint64_t durationMs = kDefaultDurationMs;
    std::string pointerScript;  // --pointer; empty when not given
    std::string pathName;       // --path; the default path when neither is given
    platform::Size screen = kDefaultScreen;
    std::optional<platform::Point> start;  // default: the screen's centre
    bool hookMissing = false;
    std::string traceFile;
    std::string gifFile;
    std::string pngFile;
    int fps = kDefaultFps;
    std::string galleryOut;  // --out

    platform::Point StartPoint() const;
};

// Parses the words after the program name. Throws UsageError naming the
// offending flag or value.
Options ParseOptions(const std::vector<std::string>& args);

// What --help prints.
std::string UsageText();

}  // namespace preview
