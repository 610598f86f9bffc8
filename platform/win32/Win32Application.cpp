// The process-level services on Win32: the module's path and command line,
// the thread's message loop (with a dialog's keyboard for the controls on a
// form), posting to and finding windows, the pointer, the primary screen and
// the standard error box. Everything runs on the UI thread; the only state
// kept here is whether the loop was asked to end, which the tests read
// (QuitRequested, of the test driver).
#include <vector>

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/TestDriver.h"
#include "platform/win32/Win32Controls.h"
#include "platform/win32/Win32Handles.h"

#include <shellapi.h>

namespace platform {
namespace {

bool g_quitRequested = false;

// LocalFree for what CommandLineToArgvW hands out.
struct FreeLocal {
    void operator()(LPWSTR* argv) const { LocalFree(argv); }
};
using LocalArgv = win32::UniqueHandle<LPWSTR*, FreeLocal>;

}  // namespace

std::string ModulePath() {
    // GetModuleFileNameA fills the buffer to the brim and cuts the path when
    // it is too small: grow until the whole path fits.
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::string ModuleFolder() {
    const std::string path = ModulePath();
    return path.substr(0, path.find_last_of('\\') + 1);
}

std::vector<std::string> CommandLineArguments() {
    // The wide command line keeps every character; the arguments are then
    // given to the program in the ANSI code page like every other string.
    int count = 0;
    const LocalArgv argv(CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<std::string> arguments;
    if (!argv.get()) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(win32::AnsiFromWide(argv.get()[i]));
    return arguments;
}

void RunMessageLoop() {
    MSG message;
    // GetMessage gives -1 on a broken queue; that ends the loop as WM_QUIT does.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (win32::HandleDialogKey(message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void QuitMessageLoop() {
    g_quitRequested = true;
    PostQuitMessage(0);
}

bool QuitRequested() { return g_quitRequested; }

bool PostMessageTo(WindowHandle window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    return PostMessageA(reinterpret_cast<HWND>(window), msg, static_cast<WPARAM>(wParam),
                        static_cast<LPARAM>(lParam)) != FALSE;
}

WindowHandle FindTopLevelWindow(const std::string& title) {
    return reinterpret_cast<WindowHandle>(FindWindowA(nullptr, title.c_str()));
}

WindowHandle FindFormWindow(const std::string& title) {
    return reinterpret_cast<WindowHandle>(FindWindowA(kFormWindowClass, title.c_str()));
}

bool IsWindowAlive(WindowHandle window) { return IsWindow(reinterpret_cast<HWND>(window)) != FALSE; }

std::optional<Point> CursorPosition() {
    POINT position{};
    if (!GetCursorPos(&position)) return std::nullopt;
    return Point{position.x, position.y};
}

Size ScreenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

void ShowErrorBox(const std::string& title, const std::string& text) {
    MessageBoxA(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace platform
