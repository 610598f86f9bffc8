// The text of an INI file as the tests write it: each line ended by CR LF,
// as the program's own files are.
#pragma once
#include <string>
#include <vector>

namespace testsupport {

inline std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace testsupport
