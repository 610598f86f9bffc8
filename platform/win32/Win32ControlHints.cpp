// The labels' hover hints: a label with a hint has a tooltip control of its
// own (comctl32's, owned by the form, destroyed with the label) that shows
// the hint while the pointer rests on the label. The tooltip hears the
// label's mouse messages itself, through a subclass (TTF_SUBCLASS); a static
// control lets the mouse through to its parent unless it notifies, so a
// label with a hint is made to notify (SS_NOTIFY), which changes nothing
// else: only a link label acts on the click it then reports.
#include "platform/win32/Win32ControlNative.h"

#include <commctrl.h>

namespace platform {
namespace {

// The tool is the label's window itself, whose whole area shows the hint.
// The size of the second version of the record: the common controls of
// every version take it, with or without the manifest's version 6.
TTTOOLINFOA ToolOf(const Control::Native& label) {
    TTTOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = label.form;
    tool.uId = reinterpret_cast<UINT_PTR>(label.window);
    tool.lpszText = const_cast<char*>(label.hint.c_str());
    return tool;
}

HWND CreateTooltip(HWND owner) {
    return CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

std::string Label::Hint() const { return native().hint; }

void Label::SetHint(const std::string& hint) {
    Native& n = native();
    if (hint == n.hint) return;
    n.hint = hint;
    if (hint.empty()) {
        if (n.tooltip) DestroyWindow(n.tooltip);
        n.tooltip = nullptr;
        return;
    }
    TTTOOLINFOA tool = ToolOf(n);
    if (n.tooltip) {
        SendMessageA(n.tooltip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
        return;
    }
    // Without a tooltip the label simply shows no hint, as the system's own
    // failures go unreported everywhere else.
    n.tooltip = CreateTooltip(n.form);
    if (!n.tooltip) return;
    SetWindowLongA(n.window, GWL_STYLE, GetWindowLongA(n.window, GWL_STYLE) | SS_NOTIFY);
    SendMessageA(n.tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace platform
