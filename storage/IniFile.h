// An INI file object on one path, as the program's readers and writers use
// it: strings, integers and booleans with defaults; every read goes to the
// file at that moment (nothing is cached). A write the file system refuses
// throws IniWriteError, which names the file.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace storage {

class IniWriteError : public std::runtime_error {
public:
    explicit IniWriteError(const std::string& path);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// An optional sign, then decimal digits, or hex digits after "0x", "0X" or
// "$"; the whole text must be used and fit in 32 bits. Otherwise nothing.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);

class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    std::int32_t ReadInteger(const std::string& section, const std::string& key,
                             std::int32_t defaultValue) const;
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    // The names of the section's keys as the file spells them (a name may
    // come twice); empty for a missing file or section.
    std::vector<std::string> ReadKeyNames(const std::string& section) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    // Removes the key's line; never reports an error.
    void DeleteKey(const std::string& section, const std::string& key);

private:
    std::string path_;
};

}  // namespace storage
