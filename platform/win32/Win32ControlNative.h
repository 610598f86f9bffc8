// The native part of a control on Win32, which the units of the controls
// share: the controls themselves (Win32Controls.cpp), the routing of their
// windows' messages and notifications (Win32ControlRouting.cpp), the painting
// of the owner-drawn ones (Win32ControlPainting.cpp), the labels' hover
// hints (Win32ControlHints.cpp) and the synthetic input of the tests
// (Win32SyntheticInput.cpp). Each control owns one child window
// of its form, which carries this part in a window property. Only
// platform/win32 includes this file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Monitors.h"
#include "platform/win32/Win32Handles.h"

namespace platform {

struct Control::Native {
    struct ItemState {
        bool checked = false;  // the list's own state while it shows no check boxes
        std::string data;
    };

    Native(Control& control, ControlKind controlKind, const ControlSpec& description);
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    // Visible and enabled: what a user can click or type into.
    bool TakesInput() const {
        const LONG style = GetWindowLongA(window, GWL_STYLE);
        return (style & WS_VISIBLE) && !(style & WS_DISABLED);
    }
    bool IsLink() const { return kind == ControlKind::Label && (options & option::kLink); }
    bool IsTransparent() const { return kind == ControlKind::Label && (options & option::kTransparent); }
    // Has the form paint anew what lies under the control (a transparent
    // label's old text).
    void InvalidateBehind() const;
    // Sizes an auto-sized label to its caption: in the font at the form's
    // DPI on the screen, in the 96-DPI font in the layout.
    void FitCaption();
    // Puts the window at its layout place and size at `dpi`, in the font at
    // that DPI.
    void Place(std::int32_t newDpi);
    // What the control draws itself in a palette: a list's colours, and the
    // system's visual style for the theme.
    void TakePalette(const Palette& palette);
    // The palette of the control's form.
    const Palette& Colours() const { return formObject->Colours(); }
    // Routing: the notification `msg` this control sent its form.
    bool Notify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Painting: an owner-drawn control's WM_DRAWITEM.
    void Draw(const DRAWITEMSTRUCT& item) const;

    // Routing: the control's own messages, through subclasses. The check box
    // hears its mouse-up messages, a link label sets the hand pointer.
    static LRESULT CALLBACK WatchMouseUp(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR self);
    static LRESULT CALLBACK WatchLinkCursor(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                            DWORD_PTR self);

    Control& owner;
    ControlKind kind;
    ControlParent parent;
    HWND form = nullptr;
    const Form* formObject = nullptr;
    ThemeKind styledFor = ThemeKind::Light;  // the visual style the window has
    // The layout, in 96-DPI numbers: the parent group box's place on the
    // form, and the control's place within its parent and its size.
    Point offset{};
    Point origin{};
    Size extent{};
    std::int32_t columnWidth = 0;  // list view
    std::int32_t dpi = kStandardDpi;  // what the window is placed at
    std::uint32_t options = 0;
    bool autoSize = false;
    HWND window = nullptr;
    // List view: what the window does not keep for us, in item order.
    std::vector<ItemState> items;
    int quiet = 0;  // >0 while the program itself changes the list
    // Image box.
    bool hasPicture = false;
    ArgbImage picture;
    // Label: its hint and the tooltip control that shows it (none while the
    // hint is empty).
    std::string hint;
    HWND tooltip = nullptr;
};

namespace win32 {

// The window property that carries a control's native part.
inline constexpr const char* kControlProperty = "NuxoControl";
// Subclass ids of the control windows.
inline constexpr UINT_PTR kMouseUpWatch = 1;  // check box
inline constexpr UINT_PTR kLinkWatch = 2;     // link label

// The native part a window carries; null for a window that is no control of
// ours (or for no window).
inline Control::Native* NativeOf(HWND window) {
    return window ? static_cast<Control::Native*>(GetPropA(window, kControlProperty)) : nullptr;
}

}  // namespace win32
}  // namespace platform
