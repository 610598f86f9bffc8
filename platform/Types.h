// Basic value types shared by the program and both platform backends.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// A system window, as the program refers to it: an opaque number, 0 for none.
using WindowHandle = std::uintptr_t;

// Screen pixels, y growing downwards. Physical pixels: the program is aware
// of each monitor's DPI, so nothing on any monitor is scaled behind its back.
struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle in screen pixels, right and bottom exclusive.
struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// One window message as a form's handler sees it. Handlers may set `result`.
struct Message {
    std::uint32_t msg = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::intptr_t result = 0;
};

// The low 16 bits of a message parameter, where the system packs two values
// into one (a command's id is the low word of its wParam).
constexpr std::uint16_t LowWord(std::uintptr_t value) { return static_cast<std::uint16_t>(value & 0xFFFFu); }

// System message numbers the program handles or sends by name.
namespace msg {
inline constexpr std::uint32_t kClose = 0x0010;
inline constexpr std::uint32_t kQueryEndSession = 0x0011;
inline constexpr std::uint32_t kCommand = 0x0111;
// A dialog's cancel command (Escape), the low word of a command's wParam.
inline constexpr std::uintptr_t kCancelCommandId = 2;
inline constexpr std::uint32_t kTimer = 0x0113;
inline constexpr std::uint32_t kHotKey = 0x0312;
// A window's monitor changed its DPI, or the window moved to a monitor of
// another DPI: the new DPI in the low word of wParam, and in lParam a pointer
// to the rectangle the system suggests (a ScreenRect, laid out as the
// system's RECT).
inline constexpr std::uint32_t kDpiChanged = 0x02E0;
}  // namespace msg

}  // namespace platform
