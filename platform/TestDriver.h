// What only the tests need of the platform: acting as the user on the
// controls, and asking whether the program asked its message loop to end.
// Each backend implements it (the sim by raising the events itself, win32 by
// sending the control the messages a mouse or keyboard would); the program
// never includes this file, so it cannot act as its own user.
//
// Every action raises the events a user's action raises, in the same order,
// and does nothing while the control is hidden or disabled, or while its form
// takes no input (another window of the program is showing modally).
#pragma once
#include "platform/Controls.h"

namespace platform {

// True once QuitMessageLoop was called.
bool QuitRequested();

namespace user {

// Clicks a label made with option::kLink: OnClick. Any other label ignores it.
void Click(Label& label);

// Presses the button (a click, or Enter on the default button): OnClick.
void Click(Button& button);

// A left click on the box: the box changes state, then OnClick, then
// OnMouseUp(Left).
void Click(CheckBox& box);
// The space bar on the box: the box changes state, then OnClick; no mouse
// event.
void PressSpace(CheckBox& box);
// A button pressed on the box and released without clicking it (the right
// or middle button, or the left one released off the box): OnMouseUp only.
void ReleaseMouse(CheckBox& box, MouseButton button);

// An arrow of the up-down (or the Up or Down key in its edit). The step
// starts from the edit's text when that is a plain whole number within the
// range, else from Position; it moves by 1 and stops at the ends. The new
// position goes into the edit as plain decimal digits.
void ClickUp(UpDown& upDown);
void ClickDown(UpDown& upDown);

}  // namespace user
}  // namespace platform
