// The controls of the settings window, each created from a small description:
// its parent (a form, or a group box on it), its place and size within that
// parent, its caption and its options. A control belongs to the object that
// holds it and disappears with it; it raises its events synchronously, on the
// UI thread, through the std::function members a form sets.
//
// Setting a value from the program (SetChecked, SetText, Select aside) raises
// no event. What a user does to a control (a click, a key, an arrow) is no
// member here: tests act as the user through platform/TestDriver.h.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engines/ArgbImage.h"
#include "platform/Types.h"

namespace platform {

class Form;
class GroupBox;
class RadioButton;

// Option buttons that exclude each other: checking one unchecks the rest.
// Its owner makes it before the buttons and keeps it while they live.
class RadioGroup {
public:
    RadioGroup() = default;
    RadioGroup(const RadioGroup&) = delete;
    RadioGroup& operator=(const RadioGroup&) = delete;

private:
    friend class RadioButton;
    std::vector<RadioButton*> members_;
};

// Where a control lives: directly on a form, or inside one of its group boxes.
struct ControlParent {
    ControlParent(Form* f) : form(f) {}
    ControlParent(GroupBox* g) : box(g) {}
    Form* form = nullptr;
    GroupBox* box = nullptr;
};

// Options of a control's description; each applies to the kinds it names.
namespace option {
inline constexpr std::uint32_t kHidden = 1u << 0;         // any: created invisible
inline constexpr std::uint32_t kDisabled = 1u << 1;       // any: created greyed
inline constexpr std::uint32_t kDefaultButton = 1u << 2;  // button: Enter presses it
inline constexpr std::uint32_t kChecked = 1u << 3;        // check box, option button: starts checked
inline constexpr std::uint32_t kCheckBoxes = 1u << 4;     // list view: a check box per item
inline constexpr std::uint32_t kSortByCaption = 1u << 5;  // list view: kept in CompareCaptions order
inline constexpr std::uint32_t kWordWrap = 1u << 6;       // label: fixed size, wrapped at its width
inline constexpr std::uint32_t kLink = 1u << 7;           // label: blue, underlined, hand pointer, clickable
inline constexpr std::uint32_t kTransparent = 1u << 8;    // label: only its text is drawn, the parent shows through
}  // namespace option

// Every list view of the program is in report style with one column and no
// column header, selects whole rows, one row at a time, does not let the user
// edit captions, keeps its selection visible without focus and is not a tab
// stop; only the options above vary.
struct ControlSpec {
    ControlParent parent;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;   // a label of width and height 0 takes the size
    std::int32_t height = 0;  // of its caption
    std::string caption;
    std::uint32_t options = 0;
    std::int32_t columnWidth = 0;  // list view: width of its one column
    RadioGroup* group = nullptr;   // option button: the buttons of one group exclude each other
};

// The controls' font: Tahoma 8 points, a character height of 11 pixels at
// the standard DPI (the system's negative height) and that height through
// ScaleToDpi at every other.
inline constexpr const char* kControlFontFace = "Tahoma";
inline constexpr std::int32_t kControlFontHeight = -11;

enum class ControlKind { Label, GroupBox, Bevel, Button, CheckBox, RadioButton, Edit, UpDown, ListView, ImageBox };

enum class MouseButton { Left, Right, Middle };

// Index of a list item; kNoItem stands for none.
inline constexpr int kNoItem = -1;

// The order of a sorted list view: negative when `a` comes before `b`, 0 when
// equal, positive after. Case-sensitive; the collation is the system's.
int CompareCaptions(const std::string& a, const std::string& b);

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // The layout, in the 96-DPI numbers of the description: left, top within
    // the parent; width, height (an auto-sized label: its caption's size in
    // the 96-DPI font).
    Point Origin() const;
    Size Extent() const;
    // What is drawn, in pixels within the form's client area: the layout at
    // the form's DPI (an auto-sized label: its caption's size in the font at
    // that DPI).
    ScreenRect DrawnBounds() const;

    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);

    // A label's, group box's or button's caption.
    std::string Caption() const;
    void SetCaption(const std::string& caption);

    struct Native;
    Native& native() { return *native_; }
    const Native& native() const { return *native_; }

protected:
    Control(ControlKind kind, const ControlSpec& description);

private:
    std::unique_ptr<Native> native_;
};

class Label : public Control {
public:
    explicit Label(const ControlSpec& description) : Control(ControlKind::Label, description) {}

