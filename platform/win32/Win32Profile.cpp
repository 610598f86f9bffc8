// Profile (INI) files through the system's own profile functions, so the
// Windows build reads and writes them exactly as the system does.
#include "platform/Profile.h"
#include "platform/win32/Win32Handles.h"

namespace platform {
namespace {
// The buffer the program has always read values into; longer values are cut.
constexpr DWORD kValueBufferSize = 2048;
}  // namespace

std::string ReadProfileValue(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& defaultValue) {
    char buffer[kValueBufferSize] = {};
    const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(), buffer,
                                                  kValueBufferSize, path.c_str());
    return std::string(buffer, length);
}

bool WriteProfileValue(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str()) != FALSE;
}

void DeleteProfileValue(const std::string& path, const std::string& section, const std::string& key) {
    WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, path.c_str());
}

}  // namespace platform
