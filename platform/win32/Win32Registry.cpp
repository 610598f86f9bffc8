// The Run key on the real registry: opened under HKEY_CURRENT_USER with full
// access and never created; the handle is closed by the destructor.
#include <windows.h>

#include <vector>

#include "platform/Registry.h"

namespace platform {

struct RunKey::Native {
    HKEY key = nullptr;
};

// A failed open leaves a null key: Query then reports Missing and SetText returns false, so
// callers need no check first.
RunKey::RunKey() : native_(std::make_unique<Native>()) {
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kRunKeyPath, 0, KEY_ALL_ACCESS, &native_->key) != ERROR_SUCCESS)
        native_->key = nullptr;
}

RunKey::~RunKey() {
    if (native_->key) RegCloseKey(native_->key);
}

bool RunKey::IsOpen() const { return native_->key != nullptr; }

RunKey::ValueKind RunKey::Query(const std::string& name, std::string& text) const {
    if (!native_->key) return ValueKind::Missing;
    DWORD type = 0, size = 0;
    // Called without a buffer, this asks for the type and the size in bytes alone.
    if (RegQueryValueExA(native_->key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return ValueKind::Missing;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ValueKind::NotText;
    // Registry text may be stored without its ending NUL, so one spare zero byte ends it: 3 stored
    // bytes get a buffer of 4.
    std::vector<char> buffer(size + 1, '\0');
    if (RegQueryValueExA(native_->key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &size) != ERROR_SUCCESS)
        return ValueKind::NotText;
    text.assign(buffer.data());
    return ValueKind::Text;
}

bool RunKey::SetText(const std::string& name, const std::string& text) {
    if (!native_->key) return false;
    // The size counts the ending NUL, as REG_SZ data should: "abc" is written as 4 bytes.
    return RegSetValueExA(native_->key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

}  // namespace platform
