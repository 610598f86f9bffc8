// The file system on the simulated desktop: program paths are mapped onto the
// host with sim::Desktop::HostPath, and a folder is listed the way Windows
// lists one on NTFS: in NTFS's name order (SortAsListed, the host's names
// read as UTF-8), "." and ".." included when the pattern matches them, the
// pattern matched without regard to case. Only long names are matched; the
// short 8.3 names Windows also tries do not exist here.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engines/AsciiCase.h"
#include "engines/PngDecoder.h"
#include "platform/Files.h"
#include "platform/sim/SimDesktop.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Windows folds case in names for every letter; the sim folds ASCII only.
constexpr auto Folded = AsciiLower;

// '*' matches any run of characters, '?' exactly one. The last '*' seen is
// the only one worth backtracking to.
bool MatchesPattern(const std::string& name, const std::string& pattern) {
    std::size_t n = 0, p = 0;
    std::size_t starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Folded(pattern[p]) == Folded(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

bool DirectoryExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(sim::Desktop::HostPath(path), error);
}

bool FileExists(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(sim::Desktop::HostPath(path), error);
    return !path.empty() && fs::exists(status) && !fs::is_directory(status);
}

FileStamp ReadFileStamp(const std::string& path) {
    if (path.empty()) return {};
    std::error_code error;
    const fs::path host = sim::Desktop::HostPath(path);
    if (!fs::is_regular_file(host, error)) return {};
    const std::uintmax_t size = fs::file_size(host, error);
    if (error) return {};
    const auto written = fs::last_write_time(host, error);
    if (error) return {};
    return {true, static_cast<std::uint64_t>(size),
            static_cast<std::uint64_t>(written.time_since_epoch().count())};
}

std::vector<FolderEntry> ListFiles(const std::string& folder, const std::string& pattern) {
    if (sim::Desktop::Get().stopCheck) sim::Desktop::Get().stopCheck();
    std::vector<FolderEntry> entries;
    std::error_code error;
    fs::directory_iterator it(sim::Desktop::HostPath(folder), error);
    if (error) return entries;
    entries.push_back({".", true});
    entries.push_back({"..", true});
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        std::error_code typeError;
        entries.push_back({it->path().filename().string(), it->is_directory(typeError)});
    }
    std::erase_if(entries, [&](const FolderEntry& e) { return !MatchesPattern(e.name, pattern); });
    SortAsListed(entries, Utf16FromUtf8);
    return entries;
}

bool ReadPngImage(const std::string& path, ArgbImage& out) {
    return DecodePngFile(sim::Desktop::HostPath(path), out);
}

}  // namespace platform
