// The modifier bits of a system-wide hotkey. They are the system's own values
// (MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN): the hotkey texts of the options
// parse into them, and RegisterHotKey (platform/Tray.h) takes them as they are.
#pragma once
#include <cstdint>

namespace platform::hotkey {

inline constexpr std::uint32_t kAlt = 1;
inline constexpr std::uint32_t kControl = 2;
inline constexpr std::uint32_t kShift = 4;
inline constexpr std::uint32_t kWin = 8;

}  // namespace platform::hotkey
