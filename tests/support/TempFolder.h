// A temporary folder for one test, removed afterwards with everything in it
// (read-only entries too); paths come back as the platform spells them, so
// the same test runs on both platforms.
#pragma once
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("nuxo-test-" + std::to_string(Pid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~TempFolder() {
        // What a test made read-only must be writable again to go.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(root_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Root() const { return root_; }

    // `name` inside the folder; with no name, the folder itself ending in
    // the platform's separator, ready for a file name to be appended.
    std::string Path(const std::string& name = {}) const { return (root_ / name).string(); }

    std::string Write(const std::string& name, const std::string& text) const {
        const auto p = root_ / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    std::string Read(const std::string& name) const {
        std::ifstream in(root_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    static long Pid();
    std::filesystem::path root_;
};

}  // namespace testsupport
