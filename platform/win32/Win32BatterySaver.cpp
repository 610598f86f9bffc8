// The battery-saver watch on Win32. The system reports the power-saving
// status (battery saver, energy saver on later systems) as a power-setting
// change to a window registered for it: a hidden top-level window of our
// own takes WM_POWERBROADCAST / PBT_POWERSETTINGCHANGE, keeps the state the
// notification carries and tells the watcher. The registration itself is
// answered at once with the current state; until then the state is the one
// GetSystemPowerStatus reports.
#include "platform/BatterySaver.h"
#include "platform/win32/Win32Handles.h"

namespace platform {

struct BatterySaverWatch::Listener {
    HWND target = nullptr;
    UINT message = 0;
    HWND window = nullptr;
    HPOWERNOTIFY registration = nullptr;
    bool on = false;
};

namespace {

using Listener = BatterySaverWatch::Listener;

constexpr const char* kListenerClass = "NuxoBatterySaverListener";

// GUID_POWER_SAVING_STATUS: its data is a DWORD, 0 while battery saver is
// off and 1 while it is on.
constexpr GUID kPowerSavingStatus{0xe00958c0, 0xc213, 0x4ace, {0xac, 0x77, 0xfe, 0xcc, 0xed, 0x2e, 0xee, 0xa5}};

// SYSTEM_POWER_STATUS's fourth byte (SystemStatusFlag; "Reserved1" in older
// headers): 1 while battery saver is on.
bool SystemReportsBatterySaver() {
    SYSTEM_POWER_STATUS status{};
    if (!GetSystemPowerStatus(&status)) return false;
    return (status.Reserved1 & 1) != 0;
}

LRESULT CALLBACK ListenerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* listener = reinterpret_cast<Listener*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (listener && msg == WM_POWERBROADCAST && wParam == PBT_POWERSETTINGCHANGE && lParam != 0) {
        const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
        if (IsEqualGUID(setting->PowerSetting, kPowerSavingStatus) && setting->DataLength >= sizeof(DWORD)) {
            DWORD value = 0;
            CopyMemory(&value, setting->Data, sizeof value);
            const bool on = value != 0;
            if (on != listener->on) {
                listener->on = on;
                PostMessageA(listener->target, listener->message, 0, 0);
            }
        }
        return TRUE;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}

}  // namespace

BatterySaverWatch::BatterySaverWatch(WindowHandle target, std::uint32_t message)
    : listener_(std::make_unique<Listener>()) {
    listener_->target = reinterpret_cast<HWND>(target);
    listener_->message = message;
    listener_->on = SystemReportsBatterySaver();
    listener_->window = win32::CreateListenerWindow(kListenerClass, ListenerProc);
    if (!listener_->window) return;
    SetWindowLongPtrA(listener_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(listener_.get()));
    // Without the registration (a system without the notification) the
    // state stays the one read above.
    listener_->registration =
        RegisterPowerSettingNotification(listener_->window, &kPowerSavingStatus, DEVICE_NOTIFY_WINDOW_HANDLE);
}

BatterySaverWatch::~BatterySaverWatch() {
    if (listener_->registration) UnregisterPowerSettingNotification(listener_->registration);
    if (listener_->window) DestroyWindow(listener_->window);
}

bool BatterySaverWatch::On() const { return listener_->on; }

}  // namespace platform
