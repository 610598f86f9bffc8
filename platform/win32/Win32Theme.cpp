// The theme on Win32: the user's settings from the registry (Wine's own
// registry under Wine, so that its value decides what the program paints
// there) and from the high-contrast setting; the light and high-contrast
// palettes are the system's colours. What the system draws itself follows
// through calls looked up at run time, which older systems lack and which
// then change nothing: DWM's immersive dark-mode attribute for the title
// bar, the "DarkMode_Explorer" visual style for the controls that have one
// (and none for those whose style would keep their captions dark), and
// uxtheme's app mode for the popup menus.
#include <map>

#include "platform/Library.h"
#include "platform/Theme.h"
#include "platform/win32/Win32Controls.h"
#include "platform/win32/Win32Handles.h"

namespace platform {
namespace {

constexpr const char* kPersonalizeKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const char* kAppsUseLightTheme = "AppsUseLightTheme";

// dwmapi's DwmSetWindowAttribute and its dark title bar attribute (20 from
// Windows 10 20H1, 19 on the builds before).
using DwmSetWindowAttributeFn = HRESULT WINAPI(HWND, DWORD, const void*, DWORD);
constexpr DWORD kImmersiveDarkMode = 20;
constexpr DWORD kImmersiveDarkModeBefore20H1 = 19;
// uxtheme's SetWindowTheme, and its unnamed exports 135 (SetPreferredAppMode;
// AllowDarkModeForApp before 1903, which takes the same 1 as yes) and 136
// (FlushMenuThemes).
using SetWindowThemeFn = HRESULT WINAPI(HWND, const wchar_t*, const wchar_t*);
using SetPreferredAppModeFn = int WINAPI(int);
using FlushMenuThemesFn = void WINAPI();
constexpr WORD kSetPreferredAppMode = 135;
constexpr WORD kFlushMenuThemes = 136;
constexpr int kAllowDark = 1;

const Library& UxTheme() {
    static const Library library = Library::FromSystemFolder("uxtheme.dll");
    return library;
}

template <typename Signature>
Signature* UxThemeExport(WORD ordinal) {
    return UxTheme().Procedure<Signature>(reinterpret_cast<const char*>(static_cast<ULONG_PTR>(ordinal)));
}

bool HighContrastOn() {
    HIGHCONTRASTA setting{};
    setting.cbSize = sizeof setting;
    return SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof setting, &setting, 0) &&
           (setting.dwFlags & HCF_HIGHCONTRASTON);
}

bool AppsUseDarkTheme() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kPersonalizeKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0, value = 1, size = sizeof value;
    const bool read = RegQueryValueExA(key, kAppsUseLightTheme, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                       &size) == ERROR_SUCCESS &&
                      type == REG_DWORD;
    RegCloseKey(key);
    return read && value == 0;
}

std::uint32_t SystemColour(int index) {
    const COLORREF c = GetSysColor(index);
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
}

}  // namespace

ThemeKind CurrentTheme() {
    if (HighContrastOn()) return ThemeKind::HighContrast;
    return AppsUseDarkTheme() ? ThemeKind::Dark : ThemeKind::Light;
}

Palette PaletteFor(ThemeKind kind) {
    if (kind == ThemeKind::Dark) return kDarkPalette;
    // The colours the system's own dialogs use; a link in the light theme
    // is the classic blue, in high contrast the user's hyperlink colour.
    return {kind,
            SystemColour(COLOR_BTNFACE),
            SystemColour(COLOR_WINDOWTEXT),
            SystemColour(COLOR_WINDOW),
            SystemColour(COLOR_WINDOWTEXT),
            kind == ThemeKind::HighContrast ? SystemColour(COLOR_HOTLIGHT) : 0x0000FF};
}

namespace win32 {

COLORREF ColourRefOf(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

HBRUSH BrushOf(std::uint32_t rgb) {
    // A handful of colours for the whole run: the brushes are kept.
    static std::map<std::uint32_t, GdiObject<HBRUSH>> brushes;
    auto found = brushes.find(rgb);
    if (found == brushes.end()) found = brushes.try_emplace(rgb, CreateSolidBrush(ColourRefOf(rgb))).first;
    return found->second.get();
}

void ShowTitleBarIn(HWND window, ThemeKind kind) {
    static const Library dwm = Library::FromSystemFolder("dwmapi.dll");
    static const auto setAttribute = dwm.Procedure<DwmSetWindowAttributeFn>("DwmSetWindowAttribute");
    if (!setAttribute) return;
    const BOOL dark = kind == ThemeKind::Dark ? TRUE : FALSE;
    if (FAILED(setAttribute(window, kImmersiveDarkMode, &dark, sizeof dark)))
        setAttribute(window, kImmersiveDarkModeBefore20H1, &dark, sizeof dark);
}

void ShowControlIn(HWND window, ThemeKind kind, DarkStyle dark) {
    static const auto setTheme = UxTheme().Procedure<SetWindowThemeFn>("SetWindowTheme");
    if (!setTheme) return;
    if (kind != ThemeKind::Dark)
        setTheme(window, nullptr, nullptr);  // the system's choice again
    else if (dark == DarkStyle::SystemDark)
        setTheme(window, L"DarkMode_Explorer", nullptr);
    else
        setTheme(window, L"", L"");  // no style: drawn in the dialog's colours
}

void LetMenusFollowTheAppTheme() {
    static const bool allowed = [] {
        const auto setMode = UxThemeExport<SetPreferredAppModeFn>(kSetPreferredAppMode);
        if (setMode) setMode(kAllowDark);
        return setMode != nullptr;
    }();
    // The menus' theme data may be of the theme before a change.
    if (const auto flush = UxThemeExport<FlushMenuThemesFn>(kFlushMenuThemes); allowed && flush) flush();
}

}  // namespace win32
}  // namespace platform
