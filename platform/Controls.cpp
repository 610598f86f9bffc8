// What the controls do the same on every platform: option buttons of one
// group exclude each other.
#include <algorithm>
#include <vector>

#include "platform/Controls.h"

namespace platform {

RadioButton::RadioButton(const ControlSpec& description)
    : Control(ControlKind::RadioButton, description), group_(description.group) {
    if (group_) group_->members_.push_back(this);
}

RadioButton::~RadioButton() {
    if (group_) std::erase(group_->members_, this);
}

void RadioButton::SetChecked(bool checked) {
    SetOwnCheck(checked);
    if (!checked || !group_) return;
    for (RadioButton* other : group_->members_)
        if (other != this) other->SetOwnCheck(false);
}

}  // namespace platform
