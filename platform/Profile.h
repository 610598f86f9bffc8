// Profile (INI) files with the conventions of the system's profile functions:
// section and key names match without regard to case, blanks around a value
// and one pair of enclosing quotes are dropped, values are cut at 2047
// characters. A missing file, section or key gives the default.
#pragma once
#include <string>
#include <vector>

namespace platform {

std::string ReadProfileValue(const std::string& path, const std::string& section,
                              const std::string& key, const std::string& defaultValue);

// The names of the keys in the section (empty for a missing file or
// section), as the file spells them; a name may come more than once.
std::vector<std::string> ReadProfileKeyNames(const std::string& path, const std::string& section);

// Writes one value, creating the file and the section when missing. Returns
// false when the file system refuses the write.
bool WriteProfileValue(const std::string& path, const std::string& section,
                        const std::string& key, const std::string& value);

// Removes the key's line; a missing file or key is not an error.
void DeleteProfileValue(const std::string& path, const std::string& section,
                      const std::string& key);

}  // namespace platform
