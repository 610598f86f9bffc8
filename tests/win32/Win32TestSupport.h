// What the Windows tests share: pumping the UI thread's messages until
// something happened (with a generous bound, so a fault fails instead of
// hanging), PNG files written on the spot, throw-away folders, running a
// program and reading its exit code, and telling Wine from Windows.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nuxotest {

// Upper bound for waiting on something that normally comes at once. It only
// decides how long a broken build takes to fail.
inline constexpr DWORD kPumpBoundMs = 5000;

// Dispatches the thread's messages until `done` holds; false when the bound
// passed first.
bool PumpUntil(const std::function<bool()>& done, DWORD boundMs = kPumpBoundMs);

// Writes a PNG of 8-bit RGBA pixels (0xAARRGGBB, row-major, top row first).
void WritePng(const std::string& path, std::uint32_t width, std::uint32_t height,
              const std::vector<std::uint32_t>& argb);

// A new empty folder under the temp folder, removed with its files (one
// level deep) at the end of the scope. Path() ends in a backslash.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The folder of the running test program, ending in a backslash.
std::string ProgramFolder();
std::string ProgramPath();

// Runs `program` with the arguments line in `workingFolder`, its output
// thrown away, and returns its exit code; -1 when it could not be started or
// did not end within the bound.
long RunProgram(const std::string& program, const std::string& arguments, const std::string& workingFolder);

bool RunningOnWine();

}  // namespace nuxotest
