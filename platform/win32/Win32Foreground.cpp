// The window in front, the shell's full-screen state, the animation setting
// and capture exclusion on Win32. The foreground watch listens to the
// shell's hook messages (window activated, full-screen program activated);
// WinEvent hooks were left aside on purpose: their callbacks run as calls
// from the thread that raised the event, and under Wine they stalled the
// desktop's own process while it waited for ours.
#include "platform/Foreground.h"
#include "platform/Library.h"
#include "platform/win32/Win32Handles.h"

#include <shellapi.h>


namespace platform {
namespace {

// The shell's notifications (a window activated, a full-screen program
// activated, a window moved to another monitor...) arrive at a hidden
// window of our own, which turns each burst of them into one message to the
// watcher. They are posted, so the shell never waits for us.
struct Watch {
    HWND target = nullptr;
    UINT message = 0;
    bool pending = false;  // a message is on its way and not yet answered
    HWND listener = nullptr;
    UINT shellHookMessage = 0;
};
Watch g_watch;

constexpr const char* kListenerClass = "NuxoForegroundListener";

void Notify() {
    if (!g_watch.target || g_watch.pending) return;
    g_watch.pending = PostMessageA(g_watch.target, g_watch.message, 0, 0) != FALSE;
}

LRESULT CALLBACK ListenerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != 0 && msg == g_watch.shellHookMessage) {
        Notify();
        return 0;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}

// The last program name looked up, so that the twice-a-second check does not
// open the same process again and again.
struct ProgramCache {
    DWORD pid = 0;
    std::string name;
};
ProgramCache g_programCache;

std::string ProgramOf(DWORD pid) {
    if (pid != g_programCache.pid) g_programCache = {pid, win32::ProgramFileName(pid)};
    return g_programCache.name;
}

ScreenRect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

ForegroundWindow QueryForegroundWindow() {
    g_watch.pending = false;
    ForegroundWindow front;
    const HWND window = GetForegroundWindow();
    front.window = reinterpret_cast<WindowHandle>(window);
    if (!window || win32::IsShellWindow(window)) return front;
    front.shell = false;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    front.ownProcess = pid == GetCurrentProcessId();
    if (!front.ownProcess) front.program = ProgramOf(pid);
    // The client area: a maximised window keeps its caption (and usually
    // the taskbar) in view, a full-screen one shows nothing but its client.
    RECT client{};
    if (GetClientRect(window, &client)) {
        POINT topLeft{client.left, client.top};
        POINT bottomRight{client.right, client.bottom};
        ClientToScreen(window, &topLeft);
        ClientToScreen(window, &bottomRight);
        front.bounds = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
        front.monitor = FromRect(info.rcMonitor);
    return front;
}

bool SystemInFullScreenState() {
    QUERY_USER_NOTIFICATION_STATE state{};
    if (SHQueryUserNotificationState(&state) != S_OK) return false;
    return state == QUNS_BUSY || state == QUNS_RUNNING_D3D_FULL_SCREEN || state == QUNS_PRESENTATION_MODE;
}

bool ClientAreaAnimationsOn() {
    BOOL on = TRUE;
    if (!SystemParametersInfoA(SPI_GETCLIENTAREAANIMATION, 0, &on, 0)) return true;
    return on != FALSE;
}

namespace {

bool SystemCanHideFromCapture() {
    // Excluding a window from capture came with Windows 10 version 2004
    // (build 19041). GetVersionEx lies to programs without a manifest that
    // names Windows 10, so ask ntdll.
    using RtlGetVersionFn = LONG WINAPI(OSVERSIONINFOW*);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    const Library ntdll = Library::FromSystemFolder("ntdll.dll");
    const auto rtlGetVersion = ntdll.Procedure<RtlGetVersionFn>("RtlGetVersion");
    return rtlGetVersion && rtlGetVersion(&version) == 0 &&
           (version.dwMajorVersion > 10 || (version.dwMajorVersion == 10 && version.dwBuildNumber >= 19041));
}

// The version does not change while the program runs.
const bool g_canHideFromCapture = SystemCanHideFromCapture();

}  // namespace

bool CanHideFromCapture(std::string* reason) {
    if (g_canHideFromCapture) return true;
    if (reason) *reason = "Needs Windows 10 version 2004 or later";
    return false;
}

void SetHiddenFromCapture(WindowHandle window, bool hidden) {
    if (!g_canHideFromCapture) return;
    SetWindowDisplayAffinity(reinterpret_cast<HWND>(window), hidden ? WDA_EXCLUDEFROMCAPTURE : WDA_NONE);
}

void WatchForeground(WindowHandle target, std::uint32_t message) {
    g_watch.target = reinterpret_cast<HWND>(target);
    g_watch.message = message;
    g_watch.pending = false;
    if (g_watch.listener) return;
    g_watch.shellHookMessage = RegisterWindowMessageA("SHELLHOOK");
    g_watch.listener = win32::CreateListenerWindow(kListenerClass, ListenerProc);
    // Where the shell does not offer its hook, the controller's own check
    // still finds every change within half a second.
    if (g_watch.listener && !RegisterShellHookWindow(g_watch.listener)) {
        DestroyWindow(g_watch.listener);
        g_watch.listener = nullptr;
    }
}

void StopWatchingForeground() {
    if (g_watch.listener) {
        DeregisterShellHookWindow(g_watch.listener);
        DestroyWindow(g_watch.listener);
    }
    g_watch = {};
}

}  // namespace platform
