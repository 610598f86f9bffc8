// The window in front, the shell's full-screen state, the animation setting
// and capture exclusion on Win32. The foreground watch listens to the
// shell's hook messages (window activated, full-screen program activated);
// WinEvent hooks were left aside on purpose: their callbacks run as calls
// from the thread that raised the event, and under Wine they stalled the
// desktop's own process while it waited for ours.
#include "platform/Foreground.h"
#include "platform/Library.h"
#include "platform/win32/Win32Burst.h"
#include "platform/win32/Win32Handles.h"

#include <shellapi.h>


namespace platform {
namespace {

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
    ForegroundWindow front;
    const HWND window = GetForegroundWindow();
    front.window = reinterpret_cast<WindowHandle>(window);
    if (!window || win32::IsShellWindow(window)) return front;
    front.shell = false;
    const DWORD pid = win32::ProgramProcessOf(window);
    front.ownProcess = pid == GetCurrentProcessId();
    if (!front.ownProcess) front.program = ProgramOf(pid);
    front.maximised = IsZoomed(window) != FALSE;
    RECT bounds{};
    if (GetWindowRect(window, &bounds)) front.bounds = FromRect(bounds);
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

// The shell's notifications (a window activated, a full-screen program
// activated, a window moved to another monitor...) arrive at a hidden
// window of our own, which turns each burst of them into one message to the
// watcher. They are posted, so the shell never waits for us.
struct ForegroundWatch::Listener {
    win32::Burst burst;
    HWND window = nullptr;
    UINT shellHookMessage = 0;
};

namespace {

using Listener = ForegroundWatch::Listener;

constexpr const char* kListenerClass = "NuxoForegroundListener";

LRESULT CALLBACK ListenerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* listener = reinterpret_cast<Listener*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (listener && listener->burst.Settles(msg)) return 0;
    if (listener && msg != 0 && msg == listener->shellHookMessage) {
        listener->burst.Notify(window);
        return 0;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}

}  // namespace

ForegroundWatch::ForegroundWatch(WindowHandle target, std::uint32_t message) : listener_(std::make_unique<Listener>()) {
    listener_->burst.target = reinterpret_cast<HWND>(target);
    listener_->burst.message = message;
    listener_->shellHookMessage = RegisterWindowMessageA("SHELLHOOK");
    listener_->window = win32::CreateListenerWindow(kListenerClass, ListenerProc);
    if (!listener_->window) return;
    SetWindowLongPtrA(listener_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(listener_.get()));
    // Where the shell does not offer its hook, the controller's own check
    // still finds every change within half a second.
    if (!RegisterShellHookWindow(listener_->window)) {
        DestroyWindow(listener_->window);
        listener_->window = nullptr;
    }
}

ForegroundWatch::~ForegroundWatch() {
    if (!listener_->window) return;
    DeregisterShellHookWindow(listener_->window);
    DestroyWindow(listener_->window);
}

}  // namespace platform
