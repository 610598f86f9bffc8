// The test driver on the simulated desktop: a user's action changes what the
// system control would change and raises the control's events in the order
// the real control raises them. Nothing happens while the control is hidden
// or disabled, or while its form is disabled by another one's modal showing.
#include <algorithm>
#include <charconv>

#include "platform/TestDriver.h"
#include "platform/sim/SimControls.h"
#include "platform/sim/SimDesktop.h"

namespace platform {
namespace {

// A plain whole number, as the up-down reads its edit: an optional '-', then
// digits and nothing else.
bool PlainNumber(const std::string& text, std::int32_t& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && !text.empty();
}

// What a user can reach: a shown and enabled control on an enabled form.
bool TakesInput(const Control& control) {
    const Control::Native& n = control.native();
    if (!n.TakesInput()) return false;
    const Form* form = n.parent.box ? n.parent.box->native().parent.form : n.parent.form;
    const sim::WindowRecord* w = form ? sim::Desktop::Get().Find(form->Handle()) : nullptr;
    return !w || w->enabled;
}

void Step(UpDown& upDown, std::int32_t delta) {
    if (!TakesInput(upDown)) return;
    const std::int32_t low = std::min(upDown.Min(), upDown.Max());
    const std::int32_t high = std::max(upDown.Min(), upDown.Max());
    std::int32_t start = upDown.Position();
    std::int32_t typed = 0;
    if (PlainNumber(upDown.Buddy().Text(), typed) && typed >= low && typed <= high) start = typed;
    upDown.SetPosition(start + delta);
}

}  // namespace

bool QuitRequested() { return sim::Desktop::Get().quitRequested; }

namespace user {

void Click(Label& label) {
    if (!TakesInput(label) || !(label.native().options & option::kLink)) return;
    if (label.OnClick) label.OnClick();
}

void Click(Button& button) {
    if (!TakesInput(button)) return;
    if (button.OnClick) button.OnClick();
}

void PressSpace(CheckBox& box) {
    if (!TakesInput(box)) return;
    box.native().checked = !box.native().checked;
    if (box.OnClick) box.OnClick();
}

void Click(CheckBox& box) {
    if (!TakesInput(box)) return;
    PressSpace(box);
    if (box.OnMouseUp) box.OnMouseUp(MouseButton::Left);
}

void ReleaseMouse(CheckBox& box, MouseButton button) {
    if (!TakesInput(box)) return;
    if (box.OnMouseUp) box.OnMouseUp(button);
}

void ClickUp(UpDown& upDown) { Step(upDown, 1); }

void ClickDown(UpDown& upDown) { Step(upDown, -1); }

}  // namespace user
}  // namespace platform
