// What the system says about the rest of the desktop, as far as the effects
// care: the window in front (its program, its rectangle, its monitor), the
// system's full-screen or presentation state, the client-area animation
// setting, and keeping a window out of screen captures. The controller reads
// these to fall quiet; nothing here decides anything.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"

namespace platform {

struct ForegroundWindow {
    WindowHandle window = 0;
    // The desktop, the shell (desktop icons, taskbar) or no window at all:
    // never full screen, never an excluded program.
    bool shell = true;
    // One of this program's own windows (the settings window, a dialog).
    bool ownProcess = false;
    std::string program;  // file name of the owning program, "" when unknown
    // Maximised: laid out by the system over the work area, however much of
    // the monitor that is (all of it with an auto-hidden taskbar or on a
    // screen without one); never a program that fills the screen.
    bool maximised = false;
    ScreenRect bounds;    // the window's rectangle, its frame included
    ScreenRect monitor;   // the monitor that holds most of it
};

ForegroundWindow QueryForegroundWindow();

// The system reports a full-screen program or presentation mode (a state
// the shell keeps for notifications), whatever the window in front.
bool SystemInFullScreenState();

// The system's "show animations" (client-area animation) setting.
bool ClientAreaAnimationsOn();

// Whether windows can be kept out of screen captures here; when not,
// `reason` says why in a few words.
bool CanHideFromCapture(std::string* reason);
// Keeps a window out of (or lets it back into) screen captures. Does
// nothing where the system cannot.
void SetHiddenFromCapture(WindowHandle window, bool hidden);

// From its creation to its destruction, posts `message` (wParam and lParam
// 0) to `target` whenever the window in front changes, or moves or resizes.
// A burst of changes that comes before the watch has posted gives one
// message. Made, run and destroyed on the UI thread.
class ForegroundWatch {
public:
    ForegroundWatch(WindowHandle target, std::uint32_t message);
    ~ForegroundWatch();
    ForegroundWatch(const ForegroundWatch&) = delete;
    ForegroundWatch& operator=(const ForegroundWatch&) = delete;

    struct Listener;  // the backend's

private:
    std::unique_ptr<Listener> listener_;
};

}  // namespace platform
