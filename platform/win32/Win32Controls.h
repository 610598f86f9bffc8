// What a form's window procedure needs of the controls on it: the controls
// are child windows of the form, so their notifications (WM_COMMAND,
// WM_NOTIFY, WM_DRAWITEM) arrive at the form and are handed back here to the
// control that sent them. Only platform/win32 includes this file.
#pragma once
#include <cstdint>

#include "platform/Theme.h"
#include "platform/win32/Win32Handles.h"

namespace platform::win32 {

// Raises the event of the control that sent `msg` to its form. False when the
// sender is not one of our controls or the control has no use for the
// notification: the form's own message table gets it then.
bool RouteToControl(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The keyboard of a dialog for a key meant for one of our controls: Tab
// between controls, Enter for the default button, Escape as cancel. True when
// the message was handled so and must not be dispatched; every message loop
// asks this first.
bool HandleDialogKey(MSG& message);

// Places every control of `form` again at `dpi`, in the controls' font at
// that DPI (a form that took a new DPI).
void PlaceControls(HWND form, std::int32_t dpi);

// Has every control of `form` take `palette` (a form that took a new theme).
void ColourControls(HWND form, const Palette& palette);

// Theme helpers (Win32Theme.cpp): a palette colour as the system takes it,
// a solid brush of it (kept for the run), and what the system draws itself
// in a theme: a window's title bar, a control's visual style, the popup
// menus (asked before each popup).
COLORREF ColourRefOf(std::uint32_t rgb);
HBRUSH BrushOf(std::uint32_t rgb);
void ShowTitleBarIn(HWND window, ThemeKind kind);
enum class DarkStyle { SystemDark, None };
void ShowControlIn(HWND window, ThemeKind kind, DarkStyle dark);
void LetMenusFollowTheAppTheme();

}  // namespace platform::win32
