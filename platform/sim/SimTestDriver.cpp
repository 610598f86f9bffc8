// The test driver on the simulated desktop: a user's action changes what the
// system control would change and raises the control's events in the order
// the real control raises them. Nothing happens while the control is hidden
// or disabled.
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

void Step(UpDown& upDown, std::int32_t delta) {
    if (!upDown.native().TakesInput()) return;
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
    if (!label.native().TakesInput() || !(label.native().options & option::kLink)) return;
    if (label.OnClick) label.OnClick();
}

void Click(Button& button) {
    if (!button.native().TakesInput()) return;
    if (button.OnClick) button.OnClick();
}

void PressSpace(CheckBox& box) {
    if (!box.native().TakesInput()) return;
    box.native().checked = !box.native().checked;
    if (box.OnClick) box.OnClick();
}

void Click(CheckBox& box) {
    if (!box.native().TakesInput()) return;
    PressSpace(box);
    if (box.OnMouseUp) box.OnMouseUp(MouseButton::Left);
}

void ReleaseMouse(CheckBox& box, MouseButton button) {
    if (!box.native().TakesInput()) return;
    if (box.OnMouseUp) box.OnMouseUp(button);
}

void ClickUp(UpDown& upDown) { Step(upDown, 1); }

void ClickDown(UpDown& upDown) { Step(upDown, -1); }

}  // namespace user
}  // namespace platform
