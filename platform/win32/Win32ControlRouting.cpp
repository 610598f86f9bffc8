// How the messages of the controls' windows reach the controls. A control's
// notifications (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_CTLCOLORSTATIC) go
// to its form, whose window procedure hands each to RouteToControl: the
// control that sent it (found through the window property of its native
// part) raises its event, or says it has no use for the message, which then
// goes to the form's own table. What the system tells the parent of no
// control comes through subclasses of the control's own window: the check
// box's mouse-up messages and the link label's pointer shape.
//
// A list view's notifications caused by the program's own changes (adding,
// clearing, checking) are not events and are dropped while such a change
// runs. The keyboard of a dialog (Tab, Enter, Escape) is asked first by every
// message loop, through HandleDialogKey.
#include "platform/win32/Win32ControlNative.h"
#include "platform/win32/Win32Controls.h"

#include <commctrl.h>

namespace platform {
namespace {

MouseButton ButtonOf(UINT msg) {
    switch (msg) {
        case WM_RBUTTONUP: return MouseButton::Right;
        case WM_MBUTTONUP: return MouseButton::Middle;
        default: return MouseButton::Left;
    }
}

bool IsButtonUp(UINT msg) { return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP; }

}  // namespace

LRESULT CALLBACK Control::Native::WatchMouseUp(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                               DWORD_PTR self) {
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, WatchMouseUp, win32::kMouseUpWatch);
    // The click, and with it OnClick, comes from the button's own handling
    // of the release; the mouse-up event follows it.
    const LRESULT result = DefSubclassProc(hwnd, msg, wParam, lParam);
    if (IsButtonUp(msg)) {
        auto& box = static_cast<CheckBox&>(reinterpret_cast<Native*>(self)->owner);
        if (box.OnMouseUp) box.OnMouseUp(ButtonOf(msg));
    }
    return result;
}

// A link label shows the hand pointer while the mouse is over it.
LRESULT CALLBACK Control::Native::WatchLinkCursor(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                  DWORD_PTR) {
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, WatchLinkCursor, win32::kLinkWatch);
    if (msg == WM_SETCURSOR) {
        SetCursor(LoadCursor(nullptr, IDC_HAND));
        return TRUE;
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

bool Control::Native::Notify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const bool link = IsLink();
    if (link && msg == WM_COMMAND && HIWORD(wParam) == STN_CLICKED) {
        if (auto& label = static_cast<Label&>(owner); label.OnClick) label.OnClick();
        result = 0;
        return true;
    }
    if ((link || IsTransparent()) && msg == WM_CTLCOLORSTATIC) {
        const auto dc = reinterpret_cast<HDC>(wParam);
        const Palette& palette = Colours();
        SetTextColor(dc, win32::ColourRefOf(link ? palette.link : palette.text));
        SetBkMode(dc, TRANSPARENT);
        // A transparent label fills nothing: what lies beneath shows round
        // its letters.
        result = reinterpret_cast<LRESULT>(IsTransparent() ? GetStockObject(NULL_BRUSH)
                                                           : win32::BrushOf(palette.face));
        return true;
    }
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        switch (kind) {
            case ControlKind::Button:
                // Enter presses the default button through the dialog
                // keyboard, which does not ask whether it takes input.
                if (!TakesInput()) break;
                if (auto& button = static_cast<Button&>(owner); button.OnClick) button.OnClick();
                break;
            case ControlKind::CheckBox:
                if (auto& box = static_cast<CheckBox&>(owner); box.OnClick) box.OnClick();
                break;
            case ControlKind::RadioButton: static_cast<RadioButton&>(owner).SetChecked(true); break;
            default: return false;
        }
        result = 0;
        return true;
    }
    if (msg == WM_NOTIFY && kind == ControlKind::ListView) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code != LVN_ITEMCHANGED) return false;
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        result = 0;
        // Only selection changes are events: focus and check boxes are not.
        const bool selectionChanged =
            (change->uChanged & LVIF_STATE) && ((change->uOldState ^ change->uNewState) & LVIS_SELECTED);
        if (quiet > 0 || change->iItem < 0 || !selectionChanged) return true;
        auto& list = static_cast<ListView&>(owner);
        if (list.OnSelectItem) list.OnSelectItem(change->iItem, (change->uNewState & LVIS_SELECTED) != 0);
        return true;
    }
    if (msg == WM_DRAWITEM && (kind == ControlKind::ImageBox || kind == ControlKind::Bevel)) {
        Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    }
    return false;
}

namespace win32 {

bool RouteToControl(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    HWND sender = nullptr;
    switch (msg) {
        case WM_COMMAND:
        case WM_CTLCOLORSTATIC: sender = reinterpret_cast<HWND>(lParam); break;
        case WM_NOTIFY: sender = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom; break;
        case WM_DRAWITEM: sender = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem; break;
        default: return false;
    }
    Control::Native* native = NativeOf(sender);
    return native && native->Notify(msg, wParam, lParam, result);
}

bool HandleDialogKey(MSG& message) {
    if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
    // A key for one of our controls, or for a form with controls that has the
    // focus itself (as right after it is shown, before any control took it).
    const HWND root = GetAncestor(message.hwnd, GA_ROOT);
    const bool formWithControls = message.hwnd == root && GetWindow(root, GW_CHILD) != nullptr;
    if (!NativeOf(message.hwnd) && !formWithControls) return false;
    return IsDialogMessageA(root, &message) != FALSE;
}

}  // namespace win32
}  // namespace platform
