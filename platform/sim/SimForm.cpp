// Forms on the simulated desktop: each form is a window record in
// sim::Desktop, which keeps its caption, visibility, size, style and stacking
// order.
#include "platform/Form.h"
#include "platform/FrameCosts.h"
#include "platform/sim/SimDesktop.h"

namespace platform {
namespace {
sim::Desktop& D() { return sim::Desktop::Get(); }
}  // namespace

Form::Form(const FormSpec& description) : handle_(D().CreateWindowRecord(this, description)) {}

Form::Form(const FormSpec& description, DetachedWindow window) {
    sim::WindowRecord* w = D().Find(window.Handle());
    if (!w) {
        handle_ = D().CreateWindowRecord(this, description);
        return;
    }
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

void Form::SetClientSize(Size size) {
    if (sim::WindowRecord* w = D().Find(handle_)) w->clientSize = size;
}

std::uint32_t Form::ExtendedStyle() const {
    const sim::WindowRecord* w = D().Find(handle_);
    return w ? w->exStyle : 0;
}

void Form::SetExtendedStyle(std::uint32_t style) {
    if (sim::WindowRecord* w = D().Find(handle_)) w->exStyle = style;
}

void Form::DefaultHandler(Message& m) { m.result = 0; }

}  // namespace platform
