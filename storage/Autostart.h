// The autostart entry: the Run value "Nuxo Cursor" holding the quoted path of
// the running program followed by " -start". Failures are silent and leave
// the registry as it was.
#pragma once
#include <string>

namespace storage {

inline constexpr const char* kRunValueName = "Nuxo Cursor";

// "\"C:\\Tools\\cursor.exe\" -start" for a program at C:\Tools\cursor.exe.
std::string AutostartCommand(const std::string& modulePath);

// Writes the entry unless it already holds exactly that text.
void WriteAutostartEntry(const std::string& modulePath);

}  // namespace storage
