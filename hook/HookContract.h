// What the program and Trailhook.dll agree on: the two exports, the client id
// the program identifies itself with, and the messages that carry the
// pointer's position.
//
// SetMouseEnabled(HOOK_CLIENT_ID, window) starts the feed to `window` and
// returns 1; it returns 0 (and starts nothing) for another client id, for a
// handle that is not a window, or when the hook could not be installed.
// Called while the feed runs, it moves the feed to the new window. The hook
// runs on a thread of the library's own, so the feed goes on while the
// program's thread is busy; its messages wait in the program's queue.
// SetMouseDisabled stops the feed, and the thread, before it returns (1).
// A program switches the feed off before it frees the library.
#pragma once
#include <cstdint>

namespace hook {

// wParam: pointer x, lParam: pointer y, screen pixels, signed 32-bit.
// Posted when the pointer reaches a new position; the real library skips a
// position equal to the last one it posted (the system reports a still
// pointer again when a window appears under it).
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
using SetMouseEnabledFunction = std::int32_t(std::uint32_t clientId, std::uintptr_t window);
using SetMouseDisabledFunction = std::int32_t();
using SetMouseEnabledProc = SetMouseEnabledFunction*;
using SetMouseDisabledProc = SetMouseDisabledFunction*;

}  // namespace hook
