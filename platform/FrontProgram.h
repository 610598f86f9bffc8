// The program the user is working in, as a menu or dialog of ours sees it:
// opening the tray menu puts the taskbar in front, and our own dialogs put
// themselves there, so the program meant is the one nearest the front that
// is neither this program nor part of the desktop or the taskbar.
#pragma once
#include <string>

namespace platform {

// The file name of that program ("mspaint.exe"), or empty when there is none
// (nothing but the desktop and this program's windows on the screen).
std::string ProgramInFront();

}  // namespace platform
