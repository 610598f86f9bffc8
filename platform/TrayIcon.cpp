// What the tray component does the same on every platform: which image and
// hint it shows, and how a click, Minimize and Restore reach the program.
// The backends add and remove the icon and hand the shell the new state in
// Refresh.
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Tray.h"

namespace platform {
namespace {
// The shell holds a tooltip of at most 63 characters.
constexpr std::size_t kHintCapacity = 64;
}  // namespace

void TrayIcon::SetIconIndex(int index) {
    iconIndex_ = index;
    Refresh();
}

void TrayIcon::SetHint(const std::string& hint) {
    if (hint.size() >= kHintCapacity) return;
    hint_ = hint;
    Refresh();
}

void TrayIcon::Minimize() {
    mainWindow_.Hide();
    if (OnMinimize) OnMinimize();
}

void TrayIcon::Restore() {
    mainWindow_.Show();
    BringToFront(mainWindow_.Handle());
    if (OnRestore) OnRestore();
}

void TrayIcon::TaskbarCreated() {
    if (visible_ && AddToShell() && OnAdded) OnAdded();
}

void TrayIcon::LeftButtonUp() {
    if (OnClick) OnClick();
}

void TrayIcon::RightButtonUp() {
    // A click on the icon comes with the pointer readable; should it not
    // be, the menu opens at the screen's corner rather than not at all.
    if (popupMenu) popupMenu->Popup(mainWindow_, CursorPosition().value_or(Point{}));
}

}  // namespace platform
