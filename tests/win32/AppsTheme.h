// The current user's apps theme setting (AppsUseLightTheme under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize) as a
// test found it, written back (or deleted again) when the test ends; and the
// system's message that it changed, sent to a window.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <optional>

namespace nuxotest {

class AppsThemeKeeper {
public:
    AppsThemeKeeper() {
        HKEY key = Open();
        if (!key) return;
        DWORD type = 0, value = 0, size = sizeof value;
        if (RegQueryValueExA(key, kValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
            type == REG_DWORD)
            saved_ = value;
        RegCloseKey(key);
    }
    ~AppsThemeKeeper() {
        HKEY key = Open();
        if (!key) return;
        if (saved_)
            RegSetValueExA(key, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*saved_), sizeof *saved_);
        else
            RegDeleteValueA(key, kValue);
        RegCloseKey(key);
    }
    AppsThemeKeeper(const AppsThemeKeeper&) = delete;
    AppsThemeKeeper& operator=(const AppsThemeKeeper&) = delete;

    // Sets the apps' theme; false when the registry refused.
    static bool UseDark(bool dark) {
        HKEY key = Open();
        if (!key) return false;
        const DWORD light = dark ? 0 : 1;
        const bool set =
            RegSetValueExA(key, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&light), sizeof light) ==
            ERROR_SUCCESS;
        RegCloseKey(key);
        return set;
    }

    // What the system sends every top-level window after the change.
    static void TellWindow(HWND window) {
        SendMessageA(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("ImmersiveColorSet"));
    }

private:
    static constexpr const char* kKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    static constexpr const char* kValue = "AppsUseLightTheme";

    static HKEY Open() {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return nullptr;
        return key;
    }

    std::optional<DWORD> saved_;
};

}  // namespace nuxotest
