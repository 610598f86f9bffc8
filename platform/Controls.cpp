// What the controls do the same on every platform: option buttons of one
// parent and group exclude each other.
#include <algorithm>
#include <vector>

#include "platform/Controls.h"

namespace platform {
namespace {

// The live option buttons, so that checking one can uncheck its group.
std::vector<RadioButton*>& RadioButtons() {
    static std::vector<RadioButton*> buttons;
    return buttons;
}

}  // namespace

RadioButton::RadioButton(const ControlSpec& description)
    : Control(ControlKind::RadioButton, description), parent_(description.parent), group_(description.group) {
    RadioButtons().push_back(this);
}

RadioButton::~RadioButton() { std::erase(RadioButtons(), this); }

bool RadioButton::InGroupOf(const RadioButton& other) const {
    return group_ == other.group_ && parent_.form == other.parent_.form && parent_.box == other.parent_.box;
}

void RadioButton::SetChecked(bool checked) {
    SetOwnCheck(checked);
    if (!checked) return;
    for (RadioButton* other : RadioButtons())
        if (other != this && other->InGroupOf(*this)) other->SetOwnCheck(false);
}

}  // namespace platform
