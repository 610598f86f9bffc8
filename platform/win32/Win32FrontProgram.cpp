// The program in front on Win32: the foreground window when it qualifies,
// else the first qualifying window of the stacking order (EnumWindows walks
// it from the top). A window qualifies when it is a shown, not minimised,
// unowned application window (no tool window, not cloaked) of another
// process, and is not the desktop or the taskbar. Its program is the file
// name of its process's image (for a Store app's frame, the app's).
#include <string>

#include "platform/FrontProgram.h"
#include "platform/Library.h"
#include "platform/win32/Win32Handles.h"

namespace platform {
namespace {

constexpr DWORD kDwmCloaked = 14;  // DWMWA_CLOAKED

using DwmGetWindowAttributeFn = HRESULT WINAPI(HWND, DWORD, PVOID, DWORD);

// Windows hidden by the window manager (suspended store apps, other virtual
// desktops) still count as shown to IsWindowVisible.
bool Cloaked(HWND window) {
    static const Library dwm = Library::FromSystemFolder("dwmapi.dll");
    static const auto get = dwm.Procedure<DwmGetWindowAttributeFn>("DwmGetWindowAttribute");
    DWORD cloaked = 0;
    return get && SUCCEEDED(get(window, kDwmCloaked, &cloaked, sizeof(cloaked))) && cloaked != 0;
}

bool Qualifies(HWND window) {
    if (!window || !IsWindowVisible(window) || IsIconic(window)) return false;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) return false;
    if (GetWindow(window, GW_OWNER) != nullptr) return false;
    if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return false;
    RECT rect{};
    if (!GetWindowRect(window, &rect) || rect.right <= rect.left || rect.bottom <= rect.top) return false;
    return !win32::IsShellWindow(window) && !Cloaked(window);
}

BOOL CALLBACK TakeFirstQualifying(HWND window, LPARAM found) {
    if (!Qualifies(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

std::string ProgramOf(HWND window) { return win32::ProgramFileName(win32::ProgramProcessOf(window)); }

}  // namespace

std::string ProgramInFront() {
    HWND window = GetForegroundWindow();
    if (!Qualifies(window)) {
        window = nullptr;
        EnumWindows(TakeFirstQualifying, reinterpret_cast<LPARAM>(&window));
    }
    return window ? ProgramOf(window) : std::string();
}

}  // namespace platform
