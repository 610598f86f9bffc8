// The window in front, the shell's full-screen state, the animation setting
// and capture exclusion on Win32. The foreground watch is a pair of
// out-of-context WinEvent hooks on the UI thread: foreground changes
// system-wide, and location changes of the thread that owns the window in
// front only (moves are frequent everywhere: a system-wide hook would be
// called for every window that moves, our own effect windows included). It
// posts one message per burst of events, so that dragging a window does not
// flood the queue.
#include "platform/Foreground.h"
#include "platform/win32/Win32Handles.h"

#include <shellapi.h>

#include <array>
#include <cstring>

namespace platform {
namespace {

// A process handle closed when it goes.
class ProcessHandle {
public:
    explicit ProcessHandle(DWORD pid) : handle_(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {}
    ~ProcessHandle() {
        if (handle_) CloseHandle(handle_);
    }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// A WinEvent hook removed when it goes.
class WinEventHook {
public:
    WinEventHook() = default;
    ~WinEventHook() { Remove(); }
    WinEventHook(const WinEventHook&) = delete;
    WinEventHook& operator=(const WinEventHook&) = delete;
    // pid and thread 0: every process and thread.
    void Install(DWORD event, WINEVENTPROC proc, DWORD pid = 0, DWORD thread = 0) {
        Remove();
        hook_ = SetWinEventHook(event, event, nullptr, proc, pid, thread,
                                WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    }
    void Remove() {
        if (hook_) UnhookWinEvent(hook_);
        hook_ = nullptr;
    }

private:
    HWINEVENTHOOK hook_ = nullptr;
};

struct Watch {
    HWND target = nullptr;
    UINT message = 0;
    bool pending = false;  // a message is on its way and not yet answered
    WinEventHook foreground;
    WinEventHook location;
    DWORD locationThread = 0;  // the thread whose moves the location hook sees
};
Watch g_watch;

// The last program name looked up, so that the twice-a-second check does not
// open the same process again and again.
struct ProgramCache {
    DWORD pid = 0;
    std::string name;
};
ProgramCache g_programCache;

void Notify() {
    if (!g_watch.target || g_watch.pending) return;
    g_watch.pending = PostMessageA(g_watch.target, g_watch.message, 0, 0) != FALSE;
}

void CALLBACK LocationEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
    if (object != OBJID_WINDOW || child != CHILDID_SELF || window != GetForegroundWindow()) return;
    Notify();
}

// The location hook follows the thread of the window in front.
void FollowForegroundThread() {
    if (!g_watch.target) return;
    DWORD pid = 0;
    const HWND front = GetForegroundWindow();
    const DWORD thread = front ? GetWindowThreadProcessId(front, &pid) : 0;
    if (thread == g_watch.locationThread) return;
    g_watch.locationThread = thread;
    if (thread == 0 || pid == GetCurrentProcessId())
        g_watch.location.Remove();
    else
        g_watch.location.Install(EVENT_OBJECT_LOCATIONCHANGE, LocationEvent, pid, thread);
}

void CALLBACK ForegroundEvent(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {
    FollowForegroundThread();
    Notify();
}

bool IsShellWindow(HWND window) {
    if (!window || window == GetDesktopWindow() || window == GetShellWindow()) return true;
    std::array<char, 64> name{};
    if (GetClassNameA(window, name.data(), static_cast<int>(name.size())) == 0) return false;
    for (const char* shellClass : {"Progman", "WorkerW", "Shell_TrayWnd", "Shell_SecondaryTrayWnd"})
        if (std::strcmp(name.data(), shellClass) == 0) return true;
    return false;
}

std::string ProgramOf(DWORD pid) {
    if (pid == g_programCache.pid) return g_programCache.name;
    std::string name;
    ProcessHandle process(pid);
    if (process.get()) {
        std::array<char, MAX_PATH * 2> path{};
        DWORD size = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameA(process.get(), 0, path.data(), &size)) {
            const std::string full(path.data(), size);
            const std::size_t slash = full.find_last_of("\\/");
            name = slash == std::string::npos ? full : full.substr(slash + 1);
        }
    }
    g_programCache = {pid, name};
    return name;
}

ScreenRect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

ForegroundWindow QueryForegroundWindow() {
    g_watch.pending = false;
    FollowForegroundThread();  // in case the foreground event never came
    ForegroundWindow front;
    const HWND window = GetForegroundWindow();
    front.window = reinterpret_cast<WindowHandle>(window);
    if (IsShellWindow(window)) return front;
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
    using RtlGetVersionProc = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    const auto rtlGetVersion =
        ntdll ? reinterpret_cast<RtlGetVersionProc>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
              : nullptr;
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
    g_watch.foreground.Install(EVENT_SYSTEM_FOREGROUND, ForegroundEvent);
    g_watch.locationThread = 0;
    FollowForegroundThread();
}

void StopWatchingForeground() {
    g_watch.foreground.Remove();
    g_watch.location.Remove();
    g_watch.locationThread = 0;
    g_watch.target = nullptr;
    g_watch.message = 0;
    g_watch.pending = false;
}

}  // namespace platform
