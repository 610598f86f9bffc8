// The program's own entry, called by the platform's entry point (WinMain on
// Windows) once the process has started: the whole program runs inside it,
// and what it returns is the process's exit code. The program defines it;
// the platform only declares and calls it, so that no code above platform/
// sees the system's entry point or its headers.
#pragma once

namespace platform {

int ProgramMain();

}  // namespace platform
