// The files a preview run works with besides its inputs: the private copy of
// the program's folder that the program may write to, and output files that
// are written under a temporary name and only take their real name once the
// whole run has succeeded. Also the checks, made before anything is written,
// that the pack folder and the output paths are usable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace preview {

inline constexpr const char* kCatalogueFile = "Category.ini";
inline constexpr const char* kConfigFile = "Config.ini";
inline constexpr const char* kImageRoot = "Cursor";

// Throws UsageError (naming `flag`) unless `dir` is a folder holding
// Category.ini.
void CheckProgramDir(const std::string& flag, const std::filesystem::path& dir);

// Throws UsageError (naming `flag`) unless a file can be made at `path`: its
// folder exists and is writable, and the path is not a folder.
void CheckOutputPath(const std::string& flag, const std::filesystem::path& path);

// Throws UsageError (naming `flag`) when `path` lies inside the pack folder
// `packDir`, however either is spelled (links, "..", relative paths): a run
// never changes the pack.
void CheckOutsidePack(const std::string& flag, const std::filesystem::path& path,
                      const std::filesystem::path& packDir);

// What a run killed outright (SIGKILL, a crash) leaves behind, and the next
// run removes: its private folders in the temporary folder and its pending
// outputs beside their final names. Both carry the process id of their run
// in their name; only those of this user whose process is gone are removed.
inline constexpr const char* kPrivateFolderPrefix = "nuxo-preview-";
void RemoveStalePrivateFolders();

// How much of a pack a run copies at the most: a pack is a catalogue and
// its images, so anything near these is a mistake (a link to a large tree).
struct PackLimits {
    std::uintmax_t bytes = 256u << 20;
    std::size_t entries = 100000;
};

// A new folder under the system's temporary folder, named
// "nuxo-preview-<pid>-XXXXXX", holding a copy of the pack's Category.ini,
// Config.ini (when there is one) and Cursor tree. Removed with everything in
// it when the object goes. Refused with UsageError naming the entry: one
// that cannot be copied as a file or a folder (a FIFO, a device, a link
// loop, a dangling link), a link to anything outside the pack folder, and a
// pack beyond `limits`. A caught signal stops the copy (Interrupted).
class PrivateProgramFolder {
public:
    // Throws std::runtime_error when the folder cannot be made or filled.
    explicit PrivateProgramFolder(const std::filesystem::path& packDir, const PackLimits& limits = {});
    ~PrivateProgramFolder();
    PrivateProgramFolder(const PrivateProgramFolder&) = delete;
    PrivateProgramFolder& operator=(const PrivateProgramFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// An output file written under a hidden temporary name beside its final one,
// ".<name>.part-<pid>". Commit renames it into place; otherwise the temporary
// file is removed when the object goes, so a failed run leaves nothing
// behind. Stale temporary files of the same final name are removed first.
class PendingOutput {
public:
    explicit PendingOutput(std::filesystem::path finalPath);
    ~PendingOutput();
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    const std::filesystem::path& temporary() const { return temporary_; }
    const std::filesystem::path& final() const { return final_; }

    // Throws std::runtime_error when the rename fails.
    void Commit();

private:
    std::filesystem::path final_;
    std::filesystem::path temporary_;
    bool committed_ = false;
};

}  // namespace preview
