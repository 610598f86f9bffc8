// The process-level services on the simulated desktop: the module's path and
// command line, the message loop (the desktop's queue drained), posting to and
// finding windows, the pointer, the screen and the error box, all kept in
// sim::Desktop.
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/sim/SimDesktop.h"

namespace platform {
namespace {
sim::Desktop& D() { return sim::Desktop::Get(); }
}  // namespace

std::string ModulePath() { return D().ModulePath(); }

std::string ModuleFolder() {
    const std::string path = ModulePath();
    return path.substr(0, path.find_last_of('\\') + 1);
}

std::vector<std::string> CommandLineArguments() { return D().arguments; }

void RunMessageLoop() { D().DrainQueue(); }

void QuitMessageLoop() { D().quitRequested = true; }

bool PostMessageTo(WindowHandle window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    return D().Post(window, msg, wParam, lParam);
}

WindowHandle FindTopLevelWindow(const std::string& title) {
    for (const auto& [handle, w] : D().windows())
        if (w.caption == title) return handle;
    return 0;
}

WindowHandle FindFormWindow(const std::string& title) {
    for (const auto& [handle, w] : D().windows())
        if (w.caption == title && w.className == kFormWindowClass) return handle;
    return 0;
}

bool IsWindowAlive(WindowHandle window) { return D().Find(window) != nullptr; }

std::optional<Point> CursorPosition() {
    if (!D().pointerReadable) return std::nullopt;
    return D().pointer();
}

Size ScreenSize() { return D().screen(); }

void ShowErrorBox(const std::string& title, const std::string& text) { D().errorBoxes.emplace_back(title, text); }

}  // namespace platform
