// Profile (INI) files through the system's own profile functions, so the
// Windows build reads and writes them exactly as the system does.
#include "platform/Profile.h"
#include "platform/win32/Win32Handles.h"

namespace platform {
namespace {
// The buffer the program has always read values into; longer values are cut.
constexpr DWORD kValueBufferSize = 2048;
// A key list longer than this is cut; 64 MB is far beyond any sane section.
constexpr std::size_t kMaxKeyListBytes = 64u * 1024 * 1024;
}  // namespace

std::string ReadProfileValue(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& defaultValue) {
    char buffer[kValueBufferSize] = {};
    const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(), buffer,
                                                  kValueBufferSize, path.c_str());
    return std::string(buffer, length);
}

std::vector<std::string> ReadProfileKeyNames(const std::string& path, const std::string& section) {
    // With no key the profile function lists the section's key names, each
    // ended by a NUL; a full buffer returns its size less two, so it grows
    // until the list fits.
    std::vector<char> buffer(kValueBufferSize * 8);
    DWORD length = 0;
    for (;;) {
        length = GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(),
                                          static_cast<DWORD>(buffer.size()), path.c_str());
        if (length + 2 < buffer.size() || buffer.size() >= kMaxKeyListBytes) break;
        buffer.resize(buffer.size() * 2);
    }
    std::vector<std::string> names;
    for (DWORD begin = 0; begin < length;) {
        const std::string name(buffer.data() + begin);
        names.push_back(name);
        begin += static_cast<DWORD>(name.size()) + 1;
    }
    return names;
}

bool WriteProfileValue(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str()) != FALSE;
}

void DeleteProfileValue(const std::string& path, const std::string& section, const std::string& key) {
    WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, path.c_str());
}

}  // namespace platform
