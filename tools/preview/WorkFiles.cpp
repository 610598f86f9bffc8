#include "tools/preview/WorkFiles.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "tools/preview/Options.h"

namespace fs = std::filesystem;

namespace preview {
namespace {

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

fs::path MakeTemporaryFolder() {
    const fs::path parent = fs::temp_directory_path();
    std::string pattern = (parent / "nuxo-preview-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder in " + parent.string());
    return pattern;
}

void CopyInto(const fs::path& from, const fs::path& to, fs::copy_options options) {
    std::error_code error;
    fs::copy(from, to, options, error);
    if (error) throw std::runtime_error("cannot copy " + Quoted(from) + ": " + error.message());
}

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
    if (::access(folder.c_str(), W_OK) != 0) throw UsageError(flag + ": folder " + Quoted(folder) + " is not writable");
}

PrivateProgramFolder::PrivateProgramFolder(const fs::path& packDir) : path_(MakeTemporaryFolder()) {
    try {
        CopyInto(packDir / kCatalogueFile, path_ / kCatalogueFile, fs::copy_options::none);
        if (fs::is_regular_file(packDir / kConfigFile))
            CopyInto(packDir / kConfigFile, path_ / kConfigFile, fs::copy_options::none);
        if (fs::is_directory(packDir / kImageRoot))
            CopyInto(packDir / kImageRoot, path_ / kImageRoot, fs::copy_options::recursive);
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
    temporary_.replace_filename("." + final_.filename().string() + ".part-" + std::to_string(::getpid()));
}

PendingOutput::~PendingOutput() {
    if (committed_) return;
    std::error_code ignored;
    fs::remove(temporary_, ignored);
}

void PendingOutput::Commit() {
    std::error_code error;
    fs::rename(temporary_, final_, error);
    if (error) throw std::runtime_error("cannot write " + Quoted(final_) + ": " + error.message());
    committed_ = true;
}

}  // namespace preview
