// libFuzzer target for the profile-file reader and writer.
//
// Input: SECTION \0 KEY \0 VALUE \0 SECTION2 \0 KEY2 \0 FILE-BYTES. The file
// bytes become a profile file; (SECTION, KEY) is written with VALUE, and
// (SECTION2, KEY2) is read before and after. Properties:
//  - a write that reports success reads back: the value as the reader gives
//    any value (blanks around it and one pair of enclosing quotes dropped,
//    cut at 2047 characters), which for a plain value is the value itself;
//  - a write touches nothing but its own key: any other key reads as before;
//  - a refused write leaves the file's bytes as they were;
//  - deleting the key again makes it read as missing, and other keys stay.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "engines/AsciiCase.h"
#include "engines/ProfileFile.h"
#include "fuzz/FuzzFiles.h"

namespace {

namespace profile = platform::profile;

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool IsFileBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

// What the reader makes of a value written as `value`.
std::string AsRead(std::string_view value) {
    while (!value.empty() && IsFileBlank(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsFileBlank(value.back())) value.remove_suffix(1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, 2047));
}

// A key's value, or nothing when the key is not there: two different
// defaults cannot both come back from a key that is.
std::optional<std::string> Lookup(const std::string& path, const std::string& section, const std::string& key) {
    std::string value = profile::ReadString(path, section, key, "a");
    if (value == "a" && profile::ReadString(path, section, key, "b") == "b") return std::nullopt;
    return value;
}

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    return platform::SameIgnoringAsciiCase(TrimSpaces(a), TrimSpaces(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> f = fuzz::SplitFields(data, size, 5);
    const std::string &section = f[0], &key = f[1], &value = f[2], &section2 = f[3], &key2 = f[4], &file = f[5];
    const std::string path = (fuzz::ScratchFolder() / "Config.ini").string();
    fuzz::WriteFile(path, file);

    const bool sameKey = SameName(section, section2) && SameName(key, key2);
    const bool keyWasThere = Lookup(path, section, key).has_value();
    const std::optional<std::string> otherBefore = Lookup(path, section2, key2);
    if (!profile::WriteString(path, section, key, value)) {
        fuzz::Require(ReadBytes(path) == file, "a refused write changed the file");
        return 0;
    }
    fuzz::Require(Lookup(path, section, key) == AsRead(value), "a written value does not read back");
    if (!sameKey) fuzz::Require(Lookup(path, section2, key2) == otherBefore, "a write changed another key");

    fuzz::Require(profile::DeleteKey(path, section, key), "deleting a written key failed");
    if (!keyWasThere) fuzz::Require(!Lookup(path, section, key), "a key written and deleted again still reads");
    if (!sameKey) fuzz::Require(Lookup(path, section2, key2) == otherBefore, "a delete changed another key");
    return 0;
}
