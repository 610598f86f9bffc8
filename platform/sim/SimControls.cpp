// The controls on the simulated desktop: plain objects that keep what the
// system control would show (caption, state, items, position, picture) and
// raise their events in the order the real controls do. Tests read them
// through the platform interface and act as the user through the test driver
// (SimTestDriver.cpp).
//
// The sorted list's collation (CompareCaptions), a stand-in for the user's
// locale: captions are compared first without regard to case, letter by
// letter, with every other byte by its value (so digits and most punctuation
// come before letters, '_' too); only when that finds them equal does case
// decide, at the first place where they differ: the lowercase letter comes
// first. Captions that differ in anything compare unequal, so "sparkle" comes
// before "Sparkle", both before "sparkles", and the order never depends on the
// order of adding.
#include <algorithm>
#include <limits>
#include <vector>

#include "engines/AsciiCase.h"
#include "engines/ImageScale.h"
#include "platform/Form.h"
#include "platform/sim/SimControls.h"

namespace platform {

namespace {

std::string::size_type FirstDifference(const std::string& a, const std::string& b) {
    const auto n = std::min(a.size(), b.size());
    for (std::string::size_type i = 0; i < n; ++i)
        if (a[i] != b[i]) return i;
    return n;
}

// ASCII only, whatever the C library's locale: the order must not move.
int Folded(char c) {
    return static_cast<unsigned char>(AsciiLower(c));
}

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

int Sign(int v) { return (v > 0) - (v < 0); }

std::int16_t To16(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

int CompareCaptions(const std::string& a, const std::string& b) {
    const auto n = std::min(a.size(), b.size());
    for (std::string::size_type i = 0; i < n; ++i)
        if (Folded(a[i]) != Folded(b[i])) return Sign(Folded(a[i]) - Folded(b[i]));
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const auto at = FirstDifference(a, b);
    if (at == a.size()) return 0;
    // Same letters, different case here: lowercase first.
    return IsLower(a[at]) ? -1 : 1;
}

// ---------------------------------------------------------------- control

Control::Control(ControlKind kind, const ControlSpec& description) : native_(std::make_unique<Native>(description)) {
    Native& n = *native_;
    n.kind = kind;
    n.position = {description.left, description.top};
    n.extent = {description.width, description.height};
    n.caption = description.caption;
    n.options = description.options;
    n.visible = !(description.options & option::kHidden);
    n.enabled = !(description.options & option::kDisabled);
    n.checked = (description.options & option::kChecked) != 0;
    n.checkBoxes = (description.options & option::kCheckBoxes) != 0;
}

Control::~Control() = default;

Point Control::Origin() const { return native_->position; }
Size Control::Extent() const { return native_->extent; }

ScreenRect Control::DrawnBounds() const {
    const Native& n = *native_;
    Point origin = n.position;
    const Form* form = n.parent.form;
    if (n.parent.box) {
        const Native& box = n.parent.box->native();
        origin = {origin.x + box.position.x, origin.y + box.position.y};
        form = box.parent.form;
    }
    const std::int32_t dpi = form ? form->Dpi() : kStandardDpi;
    const std::int32_t left = ScaleToDpi(origin.x, dpi), top = ScaleToDpi(origin.y, dpi);
    return {left, top, left + ScaleToDpi(n.extent.width, dpi), top + ScaleToDpi(n.extent.height, dpi)};
}
bool Control::Visible() const { return native_->visible; }
void Control::SetVisible(bool visible) { native_->visible = visible; }
bool Control::Enabled() const { return native_->enabled; }
void Control::SetEnabled(bool enabled) { native_->enabled = enabled; }
std::string Control::Caption() const { return native_->caption; }
void Control::SetCaption(const std::string& caption) { native_->caption = caption; }

// ---------------------------------------------------------------- label

std::string Label::Hint() const { return native().hint; }
void Label::SetHint(const std::string& hint) { native().hint = hint; }

// ---------------------------------------------------------------- button

bool Button::IsDefault() const { return (native().options & option::kDefaultButton) != 0; }

// ---------------------------------------------------------------- check box

bool CheckBox::Checked() const { return native().checked; }
void CheckBox::SetChecked(bool checked) { native().checked = checked; }

// ---------------------------------------------------------------- option button

bool RadioButton::Checked() const { return native().checked; }

void RadioButton::SetOwnCheck(bool checked) { native().checked = checked; }

// ---------------------------------------------------------------- edit and up-down

std::string Edit::Text() const { return native().caption; }
void Edit::SetText(const std::string& text) { native().caption = text; }

UpDown::UpDown(const ControlSpec& description, Edit& buddy) : Control(ControlKind::UpDown, description), buddy_(buddy) {}

std::int16_t UpDown::Min() const { return native().min; }
std::int16_t UpDown::Max() const { return native().max; }
std::int16_t UpDown::Position() const { return native().position16; }
void UpDown::SetMin(std::int32_t value) { native().min = To16(value); }
void UpDown::SetMax(std::int32_t value) { native().max = To16(value); }

void UpDown::SetPosition(std::int32_t value) {
    const std::int32_t low = std::min(native().min, native().max);
    const std::int32_t high = std::max(native().min, native().max);
    native().position16 = To16(std::clamp(value, low, high));
    buddy_.SetText(std::to_string(native().position16));
}

// ---------------------------------------------------------------- list view

bool ListView::CheckBoxes() const { return native().checkBoxes; }
void ListView::SetCheckBoxes(bool shown) { native().checkBoxes = shown; }
int ListView::Count() const { return static_cast<int>(native().items.size()); }

int ListView::AddItem(const std::string& caption, Check check, const std::string& data) {
    const bool checked = check == Check::On;
    auto& items = native().items;
    auto at = items.end();
    if (native().options & option::kSortByCaption)
        at = std::find_if(items.begin(), items.end(),
                          [&](const Native::Item& item) { return CompareCaptions(item.caption, caption) > 0; });
    const int index = static_cast<int>(at - items.begin());
    items.insert(at, {caption, checked, data});
    if (native().selected != kNoItem && native().selected >= index) ++native().selected;
    return index;
}

void ListView::Clear() {
    native().items.clear();
    native().selected = kNoItem;
}

std::string ListView::ItemCaption(int index) const { return native().items.at(static_cast<std::size_t>(index)).caption; }
std::string ListView::ItemData(int index) const { return native().items.at(static_cast<std::size_t>(index)).data; }
bool ListView::ItemChecked(int index) const { return native().items.at(static_cast<std::size_t>(index)).checked; }

void ListView::SetItemChecked(int index, bool checked) {
    native().items.at(static_cast<std::size_t>(index)).checked = checked;
}

int ListView::Selected() const { return native().selected; }

void ListView::Select(int index) {
    if (index < kNoItem || index >= Count()) return;
    const int old = native().selected;
    if (old == index) return;
    native().selected = index;
    if (old != kNoItem && OnSelectItem) OnSelectItem(old, false);
    if (index != kNoItem && OnSelectItem) OnSelectItem(index, true);
}

// ---------------------------------------------------------------- image box

void ImageBox::SetPicture(const ArgbImage& picture) {
    native().picture = picture;
    native().hasPicture = true;
}

void ImageBox::ClearPicture() {
    native().picture = {};
    native().hasPicture = false;
}

bool ImageBox::HasPicture() const { return native().hasPicture; }

ArgbImage ImageBox::ShownPixels() const {
    if (!native().hasPicture) return {};
    return CentreInBox(native().picture, Extent().width, Extent().height);
}

}  // namespace platform
