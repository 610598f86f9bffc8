#include "tools/preview/WorkFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "tools/preview/Interrupt.h"
#include "tools/preview/Options.h"

namespace fs = std::filesystem;

namespace preview {
namespace {

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string PidText() { return std::to_string(::getpid()); }

fs::path MakeTemporaryFolder() {
    const fs::path parent = fs::temp_directory_path();
    // mkdtemp replaces the six X characters in place, so after the call this string holds the name
    // of the folder made.
    std::string pattern = (parent / (kPrivateFolderPrefix + PidText() + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder in " + parent.string());
    return pattern;
}

// The process id that `text` spells, when it is all digits and a plausible id.
std::optional<pid_t> PidOf(std::string_view text) {
    // Nine digits stay below 1,000,000,000, so stol cannot overflow and the value fits a 32-bit
    // pid. The digit test also rules out signs and spaces.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(text)));
    // Zero is refused because kill with pid 0 addresses the caller's own process group, not one
    // process.
    return pid > 0 ? std::optional<pid_t>(pid) : std::nullopt;
}

// Signal 0 delivers nothing and only tests for existence. Failing with EPERM means the process
// exists but belongs to someone else, so only ESRCH counts as gone.
bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// A leftover of a dead run of ours: not a link, of the expected type, owned
// by this user, and its run's process gone.
bool IsStaleLeftover(const fs::path& path, bool folder, pid_t pid) {
    struct stat info {};
    // lstat looks at the link itself, so a link fails the type test below instead of being judged
    // by its target.
    if (::lstat(path.c_str(), &info) != 0 || info.st_uid != ::getuid()) return false;
    if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) return false;
    return pid != ::getpid() && ProcessIsGone(pid);
}

// The pid of "nuxo-preview-<pid>-XXXXXX", as mkdtemp names it.
std::optional<pid_t> PidOfPrivateFolder(const std::string& name) {
    const std::string_view prefix = kPrivateFolderPrefix;
    if (name.rfind(prefix, 0) != 0) return std::nullopt;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    const std::size_t dash = rest.find('-');
    // For "123-AbCdEf" the dash is at 3 and 10 - 3 - 1 leaves the six characters that mkdtemp
    // filled in.
    if (dash == std::string_view::npos || rest.size() - dash - 1 != 6) return std::nullopt;
    return PidOf(rest.substr(0, dash));
}

void RemoveStalePendingOutputs(const fs::path& finalPath) {
    // A bare name such as "trace.json" has an empty parent path, which stands for the current
    // folder.
    const fs::path folder = finalPath.parent_path().empty() ? fs::path(".") : finalPath.parent_path();
    const std::string prefix = "." + finalPath.filename().string() + ".part-";
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const auto pid = PidOf(std::string_view(name).substr(prefix.size()));
        if (!pid || !IsStaleLeftover(it->path(), false, *pid)) continue;
        // Kept apart from the loop's error, so that one file that cannot be removed does not end
        // the scan.
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

// The path with every link and ".." resolved, as far as it exists.
fs::path Resolved(const fs::path& path) {
    std::error_code error;
    // The weak form accepts a path whose last parts do not exist yet, as is usual for an output
    // file.
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? fs::absolute(path).lexically_normal() : resolved;
}

// Compares whole path components, so "/a/packs" is not within "/a/pack", as a plain text prefix
// would suggest. The folder counts as within itself.
bool IsWithin(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        // "/a/pack/" ends in an empty component that "/a/pack/x" has no match for, so it is
        // skipped.
        if (f->empty() && std::next(f) == folder.end()) break;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

// Pack entries become plain files and folders of the private copy; links
// within the pack are followed, as the program on Windows would follow them.
constexpr int kMaxFolderDepth = 64;

std::string TypeName(fs::file_type type) {
    switch (type) {
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::block:
        case fs::file_type::character: return "a device";
        default: return "not a file or folder";
    }
}

std::string SizeText(std::uintmax_t bytes) {
    return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes) + " bytes";
}

// The copy of one pack into a private folder, entry by entry.
class PackCopy {
public:
    PackCopy(const fs::path& packDir, const PackLimits& limits) : limits_(limits) {
        std::error_code error;
        pack_ = fs::canonical(packDir, error);
        if (error) throw UsageError("--dir: " + Quoted(packDir) + " cannot be read: " + error.message());
    }

    void Copy(const fs::path& from, const fs::path& to, int depth) {
        ThrowIfInterrupted();
        if (++entries_ > limits_.entries)
            throw UsageError("--dir: the pack holds more than " + std::to_string(limits_.entries) +
                             " files and folders (at " + Quoted(from) + ")");
        std::error_code error;
        const fs::file_status status = fs::status(from, error);
        if (error || !fs::exists(status))
            throw UsageError("--dir: " + Quoted(from) + " cannot be read: " +
                             (error ? error.message() : std::string("a link to nothing")));
        CheckLinkStaysInside(from);
        if (fs::is_regular_file(status)) {
            CopyFile(from, to);
            return;
        }
        if (!fs::is_directory(status)) throw UsageError("--dir: " + Quoted(from) + " is " + TypeName(status.type()));
        if (depth > kMaxFolderDepth)
            throw UsageError("--dir: " + Quoted(from) + " lies " + std::to_string(kMaxFolderDepth) +
                             " folders deep (a link to a folder above it?)");
        fs::create_directory(to, error);
        if (error) throw std::runtime_error("cannot copy " + Quoted(from) + ": " + error.message());
        fs::directory_iterator it(from, error);
        if (error) throw UsageError("--dir: " + Quoted(from) + " cannot be read: " + error.message());
        for (fs::directory_iterator end; it != end; it.increment(error))
            Copy(it->path(), to / it->path().filename(), depth + 1);
        if (error) throw UsageError("--dir: " + Quoted(from) + " cannot be read: " + error.message());
    }

private:
    // A link is followed only to what lies inside the pack.
    void CheckLinkStaysInside(const fs::path& from) const {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(from, error))) return;
        const fs::path target = fs::canonical(from, error);
        if (error) throw UsageError("--dir: " + Quoted(from) + " cannot be read: " + error.message());
        if (!IsWithin(target, pack_))
            throw UsageError("--dir: " + Quoted(from) + " is a link to " + Quoted(target) +
                             ", outside the pack folder");
    }

    void CopyFile(const fs::path& from, const fs::path& to) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(from, error);
        if (error) throw UsageError("--dir: " + Quoted(from) + " cannot be read: " + error.message());
        if (size > limits_.bytes - std::min(bytes_, limits_.bytes))
            throw UsageError("--dir: the pack holds more than " + SizeText(limits_.bytes) + " (at " + Quoted(from) + ")");
        bytes_ += size;
        fs::copy_file(from, to, error);
        if (error) throw std::runtime_error("cannot copy " + Quoted(from) + ": " + error.message());
    }

