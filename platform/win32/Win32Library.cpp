// Run-time loading of libraries. The file is always named by its full path,
// in the program's folder or in the system folder, and loaded with the
// search order that path implies, so a DLL of the same name in the working
// directory or on PATH can never stand in for it.
#include "platform/Application.h"
#include "platform/Library.h"
#include "platform/win32/Win32Handles.h"

namespace platform {
namespace {

LibraryHandle LoadByPath(const std::string& path) {
    // LOAD_WITH_ALTERED_SEARCH_PATH: the library's own dependencies are
    // looked for in its folder too, not in the working directory.
    return reinterpret_cast<LibraryHandle>(LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

}  // namespace

Library Library::FromProgramFolder(const std::string& fileName) {
    return Library(LoadByPath(ModuleFolder() + fileName));
}

Library Library::FromSystemFolder(const std::string& fileName) {
    char folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return Library();
    return Library(LoadByPath(std::string(folder, length) + "\\" + fileName));
}

Library::AnyProcedure Library::Address(const char* name) const {
    if (handle_ == 0) return nullptr;
    return reinterpret_cast<AnyProcedure>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
}

void Library::Free() {
    if (handle_ != 0) FreeLibrary(reinterpret_cast<HMODULE>(handle_));
    handle_ = 0;
}

}  // namespace platform
