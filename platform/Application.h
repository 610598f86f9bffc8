// The process-level services of the platform: the program's own location and
// arguments, the message loop, posting messages, finding windows, the pointer,
// the screen and the standard error box.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace platform {

// Full path of the running program's module, as an 8-bit string.
std::string ModulePath();

// Folder of ModulePath(), ending in a backslash.
std::string ModuleFolder();

// The arguments that follow the program path, split by the Windows rules.
std::vector<std::string> CommandLineArguments();

// Runs the message loop until QuitMessageLoop is called.
void RunMessageLoop();

// Asks the running message loop to end once the current handler returns.
void QuitMessageLoop();

// Queues a message for a window; returns false when the window is gone.
bool PostMessageTo(WindowHandle window, std::uint32_t msg, std::uintptr_t wParam,
                   std::intptr_t lParam);

// A top-level window whose title is exactly `title` (any class), or 0.
WindowHandle FindTopLevelWindow(const std::string& title);

// A top-level window of a form (kFormWindowClass, this program or another
// instance of it) whose title is exactly `title`, or 0. A message box with
// that title is not one.
WindowHandle FindFormWindow(const std::string& title);

bool IsWindowAlive(WindowHandle window);

// The pointer's position in screen pixels; none while the system will not
// say (the secure desktop of an elevation prompt or a locked session is in
// front).
std::optional<Point> CursorPosition();

// Size of the primary screen in pixels.
Size ScreenSize();

// The framework's standard error box: titled with the application title,
// showing `text`, with one OK button.
void ShowErrorBox(const std::string& title, const std::string& text);

}  // namespace platform
