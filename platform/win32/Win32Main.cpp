// The Windows entry point of NuxoCursor.exe: a GUI program without a console,
// whose arguments the program reads for itself (CommandLineArguments), so
// that WinMain only hands over to platform::ProgramMain. Built into the
// program alone, not the platform library: the test and bench programs have
// entry points of their own.
#include "platform/ProgramMain.h"
#include "platform/win32/Win32Handles.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return platform::ProgramMain(); }
