// The monitors on Win32: EnumDisplayMonitors, MonitorFromPoint/Rect and
// GetMonitorInfo, with each monitor's DPI from GetDpiForMonitor where the
// system has it (Windows 8.1 on) and the system DPI elsewhere. The DPI
// awareness calls are looked up at run time too, newest first, so the program
// still starts on Windows 7. Nothing is kept between calls.
#include <algorithm>

#include "platform/Library.h"
#include "platform/Monitors.h"
#include "platform/win32/Win32Handles.h"

namespace platform {
namespace {

// shcore.dll's GetDpiForMonitor and SetProcessDpiAwareness, user32's
// SetProcessDpiAwarenessContext (Windows 10 1703 on) and SetProcessDPIAware
// (Vista on).
using GetDpiForMonitorFn = HRESULT WINAPI(HMONITOR, int, UINT*, UINT*);
using SetProcessDpiAwarenessFn = HRESULT WINAPI(int);
using SetProcessDpiAwarenessContextFn = BOOL WINAPI(HANDLE);
using SetProcessDpiAwareFn = BOOL WINAPI();

constexpr int kEffectiveDpi = 0;             // MDT_EFFECTIVE_DPI
constexpr int kProcessPerMonitorAware = 2;   // PROCESS_PER_MONITOR_DPI_AWARE
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));
const HANDLE kPerMonitorAware = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-3));

// shcore.dll, loaded once and kept for the process; not loaded where the
// system has none.
const Library& ShellCore() {
    static const Library library = Library::FromSystemFolder("shcore.dll");
    return library;
}

std::int32_t SystemDpi() {
    const win32::ScreenDc screen;
    const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
    return dpi > 0 ? dpi : kStandardDpi;
}

std::int32_t DpiOf(HMONITOR monitor) {
    static const auto getDpi = ShellCore().Procedure<GetDpiForMonitorFn>("GetDpiForMonitor");
    UINT x = 0, y = 0;
    if (getDpi && getDpi(monitor, kEffectiveDpi, &x, &y) == S_OK && x > 0) return static_cast<std::int32_t>(x);
    return SystemDpi();
}

ScreenRect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

struct Described {
    Monitor monitor;
    bool primary = false;
};

bool Describe(HMONITOR handle, Described& out) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!handle || !GetMonitorInfoA(handle, &info)) return false;
    out.monitor = {FromRect(info.rcMonitor), FromRect(info.rcWork), DpiOf(handle)};
    out.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    return true;
}

Monitor PrimaryScreen() {
    const ScreenRect whole{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return {whole, whole, SystemDpi()};
}

Monitor DescribeOr(HMONITOR handle) {
    Described described;
    return Describe(handle, described) ? described.monitor : PrimaryScreen();
}

BOOL CALLBACK CollectMonitor(HMONITOR handle, HDC, LPRECT, LPARAM data) {
    Described described;
    if (Describe(handle, described)) reinterpret_cast<std::vector<Described>*>(data)->push_back(described);
    return TRUE;
}

}  // namespace

std::vector<Monitor> Monitors() {
    std::vector<Described> found;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&found));
    std::stable_partition(found.begin(), found.end(), [](const Described& d) { return d.primary; });
    std::vector<Monitor> monitors;
    for (const Described& d : found) monitors.push_back(d.monitor);
    if (monitors.empty()) monitors.push_back(PrimaryScreen());
    return monitors;
}

Monitor MonitorAt(Point p) { return DescribeOr(MonitorFromPoint(POINT{p.x, p.y}, MONITOR_DEFAULTTONEAREST)); }

Monitor MonitorOfRect(const ScreenRect& rect) {
    const RECT r{rect.left, rect.top, rect.right, rect.bottom};
    return DescribeOr(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST));
}

void UsePhysicalPixels() {
    // Each call fails once the process has an awareness (from its manifest
    // or an earlier call), which leaves that awareness as it is.
    const Library user = Library::FromSystemFolder("user32.dll");
    if (const auto setContext = user.Procedure<SetProcessDpiAwarenessContextFn>("SetProcessDpiAwarenessContext")) {
        if (setContext(kPerMonitorAwareV2) || GetLastError() == ERROR_ACCESS_DENIED) return;
        // Before Windows 10 1703 there is no second version.
        if (setContext(kPerMonitorAware) || GetLastError() == ERROR_ACCESS_DENIED) return;
    }
    if (const auto setAwareness = ShellCore().Procedure<SetProcessDpiAwarenessFn>("SetProcessDpiAwareness")) {
        setAwareness(kProcessPerMonitorAware);
        return;
    }
    if (const auto setAware = user.Procedure<SetProcessDpiAwareFn>("SetProcessDPIAware")) setAware();
}

}  // namespace platform
