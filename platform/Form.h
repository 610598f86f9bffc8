// A top-level window bound to an object. The object handles the messages it
// names in its WndProc (its message table) and hands every other message to
// DefaultHandler, the system's own handling.
//
// A form's system window is created hidden by the constructor. The creation
// and destruction events (FormCreate, FormDestroy) are run by whoever owns the
// form (app::FormOwner), after construction and before destruction, because a
// constructor cannot reach an override.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Monitors.h"
#include "platform/Theme.h"
#include "platform/Types.h"

namespace platform {

enum class FormStyle {
    Hidden,   // never shown: a message target only
    Dialog,   // fixed single border, system menu only, centred on the screen
    Overlay,  // borderless, stay-on-top, parented to the desktop window
    Sprite,   // no system window at all: something else draws it (SpriteOverlay)
};

// A dialog's client size, like the places and sizes of its controls, is a
// number of its 96-DPI layout table: the dialog is drawn at its monitor's DPI
// (ScaleToDpi), in the controls' font at that DPI, centred on the work area
// of the monitor that holds the pointer when it is made, in the palette of
// the user's theme (platform/Theme.h). The other styles count in pixels and
// paint nothing of their own.
struct FormSpec {
    FormStyle style = FormStyle::Hidden;
    std::string caption;
    Size clientSize{};
};

// The window class every form's system window is made of, in every instance
// of the program; the system's own boxes (error boxes among them) are of
// other classes.
inline constexpr const char* kFormWindowClass = "NuxoForm";

// The program's own icon among its resources (the Windows build carries it):
// the forms show it on their caption.
inline constexpr int kProgramIconResource = 1;

// A system window that no form owns: hidden, bound to no object, kept so
// that a later form can take it over instead of creating one (see
// Form::Detach). Destroyed with this object unless a form took it.
class DetachedWindow {
public:
    DetachedWindow() = default;
    explicit DetachedWindow(WindowHandle handle) : handle_(handle) {}
    ~DetachedWindow();
    DetachedWindow(DetachedWindow&& other) noexcept : handle_(other.Release()) {}
    DetachedWindow& operator=(DetachedWindow&& other) noexcept {
        if (this != &other) {
            DetachedWindow dropped(Release());
            handle_ = other.Release();
        }
        return *this;
    }

    explicit operator bool() const { return handle_ != 0; }
    WindowHandle Handle() const { return handle_; }

    // Hides the window and unbinds it from this form, which has no window
    // from then on: no message reaches the form, and destroying the form
    // leaves the window alone.
    DetachedWindow Detach();
    // Gives the window up without destroying it.
    WindowHandle Release() {
        const WindowHandle handle = handle_;
        handle_ = 0;
        return handle;
    }

private:
    WindowHandle handle_ = 0;
};

// How a modal showing ended; the numbers are the system's own (IDOK,
// IDCANCEL).
enum class ModalResult {
    None = 0,    // no modal showing ran
    Ok = 1,
    Cancel = 2,  // also the close button, and the program ending meanwhile
};

// Extended window style bits (the values the system uses).
namespace exstyle {
inline constexpr std::uint32_t kTopmost = 0x8;
inline constexpr std::uint32_t kTransparent = 0x20;  // click-through
inline constexpr std::uint32_t kToolWindow = 0x80;   // no taskbar entry
inline constexpr std::uint32_t kLayered = 0x80000;   // per-pixel alpha
}  // namespace exstyle

class Form {
public:
    explicit Form(const FormSpec& description);
    // Takes over `window` (detached from a form of the same style) when it
    // holds one, and creates a window as above otherwise. The window taken
    // over stays hidden, goes to the top of its band, and keeps its size,
    // styles and last layered image until the form changes them.
    Form(const FormSpec& description, DetachedWindow window);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    WindowHandle Handle() const { return handle_; }

    // Hides the window and unbinds it from this form, which has no window
    // from then on: no message reaches the form, and destroying the form
    // leaves the window alone.
    DetachedWindow Detach();

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    void Show();
    void Hide();
    // Shows the window without activating it (minimised-no-activate, as the
    // effect windows need: a layered window keeps its own placement).
    void ShowWithoutActivating();
    bool Visible() const;

    // Shows the window as a modal dialog: the other windows of the program
    // take no input until EndModal (or the close button) ends it. Returns the
    // modal result (Ok, or Cancel for the close button and for the program
    // ending meanwhile).
    ModalResult ShowModal();
    // Ends the modal showing with `result`; outside one it only hides.
    void EndModal(ModalResult result);

    // In layout numbers for a dialog, in pixels otherwise (see FormSpec).
    void SetClientSize(Size size);
    Size ClientSize() const { return clientSize_; }

    // The DPI the form is drawn at: its monitor's for a dialog, from its
    // making and again from each WM_DPICHANGED; the standard DPI for the
    // other styles.
    std::int32_t Dpi() const { return dpi_; }
    // What is drawn, in pixels: the window's rectangle on the screen, frame
    // included, and the size of its client area.
    ScreenRect DrawnBounds() const;
    Size DrawnClientSize() const;

    FormStyle Style() const { return style_; }
    // The palette a dialog paints with: its theme's, from its making and
    // again from each theme change it hears of.
    const Palette& Colours() const { return palette_; }

    std::uint32_t ExtendedStyle() const;
    void SetExtendedStyle(std::uint32_t style);

    // Runs the message through this form's message table. A dialog takes a
    // new DPI first: the suggested rectangle, and every control placed again
    // at that DPI in its font.
    // A theme change repaints a dialog in the new theme's palette.
    void Dispatch(Message& m) {
        if (m.msg == msg::kDpiChanged) TakeDpi(m);
        if (style_ == FormStyle::Dialog && IsThemeChange(m)) TakeTheme();
        WndProc(m);
    }

    // Creation and destruction events, run by the form's owner.
    virtual void FormCreate() {}
    virtual void FormDestroy() {}

protected:
    virtual void WndProc(Message& m) { DefaultHandler(m); }
    void DefaultHandler(Message& m);

private:
    void TakeDpi(const Message& m);
    void TakeTheme();

    WindowHandle handle_ = 0;
    FormStyle style_ = FormStyle::Hidden;
    Size clientSize_{};
    std::int32_t dpi_ = kStandardDpi;
    Palette palette_{};
};

}  // namespace platform
