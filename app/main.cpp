// The program's entry, as the platform's entry point calls it: all of its
// work is app::RunProgram.
#include "app/Program.h"
#include "platform/ProgramMain.h"

int platform::ProgramMain() { return app::RunProgram(); }
