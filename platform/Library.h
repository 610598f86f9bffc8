// Run-time loading of a library that ships beside the program. The library is
// always loaded from the program's own folder by full path, never through the
// system's search order, so a file of the same name planted elsewhere (the
// working directory, PATH) cannot be loaded in its place.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

using LibraryHandle = std::uintptr_t;  // 0: not loaded

LibraryHandle LoadProgramLibrary(const std::string& fileName);
void* LibraryProcedure(LibraryHandle library, const char* name);
void FreeProgramLibrary(LibraryHandle library);

}  // namespace platform
