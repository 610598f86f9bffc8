// Run-time loading of the libraries that ship beside the program. The file is
// always named by its full path in the program's folder and loaded with the
// search order that path implies, so a DLL of the same name in the working
// directory or on PATH can never stand in for it.
#include "platform/Application.h"
#include "platform/Library.h"
#include "platform/win32/Win32Handles.h"

namespace platform {

ProgramLibrary::ProgramLibrary(const std::string& fileName) {
    // LOAD_WITH_ALTERED_SEARCH_PATH: the library's own dependencies are
    // looked for in its folder too, not in the working directory.
    const std::string path = ModuleFolder() + fileName;
    handle_ = reinterpret_cast<LibraryHandle>(LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

ProgramLibrary::AnyProcedure ProgramLibrary::Address(const char* name) const {
    if (handle_ == 0) return nullptr;
    return reinterpret_cast<AnyProcedure>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
}

void ProgramLibrary::Free() {
    if (handle_ != 0) FreeLibrary(reinterpret_cast<HMODULE>(handle_));
    handle_ = 0;
}

}  // namespace platform
