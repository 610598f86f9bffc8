// The hook library on the simulated desktop: loading Trailhook.dll gives a
// module whose two exports feed the desktop's pointer to the program, unless
// the test made the library or its second export missing.
#include <cstring>

#include "hook/HookContract.h"
#include "platform/Library.h"
#include "platform/sim/SimDesktop.h"

namespace platform {
namespace {
sim::Desktop& D() { return sim::Desktop::Get(); }

constexpr LibraryHandle kHookModule = 0x7FF10000;

std::int32_t SimSetMouseEnabled(std::uint32_t clientId, std::uintptr_t window) {
    return D().HookSetMouseEnabled(clientId, window);
}
std::int32_t SimSetMouseDisabled() { return D().HookSetMouseDisabled(); }
}  // namespace

// The program's folder holds the hook library, unless the run says it is
// missing; the sim's system has no libraries to load.
Library Library::FromProgramFolder(const std::string& fileName) {
    if (fileName != hook::kLibraryFileName || D().hookMode == sim::HookLibraryMode::Missing) return Library();
    ++D().hook.loads;
    D().hook.loaded = true;
    return Library(kHookModule);
}

Library Library::FromSystemFolder(const std::string&) { return Library(); }

Library::AnyProcedure Library::Address(const char* name) const {
    if (handle_ != kHookModule) return nullptr;
    if (std::strcmp(name, hook::kEnableExport) == 0) return reinterpret_cast<AnyProcedure>(&SimSetMouseEnabled);
    if (std::strcmp(name, hook::kDisableExport) == 0 && D().hookMode != sim::HookLibraryMode::MissingExport)
        return reinterpret_cast<AnyProcedure>(&SimSetMouseDisabled);
    return nullptr;
}

void Library::Free() {
    if (handle_ != kHookModule) return;
    handle_ = 0;
    ++D().hook.frees;
    D().hook.loaded = false;
    D().hook.feedStarted = false;
}

}  // namespace platform
