// The desktop-change watch on Win32. The changes arrive as broadcasts to
// every top-level window (display, DPI, work area, power), which a
// message-only window would miss, and as the session notification, which
// wants a window registered for it; so a hidden top-level window of our own
// takes them and turns each burst into one message to the watcher.
#include "platform/DesktopChanges.h"
#include "platform/win32/Win32Handles.h"

#include <wtsapi32.h>

namespace platform {
namespace {

struct Watch {
    HWND target = nullptr;
    UINT message = 0;
    HWND listener = nullptr;
    bool sessionRegistered = false;
    // A settle message is on its way to the listener: the changes that come
    // before it is taken belong to the same burst.
    bool pending = false;
};
Watch g_watch;

constexpr const char* kListenerClass = "NuxoDesktopListener";
// The listener's own message: the burst is over, tell the watcher.
constexpr UINT kSettle = WM_APP + 1;

bool IsDesktopChange(UINT msg, WPARAM wParam) {
    switch (msg) {
        case WM_DISPLAYCHANGE:
        case WM_DPICHANGED: return true;
        case WM_SETTINGCHANGE: return wParam == SPI_SETWORKAREA;
        case WM_WTSSESSION_CHANGE: return wParam == WTS_SESSION_UNLOCK;
        // Either of the two may come alone: the automatic resume always,
        // the one for a present user only when the user woke the machine.
        case WM_POWERBROADCAST: return wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND;
        default: return false;
    }
}

LRESULT CALLBACK ListenerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kSettle) {
        g_watch.pending = false;
        if (g_watch.target) PostMessageA(g_watch.target, g_watch.message, 0, 0);
        return 0;
    }
    if (IsDesktopChange(msg, wParam) && !g_watch.pending) g_watch.pending = PostMessageA(window, kSettle, 0, 0) != FALSE;
    // The default handling answers each the way the system expects.
    return DefWindowProcA(window, msg, wParam, lParam);
}

}  // namespace

void WatchDesktopChanges(WindowHandle target, std::uint32_t message) {
    g_watch.target = reinterpret_cast<HWND>(target);
    g_watch.message = message;
    if (g_watch.listener) return;
    g_watch.listener = win32::CreateListenerWindow(kListenerClass, ListenerProc);
    // Without the session notification (a system without the service) the
    // other changes still arrive.
    if (g_watch.listener)
        g_watch.sessionRegistered = WTSRegisterSessionNotification(g_watch.listener, NOTIFY_FOR_THIS_SESSION) != FALSE;
}

void StopWatchingDesktopChanges() {
    if (g_watch.listener) {
        if (g_watch.sessionRegistered) WTSUnRegisterSessionNotification(g_watch.listener);
        DestroyWindow(g_watch.listener);
    }
    g_watch = {};
}

}  // namespace platform
