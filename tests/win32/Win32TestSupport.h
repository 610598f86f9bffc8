// What the Windows tests share: pumping the UI thread's messages until
// something happened (with a generous bound, so a fault fails instead of
// hanging), PNG files written on the spot, running a program and reading its
// exit code, telling Wine from Windows, moving the pointer with real input,
// and pictures of the screen.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/Bitmap.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nuxotest {

// Upper bound for waiting on something that normally comes at once. It only
// decides how long a broken build takes to fail.
inline constexpr DWORD kPumpBoundMs = 5000;

// Dispatches the thread's messages until `done` holds, looking at it after
// each message and at least every few milliseconds; false when the bound
// passed first.
bool PumpUntil(const std::function<bool()>& done, DWORD boundMs = kPumpBoundMs);

// Writes a PNG of 8-bit RGBA pixels (0xAARRGGBB, row-major, top row first).
void WritePng(const std::string& path, std::uint32_t width, std::uint32_t height,
              const std::vector<std::uint32_t>& argb);

// The folder of the running test program, ending in a backslash.
std::string ProgramFolder();
std::string ProgramPath();

// Runs `program` with the arguments line in `workingFolder`, its output
// thrown away, and returns its exit code; -1 when it could not be started or
// did not end within the bound.
long RunProgram(const std::string& program, const std::string& arguments, const std::string& workingFolder);

bool RunningOnWine();

// Moves the pointer as a mouse would: an absolute SendInput move, which the
// low-level hooks see (SetCursorPos is not input).
void MovePointerWithSendInput(POINT p);

// Under Wine: the X server's own pointer, moved by xdotool, the way the
// end-to-end runs move it. Available only under Wine with xdotool installed.
bool XdotoolAvailable();
void MovePointerWithXdotool(POINT p);

// Moves the pointer the way that lasts: under Wine the X server's pointer
// (Wine takes the position of an injected move back from the X server at the
// next pointer event there, a window appearing under it for one), elsewhere
// an injected move.
void MovePointer(POINT p);

// Writes what the screen shows (the whole primary screen, or `area` of it),
// layered windows included, as the PNG file `name` in the folder named by the
// environment variable NUXO_SCREENSHOT_DIR (a Unix path is taken as the
// Z: drive's). Returns the file's path, or "" when the variable is unset.
std::string SaveScreenshot(const std::string& name, const RECT* area = nullptr);

// What the screen shows in `area`, layered windows included: 0xFFRRGGBB
// pixels, row by row, top row first.
std::vector<std::uint32_t> CaptureScreen(const RECT& area);

// Runs `body` from inside the next modal or menu loop: a thread timer fires
// only while some loop dispatches messages. A second timer ends a loop the
// body failed to end, so that a fault fails the test instead of hanging it.
class DuringLoop {
public:
    explicit DuringLoop(std::function<void()> body) {
        Body() = std::move(body);
        timer_ = SetTimer(nullptr, 0, 10, Run);
    }
    ~DuringLoop() {
        KillTimer(nullptr, timer_);
        Body() = nullptr;
    }
    DuringLoop(const DuringLoop&) = delete;
    DuringLoop& operator=(const DuringLoop&) = delete;

private:
    static std::function<void()>& Body() {
        static std::function<void()> body;
        return body;
    }
    static void CALLBACK Run(HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        if (auto body = std::move(Body())) body();
    }
    UINT_PTR timer_ = 0;
};

// A low-level mouse hook installed after Trailhook's, and so run before it:
// it lets the later hooks run first and then posts `message` with the
// position to `target`. Once its message is in, any message of Trailhook's
// for the same move has been handled before it. One at a time: a hook
// procedure has no context but static state.
class SentinelHook {
public:
    SentinelHook(HWND target, UINT message);
    ~SentinelHook();
    SentinelHook(const SentinelHook&) = delete;
    SentinelHook& operator=(const SentinelHook&) = delete;
    bool Installed() const { return hook_ != nullptr; }

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam);
    static inline HHOOK hook_ = nullptr;
    static inline HWND target_ = nullptr;
    static inline UINT message_ = 0;
};

}  // namespace nuxotest

namespace platform {
class Control;
}

namespace nuxotest {

// The control's window: the child window that carries its native part.
HWND ControlWindow(const platform::Control& control);

// The tooltip control of this thread that holds a hint for the window
// `tool` (a tool named by its window, its parent the tooltip's owner), or
// null; and the text it holds for it, nothing when no tooltip holds one.
HWND TooltipFor(HWND tool);
std::optional<std::string> TooltipTextFor(HWND tool);

// The 32-bit pixels of an icon at `side` pixels, top row first; empty when
// the icon cannot be read at that size.
std::vector<std::uint32_t> IconPixels(HICON icon, int side);

}  // namespace nuxotest