    PackLimits limits_;
    fs::path pack_;
    std::uintmax_t bytes_ = 0;
    std::size_t entries_ = 0;
};

}  // namespace

void CheckProgramDir(const std::string& flag, const fs::path& dir) {
    std::error_code error;
    if (!fs::exists(dir, error)) throw UsageError(flag + ": folder " + Quoted(dir) + " does not exist");
    if (!fs::is_directory(dir, error)) throw UsageError(flag + ": " + Quoted(dir) + " is not a folder");
    if (!fs::is_regular_file(dir / kCatalogueFile, error))
        throw UsageError(flag + ": folder " + Quoted(dir) + " holds no " + kCatalogueFile);
}

void CheckOutputPath(const std::string& flag, const fs::path& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) throw UsageError(flag + ": " + Quoted(path) + " is a folder, not a file");
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (!fs::is_directory(folder, error))
        throw UsageError(flag + ": folder " + Quoted(folder) + " for " + Quoted(path.filename()) + " does not exist");
    // Write permission is needed on the folder even if the output exists, because the temporary
    // file is created and renamed there.
    if (::access(folder.c_str(), W_OK) != 0) throw UsageError(flag + ": folder " + Quoted(folder) + " is not writable");
}

void CheckOutsidePack(const std::string& flag, const fs::path& path, const fs::path& packDir) {
    if (IsWithin(Resolved(path), Resolved(packDir)))
        throw UsageError(flag + ": " + Quoted(path) + " lies inside the pack folder " + Quoted(packDir) +
                         ", which a run never changes");
}

void RemoveStalePrivateFolders() {
    std::error_code error;
    const fs::path parent = fs::temp_directory_path(error);
    // Having no temporary folder is no failure here; MakeTemporaryFolder looks it up again and
    // throws.
    if (error) return;
    for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
        const auto pid = PidOfPrivateFolder(it->path().filename().string());
        if (!pid || !IsStaleLeftover(it->path(), true, *pid)) continue;
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

PrivateProgramFolder::PrivateProgramFolder(const fs::path& packDir, const PackLimits& limits) {
    RemoveStalePrivateFolders();
    path_ = MakeTemporaryFolder();
    try {
        PackCopy copy(packDir, limits);
        copy.Copy(packDir / kCatalogueFile, path_ / kCatalogueFile, 0);
        if (fs::is_regular_file(packDir / kConfigFile)) copy.Copy(packDir / kConfigFile, path_ / kConfigFile, 0);
        std::error_code error;
        if (fs::is_directory(packDir / kImageRoot, error)) copy.Copy(packDir / kImageRoot, path_ / kImageRoot, 0);
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
        throw;
    }
}

PrivateProgramFolder::~PrivateProgramFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

PendingOutput::PendingOutput(fs::path finalPath) : final_(std::move(finalPath)) {
    temporary_ = final_;
    RemoveStalePendingOutputs(final_);
    // Staying in the final file's folder keeps the rename within one directory. With pid 123,
    // "out/a.json" is written as "out/.a.json.part-123". Nothing is created here; the caller
    // writes to temporary().
    temporary_.replace_filename("." + final_.filename().string() + ".part-" + PidText());
}

PendingOutput::~PendingOutput() {
    if (committed_) return;
    std::error_code ignored;
    fs::remove(temporary_, ignored);
}

// Replaces an existing file at the final path. Everything must be written and flushed to the
// temporary file first. If the rename fails, committed_ stays false and the destructor still
// removes the temporary file.
void PendingOutput::Commit() {
    std::error_code error;
    fs::rename(temporary_, final_, error);
    if (error) throw std::runtime_error("cannot write " + Quoted(final_) + ": " + error.message());
    committed_ = true;
}

}  // namespace preview
