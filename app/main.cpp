// The Windows entry point: a GUI program without a console, all of whose
// work is app::RunProgram.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "app/Program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return app::RunProgram(); }