    // The hint shown beside the pointer while it rests on the label (a
    // tooltip); empty for none, the start.
    std::string Hint() const;
    void SetHint(const std::string& hint);

    // Raised by a click on a label made with option::kLink.
    std::function<void()> OnClick;
};

class GroupBox : public Control {
public:
    explicit GroupBox(const ControlSpec& description) : Control(ControlKind::GroupBox, description) {}
};

// A sunken frame drawn around other controls.
class Bevel : public Control {
public:
    explicit Bevel(const ControlSpec& description) : Control(ControlKind::Bevel, description) {}
};

class Button : public Control {
public:
    explicit Button(const ControlSpec& description) : Control(ControlKind::Button, description) {}

    bool IsDefault() const;

    // Raised by a click, or Enter on the default button.
    std::function<void()> OnClick;
};

class CheckBox : public Control {
public:
    explicit CheckBox(const ControlSpec& description) : Control(ControlKind::CheckBox, description) {}

    bool Checked() const;
    void SetChecked(bool checked);

    // A click or the space bar changed the box (raised after the change).
    std::function<void()> OnClick;
    // A mouse button was released over the box, after OnClick when the
    // release was a click.
    std::function<void(MouseButton)> OnMouseUp;
};

// An option button, in the group its description names (or in none).
class RadioButton : public Control {
public:
    explicit RadioButton(const ControlSpec& description);
    ~RadioButton() override;

    bool Checked() const;
    // Checking unchecks the other buttons of the group; unchecking touches
    // only this one.
    void SetChecked(bool checked);

private:
    // The button's own state, without regard to its group.
    void SetOwnCheck(bool checked);

    RadioGroup* group_;
};

// A single-line edit.
class Edit : public Control {
public:
    explicit Edit(const ControlSpec& description) : Control(ControlKind::Edit, description) {}

    std::string Text() const;
    // Also what a user's typing amounts to: the edit accepts any text.
    void SetText(const std::string& text);
};

// Up and down arrows attached to an edit, over a signed 16-bit range.
class UpDown : public Control {
public:
    UpDown(const ControlSpec& description, Edit& buddy);

    std::int16_t Min() const;
    std::int16_t Max() const;
    std::int16_t Position() const;
    // Values beyond 16 bits are brought to the nearest 16-bit value.
    void SetMin(std::int32_t value);
    void SetMax(std::int32_t value);
    // Kept between Min and Max (either way round); also written into the edit.
    void SetPosition(std::int32_t value);

    // The edit the arrows are attached to.
    Edit& Buddy() const { return buddy_; }

private:
    Edit& buddy_;
};

// A report-style list of items, each with a caption, a checked state and a
// hidden data string. The checked state is kept also while the list shows no
// check boxes.
class ListView : public Control {
public:
    explicit ListView(const ControlSpec& description) : Control(ControlKind::ListView, description) {}

    bool CheckBoxes() const;
    void SetCheckBoxes(bool shown);

    int Count() const;
    // Appends an item, or in a sorted list places it after every item whose
    // caption does not come after it (equal captions keep the order in which
    // they were added). Returns the item's index.
    // `check` is the item's check box, in a list with check boxes; `data` is
    // kept with the item and never shown.
    enum class Check { Off, On };
    int AddItem(const std::string& caption, Check check = Check::Off, const std::string& data = {});
    // Removes every item and the selection, raising no event.
    void Clear();

    std::string ItemCaption(int index) const;
    std::string ItemData(int index) const;
    bool ItemChecked(int index) const;
    void SetItemChecked(int index, bool checked);

    int Selected() const;  // kNoItem when nothing is selected
    // Selects the item (kNoItem: none) as a user's click does: when the
    // selection changes, OnSelectItem(old, false) for the item left, then
    // OnSelectItem(index, true) for the new one. Selecting the selected item
    // again raises nothing.
    void Select(int index);

    std::function<void(int index, bool selected)> OnSelectItem;
};

// Shows a picture centred and unscaled; a larger picture shows its middle.
class ImageBox : public Control {
public:
    explicit ImageBox(const ControlSpec& description) : Control(ControlKind::ImageBox, description) {}

    void SetPicture(const ArgbImage& picture);
    void ClearPicture();
    bool HasPicture() const;

    // What the box shows, at the box's size: the picture placed at
    // ((box - picture) / 2) in each direction, truncated toward zero; pixels
    // the picture does not cover are 0 (transparent). Empty without a picture.
    ArgbImage ShownPixels() const;
};

}  // namespace platform
