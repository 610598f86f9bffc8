// The Windows entry point of NuxoCursor.exe: a GUI program without a console,
// whose arguments the program reads for itself (CommandLineArguments), so
// that WinMain only hands over to platform::ProgramMain. Built into the
// program alone, not the platform library: the test and bench programs have
// entry points of their own.
//
// For the benchmarks: when the environment variable NUXO_FRAME_COSTS names a
// file, a thread of its own writes the frame costs counted so far
// (platform/FrameCosts.h) into it once a second, each time anew.
#include <cstdio>
#include <string>

#include "platform/FrameCosts.h"
#include "platform/ProgramMain.h"
#include "platform/win32/Win32Handles.h"

namespace {

DWORD WINAPI WriteFrameCostsEverySecond(void* parameter) {
    const std::string path = *static_cast<const std::string*>(parameter);
    const std::string partial = path + ".part";
    while (true) {
        Sleep(1000);
        char line[160];
        platform::WriteFrameCosts(platform::CountedFrameCosts(), line, sizeof line);
        if (FILE* file = std::fopen(partial.c_str(), "w")) {
            std::fputs(line, file);
            std::fclose(file);
            MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
        }
    }
}

void StartFrameCostsWriter() {
    char path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("NUXO_FRAME_COSTS", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    static const std::string target(path, length);
    if (HANDLE thread = CreateThread(nullptr, 0, WriteFrameCostsEverySecond, const_cast<std::string*>(&target), 0,
                                     nullptr))
        CloseHandle(thread);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    StartFrameCostsWriter();
    return platform::ProgramMain();
}
