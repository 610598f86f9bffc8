// The test driver on Win32: what a user does to a control is the messages the
// mouse or the keyboard would send it (BM_CLICK, button and key messages,
// clicks on an arrow), so that the system control itself decides what
// changes and in which order the events come. Nothing happens while the
// control is hidden or disabled, or while its form is (another window of the
// program is showing modally). The program never calls these.
#include "platform/TestDriver.h"
#include "platform/win32/Win32ControlNative.h"

#include <commctrl.h>

namespace platform {
namespace {

// The up-down's upper half is its up arrow, the lower half the down arrow; a
// click lands a quarter of the height in from the arrow's end.
constexpr int kArrowInset = 4;

// A key's lParam as the keyboard sends it: repeat count 1, the key's scan
// code, and for a release the previous-state and transition bits.
enum class KeyStroke { Press, Release };

LPARAM KeyData(UINT virtualKey, KeyStroke stroke) {
    LPARAM data = 1 | (static_cast<LPARAM>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC)) << 16);
    if (stroke == KeyStroke::Release) data |= static_cast<LPARAM>(0xC0000000u);
    return data;
}

// What a user can reach: a shown and enabled control on an enabled form.
bool TakesInput(const Control::Native& n) { return n.TakesInput() && IsWindowEnabled(n.form); }

enum class Arrow { Up, Down };

void ClickArrow(const Control::Native& upDown, Arrow arrow) {
    RECT client{};
    GetClientRect(upDown.window, &client);
    const int x = client.right / 2;
    const int y = arrow == Arrow::Up ? client.bottom / kArrowInset : client.bottom - client.bottom / kArrowInset - 1;
    SendMessageA(upDown.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(upDown.window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

}  // namespace

namespace user {

void Click(Label& label) {
    const Control::Native& n = label.native();
    if (!TakesInput(n) || !n.IsLink()) return;
    // What a click on a notifying static sends its parent.
    SendMessageA(n.form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(n.window), STN_CLICKED),
                 reinterpret_cast<LPARAM>(n.window));
}

void Click(Button& button) {
    if (TakesInput(button.native())) SendMessageA(button.native().window, BM_CLICK, 0, 0);
}

void Click(CheckBox& box) {
    if (TakesInput(box.native())) SendMessageA(box.native().window, BM_CLICK, 0, 0);
}

void PressSpace(CheckBox& box) {
    if (!TakesInput(box.native())) return;
    SendMessageA(box.native().window, WM_KEYDOWN, VK_SPACE, KeyData(VK_SPACE, KeyStroke::Press));
    SendMessageA(box.native().window, WM_KEYUP, VK_SPACE, KeyData(VK_SPACE, KeyStroke::Release));
}

void ReleaseMouse(CheckBox& box, MouseButton button) {
    if (!TakesInput(box.native())) return;
    const HWND window = box.native().window;
    // Pressed inside the box; the left button is let go outside it, where
    // releasing it is no click.
    const LPARAM inside = MAKELPARAM(1, 1);
    const LPARAM outside = MAKELPARAM(-1, -1);
    switch (button) {
        case MouseButton::Left:
            SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, inside);
            SendMessageA(window, WM_LBUTTONUP, 0, outside);
            break;
        case MouseButton::Right:
            SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, inside);
            SendMessageA(window, WM_RBUTTONUP, 0, inside);
            break;
        case MouseButton::Middle:
            SendMessageA(window, WM_MBUTTONDOWN, MK_MBUTTON, inside);
            SendMessageA(window, WM_MBUTTONUP, 0, inside);
            break;
    }
}

void ClickUp(UpDown& upDown) {
    if (TakesInput(upDown.native())) ClickArrow(upDown.native(), Arrow::Up);
}

void ClickDown(UpDown& upDown) {
    if (TakesInput(upDown.native())) ClickArrow(upDown.native(), Arrow::Down);
}

}  // namespace user
}  // namespace platform
