// The desktop-change watch on Win32. The changes arrive as broadcasts to
// every top-level window (display, DPI, work area, power), which a
// message-only window would miss, and as the session notification, which
// wants a window registered for it; so a hidden top-level window of our own
// takes them and turns each burst into one message to the watcher.
#include "platform/DesktopChanges.h"
#include "platform/win32/Win32Burst.h"
#include "platform/win32/Win32Handles.h"

#include <wtsapi32.h>

namespace platform {

struct DesktopChangeWatch::Listener {
    win32::Burst burst;
    HWND window = nullptr;
    bool sessionRegistered = false;
};

namespace {

using Listener = DesktopChangeWatch::Listener;

constexpr const char* kListenerClass = "NuxoDesktopListener";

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
    auto* listener = reinterpret_cast<Listener*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (listener && listener->burst.Settles(msg)) return 0;
    if (listener && IsDesktopChange(msg, wParam)) listener->burst.Notify(window);
    // The default handling answers each the way the system expects.
    return DefWindowProcA(window, msg, wParam, lParam);
}

}  // namespace

DesktopChangeWatch::DesktopChangeWatch(WindowHandle target, std::uint32_t message)
    : listener_(std::make_unique<Listener>()) {
    listener_->burst.target = reinterpret_cast<HWND>(target);
    listener_->burst.message = message;
    listener_->window = win32::CreateListenerWindow(kListenerClass, ListenerProc);
    if (!listener_->window) return;
    SetWindowLongPtrA(listener_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(listener_.get()));
    // Without the session notification (a system without the service) the
    // other changes still arrive.
    listener_->sessionRegistered =
        WTSRegisterSessionNotification(listener_->window, NOTIFY_FOR_THIS_SESSION) != FALSE;
}

DesktopChangeWatch::~DesktopChangeWatch() {
    if (!listener_->window) return;
    if (listener_->sessionRegistered) WTSUnRegisterSessionNotification(listener_->window);
    DestroyWindow(listener_->window);
}

}  // namespace platform
