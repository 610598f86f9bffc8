// The colours the program's dialogs are drawn in, as the user's Windows
// settings choose them: light, dark (apps use the dark theme) or high
// contrast. A theme is a palette, not a way of drawing: the dialogs paint
// what they paint themselves (their background, their labels' and check
// boxes' text, the lists and edits) from the palette of the theme they took.
// A dialog takes the theme when it is made and again at each theme change
// (IsThemeChange), which repaints it.
#pragma once
#include <cstdint>

#include "platform/Types.h"

namespace platform {

enum class ThemeKind { Light, Dark, HighContrast };

// 0x00RRGGBB colours.
struct Palette {
    ThemeKind kind = ThemeKind::Light;
    std::uint32_t face = 0;       // the dialog's background and its controls'
    std::uint32_t text = 0;       // captions on the face
    std::uint32_t field = 0;      // the background of edits and lists
    std::uint32_t fieldText = 0;  // their text
    std::uint32_t link = 0;       // a link label's text
    friend bool operator==(const Palette&, const Palette&) = default;
};

// The program's dark palette: a near-black face, light text, fields a step
// lighter than the face, a light blue link.
inline constexpr Palette kDarkPalette{ThemeKind::Dark, 0x202020, 0xF0F0F0, 0x2B2B2B, 0xF0F0F0, 0x6CB8FF};

// What the user's settings ask for now: high contrast while it is on, dark
// while apps use the dark theme (AppsUseLightTheme 0 under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize), light
// otherwise and where the system has no such setting. Asked afresh each time.
ThemeKind CurrentTheme();

// The palette of a theme: light and high contrast are the system's own
// colours (high contrast must keep the user's), dark is the program's.
Palette PaletteFor(ThemeKind kind);

// The system's message that the apps' theme or the contrast setting changed:
// a WM_SETTINGCHANGE naming "ImmersiveColorSet" (its lParam points to the
// name), or a change of the high-contrast setting.
inline constexpr std::uint32_t kSettingChangeMessage = 0x001A;
inline constexpr const char kImmersiveColourSet[] = "ImmersiveColorSet";
inline constexpr std::uintptr_t kHighContrastSetting = 0x0043;  // SPI_SETHIGHCONTRAST
bool IsThemeChange(const Message& m);

}  // namespace platform
