// Profile (INI) files read and written the way the system's profile functions
// do it, in plain C++ on host file paths, for the simulated desktop and as the
// reference the Windows tests hold the real functions against. The file is
// 8-bit text handled as bytes (a UTF-8 byte-order mark in front is passed
// over, and kept by writes); a write touches only the line it is about and
// replaces the file as a whole, so a refused write never leaves a cut file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform::profile {

// The value of `key` in the first `section` of the file, as a 2048-byte
// buffer receives it: names match without regard to ASCII case, blanks
// around the value and one enclosing pair of quotes are dropped, and at most
// 2047 characters come back. A missing file, section or key gives
// `defaultValue` without its trailing spaces.
std::string ReadString(const std::string& hostPath, const std::string& section,
                       const std::string& key, const std::string& defaultValue);

// The names of the key lines of the first `section`, in file order, as the
// file spells them (a name written twice comes twice). Empty for a missing
// file or section.
std::vector<std::string> KeyNames(const std::string& hostPath, const std::string& section);

// Sets `key` to `value` in the first `section`, creating the file, the
// section and the key as needed. false when the file system refuses (read-only
// file, folder without write access, folder missing) or when a name or the
// value could not be read back from the file (a line break anywhere, '=' in
// the key or a key starting with ';', ']' in the section); the file is then
// left exactly as it was.
bool WriteString(const std::string& hostPath, const std::string& section,
                 const std::string& key, const std::string& value);

// Removes the line of the first `key` in the first `section`. A missing file,
// section or key is not an error; false only when the file system refuses.
bool DeleteKey(const std::string& hostPath, const std::string& section,
               const std::string& key);

// Reads parse a file once per version of it and keep what they parsed:
// until the file changes on disk or is written through this code. This
// counts the parses made so far in the process, for the tests of that.
std::uint64_t ParsesSoFar();

}  // namespace platform::profile
