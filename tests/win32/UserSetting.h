// A DWORD setting of the current user (a value under a key of
// HKEY_CURRENT_USER) as a test found it, written back (or deleted again)
// when the test ends; the tests that change the DPI (LogPixels) and the
// apps' theme (AppsUseLightTheme) set it meanwhile.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <optional>

namespace nuxotest {

class UserSettingKeeper {
public:
    UserSettingKeeper(const char* key, const char* value) : key_(key), value_(value) {
        HKEY opened = Open();
        if (!opened) return;
        DWORD type = 0, found = 0, size = sizeof found;
        if (RegQueryValueExA(opened, value_, nullptr, &type, reinterpret_cast<BYTE*>(&found), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD)
            saved_ = found;
        RegCloseKey(opened);
    }
    ~UserSettingKeeper() {
        HKEY opened = Open();
        if (!opened) return;
        if (saved_)
            RegSetValueExA(opened, value_, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*saved_), sizeof *saved_);
        else
            RegDeleteValueA(opened, value_);
        RegCloseKey(opened);
    }
    UserSettingKeeper(const UserSettingKeeper&) = delete;
    UserSettingKeeper& operator=(const UserSettingKeeper&) = delete;

    // Sets the value; false when the registry refused.
    bool Set(DWORD setting) const {
        HKEY opened = Open();
        if (!opened) return false;
        const bool set = RegSetValueExA(opened, value_, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&setting),
                                        sizeof setting) == ERROR_SUCCESS;
        RegCloseKey(opened);
        return set;
    }

private:
    HKEY Open() const {
        HKEY opened = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, key_, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                            &opened, nullptr) != ERROR_SUCCESS)
            return nullptr;
        return opened;
    }

    const char* key_;
    const char* value_;
    std::optional<DWORD> saved_;
};

// The apps' theme setting, kept for the test, and the system's message that
// it changed, as every top-level window hears it.
class AppsThemeKeeper {
public:
    bool UseDark(bool dark) const { return setting_.Set(dark ? 0 : 1); }
    static void TellWindow(HWND window) {
        SendMessageA(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("ImmersiveColorSet"));
    }

private:
    UserSettingKeeper setting_{"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                               "AppsUseLightTheme"};
};

}  // namespace nuxotest
