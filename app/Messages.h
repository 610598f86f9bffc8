// The window messages of the program's own, in one place.
#pragma once
#include <cstdint>

#include "hook/HookContract.h"

namespace app {

using hook::WM_POINTER_MOVED;  // hook library -> controller: pointer x, y
using hook::WM_POINTER_PRESSED;  // hook library -> controller: press at x, y

// A second start -> the window titled "Nuxo Cursor": show the settings.
inline constexpr std::uint32_t WM_SHOW_SETTINGS = 0x8032;

// An effect window whose animation ended -> controller. wParam carries the
// window's serial number (never reused), lParam the sender's kind.
inline constexpr std::uint32_t WM_EFFECT_DONE = 0x8064;

// The platform's foreground watch -> controller: the window in front
// changed, moved or resized. No parameters.
inline constexpr std::uint32_t WM_FOREGROUND_CHANGED = 0x8070;

// The platform's desktop-change watch -> controller: the display, a
// monitor's scale or the work area changed, the session was unlocked or the
// machine woke up. No parameters.
inline constexpr std::uint32_t WM_DESKTOP_CHANGED = 0x8071;

// The platform's battery-saver watch -> controller: battery saver went on
// or off. No parameters.
inline constexpr std::uint32_t WM_BATTERY_SAVER_CHANGED = 0x8072;

inline constexpr const char* kApplicationTitle = "Nuxo Cursor";

}  // namespace app
