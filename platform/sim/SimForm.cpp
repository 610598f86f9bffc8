// Forms on the simulated desktop: each form is a window record in
// sim::Desktop, which keeps its caption, visibility, size, style and stacking
// order.
#include "platform/Form.h"
#include "platform/FrameCosts.h"
#include "platform/sim/SimDesktop.h"

namespace platform {
namespace {
// Keeps a form as a thin handle onto a window record in the shared desktop: most methods look the
// record up by handle on each call and do nothing, or return an empty value, when there is none. A
// sprite has handle 0 and so lives on its own fields alone. Creating or adopting a record starts
// the form's life, and destroying or detaching it ends the tie.
sim::Desktop& D() { return sim::Desktop::Get(); }

// A dialog's drawn client area with its frame; another form's client area.
Size OuterSize(FormStyle style, Size drawnClient, std::int32_t dpi) {
    return style == FormStyle::Dialog ? sim::Desktop::DialogFrame(drawnClient, dpi) : drawnClient;
}
}  // namespace

Form::Form(const FormSpec& description)
    : handle_(D().CreateWindowRecord(this, description)),
      style_(description.style),
      clientSize_(description.clientSize),
      // A sprite has no record, and no DPI of its own.
      dpi_(handle_ ? D().Find(handle_)->dpi : kStandardDpi) {
    if (style_ == FormStyle::Dialog) palette_ = PaletteFor(CurrentTheme());
}

// Takes over a detached window's record instead of making a new one; if that record is gone, it
// falls back to creating one.
Form::Form(const FormSpec& description, DetachedWindow window)
    : style_(description.style), clientSize_(description.clientSize) {
    sim::WindowRecord* w = D().Find(window.Handle());
    if (!w) {
        handle_ = D().CreateWindowRecord(this, description);
        if (handle_) dpi_ = D().Find(handle_)->dpi;
        return;
    }
    // Released so that the destructor of `window`, run as the call ends, does not destroy the
    // record this form now owns.
    handle_ = window.Release();
    w->form = this;
    D().BringToTop(*w);
}

Form::~Form() {
    if (handle_) D().DestroyWindowRecord(handle_);
}

DetachedWindow::~DetachedWindow() {
    if (handle_) D().DestroyWindowRecord(handle_);
}

DetachedWindow Form::Detach() {
    sim::WindowRecord* w = D().Find(handle_);
    const WindowHandle handle = handle_;
    // Cleared before any return, so that ~Form leaves the record alone; from here the returned
    // DetachedWindow owns it and destroys it unless another form adopts it.
    handle_ = 0;
    if (!w) return {};
    ++CountedFrameCosts().hides;
    w->visible = false;
    w->form = nullptr;
    return DetachedWindow(handle);
}

std::string Form::Caption() const {
    const sim::WindowRecord* w = D().Find(handle_);
    return w ? w->caption : std::string();
}

void Form::SetCaption(const std::string& caption) {
    if (sim::WindowRecord* w = D().Find(handle_)) w->caption = caption;
}

void Form::Show() {
    if (sim::WindowRecord* w = D().Find(handle_)) {
        w->visible = true;
        D().BringToTop(*w);
    }
}

void Form::Hide() {
    ++CountedFrameCosts().hides;
    if (sim::WindowRecord* w = D().Find(handle_)) w->visible = false;
}

void Form::ShowWithoutActivating() {
    ++CountedFrameCosts().shows;
    Show();
}

bool Form::Visible() const {
    const sim::WindowRecord* w = D().Find(handle_);
    return w && w->visible;
}

// The top-left corner stays and the right and bottom edges move. The layout size is stored even
// without a record.
void Form::SetClientSize(Size size) {
    clientSize_ = size;
    sim::WindowRecord* w = D().Find(handle_);
    if (!w) return;
    w->clientSize = size;
    const Size outer = OuterSize(style_, DrawnClientSize(), dpi_);
    w->bounds.right = w->bounds.left + outer.width;
    w->bounds.bottom = w->bounds.top + outer.height;
}

ScreenRect Form::DrawnBounds() const {
    const sim::WindowRecord* w = D().Find(handle_);
    return w ? w->bounds : ScreenRect{};
}

// A dialog's clientSize_ stays in 96-DPI numbers and is scaled on each call: a width of 200 at 144
// DPI is drawn as 300.
Size Form::DrawnClientSize() const { return style_ == FormStyle::Dialog ? ScaleToDpi(clientSize_, dpi_) : clientSize_; }

void Form::TakeDpi(const Message& m) {
    const std::int32_t dpi = LowWord(m.wParam);
    sim::WindowRecord* w = D().Find(handle_);
    if (style_ != FormStyle::Dialog || dpi <= 0 || !w) return;
    dpi_ = w->dpi = dpi;
    // The suggested place; the size from the layout.
    if (const auto* suggested = reinterpret_cast<const ScreenRect*>(m.lParam)) w->bounds = *suggested;
    // Only the left and top of the suggestion survive. Scaling anew from the layout size keeps
    // rounding from adding up over repeated DPI changes.
    const Size outer = OuterSize(style_, DrawnClientSize(), dpi_);
    w->bounds.right = w->bounds.left + outer.width;
    w->bounds.bottom = w->bounds.top + outer.height;
}

std::uint32_t Form::ExtendedStyle() const {
    const sim::WindowRecord* w = D().Find(handle_);
    return w ? w->exStyle : 0;
}

void Form::SetExtendedStyle(std::uint32_t style) {
    if (sim::WindowRecord* w = D().Find(handle_)) w->exStyle = style;
}

void Form::TakeTheme() { palette_ = PaletteFor(CurrentTheme()); }

void Form::DefaultHandler(Message& m) { m.result = 0; }

}  // namespace platform
