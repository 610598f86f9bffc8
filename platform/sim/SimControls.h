// The native part of a control on the simulated desktop: what the system
// control would keep (caption, state, items, position, picture), shared by
// the controls (SimControls.cpp) and the test driver (SimTestDriver.cpp).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Controls.h"

namespace platform {

struct Control::Native {
    struct Item {
        std::string caption;
        bool checked = false;
        std::string data;
    };

    ControlKind kind = ControlKind::Label;
    ControlParent parent;
    Point position;
    Size extent;
    std::string caption;  // an edit's text too
    std::string hint;     // label
    std::uint32_t options = 0;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    // list view
    std::vector<Item> items;
    int selected = kNoItem;
    bool checkBoxes = false;
    // up-down
    std::int16_t min = 0;
    std::int16_t max = 100;  // the system control's own default range
    std::int16_t position16 = 0;
    // image box
    bool hasPicture = false;
    ArgbImage picture;

    explicit Native(const ControlSpec& description) : parent(description.parent) {}
    // Visible and enabled: what a user can click or type into.
    bool TakesInput() const { return visible && enabled; }
};

}  // namespace platform
