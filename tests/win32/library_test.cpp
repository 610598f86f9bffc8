// Run-time libraries on the real system: a system library is taken from the
// system folder only, so a file of its name planted beside the program (the
// first place the system's own search looks) is never loaded in its place;
// the program's own libraries come from its folder.
#include <gtest/gtest.h>

#include <string>

#include "hook/HookContract.h"
#include "platform/Library.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

// A copy of our hook library under another name in the program's folder,
// removed again when it goes.
class PlantedLibrary {
public:
    explicit PlantedLibrary(const std::string& name) : path_(nuxotest::ProgramFolder() + name) {
        planted_ = CopyFileA((nuxotest::ProgramFolder() + hook::kLibraryFileName).c_str(), path_.c_str(), FALSE) != FALSE;
    }
    ~PlantedLibrary() { DeleteFileA(path_.c_str()); }
    PlantedLibrary(const PlantedLibrary&) = delete;
    PlantedLibrary& operator=(const PlantedLibrary&) = delete;

    bool Planted() const { return planted_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool planted_ = false;
};

std::string ModulePath(platform::LibraryHandle handle) {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(reinterpret_cast<HMODULE>(handle), path, MAX_PATH);
    return std::string(path, length);
}

std::string SystemFolder() {
    char folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    return std::string(folder, length) + "\\";
}

TEST(Library, ASystemLibraryComesFromTheSystemFolderWhateverLiesBesideTheProgram) {
    const PlantedLibrary planted("NuxoPlanted.dll");
    ASSERT_TRUE(planted.Planted());
    // Beside the program, the bare name's first place: never taken as the system's.
    EXPECT_FALSE(platform::Library::FromSystemFolder("NuxoPlanted.dll").Loaded());
    EXPECT_TRUE(platform::Library::FromProgramFolder("NuxoPlanted.dll").Loaded());

    // A system library the program loads at run time, from the system folder.
    const platform::Library dwm = platform::Library::FromSystemFolder("dwmapi.dll");
    ASSERT_TRUE(dwm.Loaded());
    const std::string path = ModulePath(dwm.Handle());
    EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path.c_str(),
                             static_cast<int>(SystemFolder().size()), SystemFolder().c_str(),
                             static_cast<int>(SystemFolder().size())),
              CSTR_EQUAL)
        << path;
}

}  // namespace
