// Owners of the system handles the Windows backend takes: device contexts,
// GDI objects and their selection into a context, processes, and strings
// converted between the 8-bit code page and UTF-16; and the few questions
// about other windows and processes that more than one unit asks. Each owner gives its
// handle back when it goes out of scope (most are a UniqueHandle with the
// call that releases it), so an early return never leaks one. Nothing here
// knows about the program; only platform/win32 includes this file.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstring>
#include <string>
#include <utility>

namespace platform::win32 {

// A handle and the call that gives it back: `Release` is a function object
// that takes the handle. The handle is given back once, when the owner goes,
// unless it is null.
template <typename Handle, typename Release>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    ~UniqueHandle() {
        if (handle_) Release{}(handle_);
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    Handle handle_ = nullptr;
};

struct ReleaseScreenDc {
    void operator()(HDC dc) const { ReleaseDC(nullptr, dc); }
};
struct DeleteDc {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
struct DeleteGdiObject {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct CloseKernelHandle {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// A device context of the whole screen (GetDC with no window).
class ScreenDc : public UniqueHandle<HDC, ReleaseScreenDc> {
public:
    ScreenDc() : UniqueHandle(GetDC(nullptr)) {}
};

// A memory device context compatible with another one.
class MemoryDc : public UniqueHandle<HDC, DeleteDc> {
public:
    explicit MemoryDc(HDC reference) : UniqueHandle(CreateCompatibleDC(reference)) {}
};

// A GDI object (bitmap, brush, font...) deleted with DeleteObject. It must be
// selected out of every context before it goes: declare it before the
// SelectedObject that selects it.
template <typename Handle>
using GdiObject = UniqueHandle<Handle, DeleteGdiObject>;

// Selects an object into a context and puts the previous one back.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(object ? SelectObject(dc, object) : nullptr) {}
    ~SelectedObject() {
        if (previous_) SelectObject(dc_, previous_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A process opened for reading its image name, closed when it goes.
class ProcessHandle : public UniqueHandle<HANDLE, CloseKernelHandle> {
public:
    explicit ProcessHandle(DWORD id) : UniqueHandle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id)) {}
};

// The file name (no folder) of a process's program; empty when the process
// cannot be opened or asked.
inline std::string ProgramFileName(DWORD processId) {
    const ProcessHandle process(processId);
    if (!process.get()) return {};
    char path[MAX_PATH * 2] = {};
    DWORD size = sizeof path;
    if (!QueryFullProcessImageNameA(process.get(), 0, path, &size)) return {};
    const std::string full(path, size);
    const std::size_t slash = full.find_last_of("\\/");
    return slash == std::string::npos ? full : full.substr(slash + 1);
}

// The process whose program a top-level window shows. A Store app's window
// in front is the system's frame host's ("ApplicationFrameWindow"); the app
// itself owns the core window inside that frame, a child of another
// process. A frame whose app is not inside it (suspended, closing) stays
// the frame host's.
namespace detail {
struct FrameSearch {
    DWORD frameProcess = 0;
    DWORD appProcess = 0;
};
inline BOOL CALLBACK TakeChildOfOtherProcess(HWND child, LPARAM search) {
    auto* s = reinterpret_cast<FrameSearch*>(search);
    DWORD process = 0;
    GetWindowThreadProcessId(child, &process);
    if (process == 0 || process == s->frameProcess) return TRUE;
    s->appProcess = process;
    return FALSE;
}
}  // namespace detail

inline DWORD ProgramProcessOf(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char name[32] = {};
    if (GetClassNameA(window, name, static_cast<int>(sizeof name)) == 0 ||
        std::strcmp(name, "ApplicationFrameWindow") != 0)
        return process;
    detail::FrameSearch search{process, 0};
    EnumChildWindows(window, detail::TakeChildOfOtherProcess, reinterpret_cast<LPARAM>(&search));
    return search.appProcess != 0 ? search.appProcess : process;
}

// The desktop and the shell's own windows (the taskbars, the tray's overflow
// area, the desktop's background windows): never a program in front, never
// one that fills the screen or that the user can exclude, although they
// belong to a process like any program's.
inline bool IsShellWindow(HWND window) {
    if (window == GetDesktopWindow() || window == GetShellWindow()) return true;
    char name[64] = {};
    if (GetClassNameA(window, name, static_cast<int>(sizeof name)) == 0) return false;
    for (const char* shellClass :
         {"Progman", "WorkerW", "Shell_TrayWnd", "Shell_SecondaryTrayWnd", "NotifyIconOverflowWindow"})
        if (std::strcmp(name, shellClass) == 0) return true;
    return false;
}

// A top-level window of the program's own that is never shown, of a class
// registered here on first use: where the system talks only to top-level
// windows (shell hook messages, broadcasts), it listens. Null on failure.
inline HWND CreateListenerWindow(const char* className, WNDPROC procedure) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    if (!GetClassInfoA(instance, className, &wc)) {
        wc = {};
        wc.lpfnWndProc = procedure;
        wc.hInstance = instance;
        wc.lpszClassName = className;
        if (!RegisterClassA(&wc)) return nullptr;
    }
    return CreateWindowExA(WS_EX_TOOLWINDOW, className, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance,
                           nullptr);
}

// Text from the program's 8-bit strings (the system's ANSI code page) as the
// UTF-16 that wide-character APIs take, and back.
std::wstring WideFromAnsi(const std::string& text);
std::string AnsiFromWide(const std::wstring& text);

}  // namespace platform::win32
