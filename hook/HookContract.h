// What the program and Trailhook.dll agree on: the two exports, the client id
// the program identifies itself with, and the message that carries the
// pointer's position.
#pragma once
#include <cstdint>

namespace hook {

// wParam: pointer x, lParam: pointer y, screen pixels, signed 32-bit.
inline constexpr std::uint32_t WM_POINTER_MOVED = 0x8028;

// A left or right mouse button went down: wParam x, lParam y as above.
// Posted to the same window as the moves, while the feed is started.
inline constexpr std::uint32_t WM_POINTER_PRESSED = 0x8029;

// Any other value makes SetMouseEnabled refuse.
inline constexpr std::uint32_t HOOK_CLIENT_ID = 0x4E58434Fu;  // "NXCO"

inline constexpr const char* kLibraryFileName = "Trailhook.dll";
inline constexpr const char* kEnableExport = "SetMouseEnabled";
inline constexpr const char* kDisableExport = "SetMouseDisabled";

// Both exports use the platform's default calling convention for 64-bit code;
// the window handle travels as a pointer-sized integer, the result as a
// 32-bit boolean.
using SetMouseEnabledProc = std::int32_t (*)(std::uint32_t clientId, std::uintptr_t window);
using SetMouseDisabledProc = std::int32_t (*)();

}  // namespace hook
