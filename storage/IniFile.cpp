/*
 * Reads and writes INI values as text through the platform's profile functions, with integers and
 * booleans layered on top. ReadBool goes through ReadInteger, which passes the text from
 * ReadString to ParseIniInteger, so text that does not parse ends up as the caller's default. The
 * integer and boolean writers end in WriteString, where a refused write becomes an IniWriteError.
 * The object holds just the path, so there is no state to keep in step with the file.
 */
#include "storage/IniFile.h"

#include <cctype>
#include <limits>

#include "platform/Profile.h"

namespace storage {

IniWriteError::IniWriteError(const std::string& path)
    : std::runtime_error("Unable to write to " + path), path_(path) {}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::int32_t> ParseIniInteger(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (text.substr(i, 1) == "$") {
        base = 16;
        i += 1;
    } else if (text.substr(i, 2) == "0x" || text.substr(i, 2) == "0X") {
        base = 16;
        i += 2;
    }
    // A sign or base prefix with no digits after it, such as "-" or "0x", is not a number.
    if (i >= text.size()) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = base == 16 ? HexDigit(text[i]) : (std::isdigit(static_cast<unsigned char>(text[i])) ? text[i] - '0' : -1);
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * base + digit;
        // Testing after each digit keeps magnitude within 32 bits before the next step, so the
        // 64-bit product cannot wrap however long the text is.
        if (magnitude > 0xFFFFFFFFull) return std::nullopt;
    }
    if (base == 16) {
        // Hex spells the 32-bit pattern: $FFFFFFFF is -1.
        const auto bits = static_cast<std::uint32_t>(magnitude);
        const auto value = static_cast<std::int32_t>(negative ? 0u - bits : bits);
        return value;
    }
    // The negative side reaches one further: -2147483648 has magnitude 0x80000000, and negating
    // that as unsigned gives the same bits, the lowest int32, without signed overflow.
    const std::uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
    if (magnitude > limit) return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(magnitude);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    return platform::ReadProfileValue(path_, section, key, defaultValue);
}

std::int32_t IniFile::ReadInteger(const std::string& section, const std::string& key,
                                  std::int32_t defaultValue) const {
    return ParseIniInteger(ReadString(section, key, "")).value_or(defaultValue);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const {
    // Any nonzero integer counts as true; a word such as "yes" is no integer and gives the
    // default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::vector<std::string> IniFile::ReadKeyNames(const std::string& section) const {
    return platform::ReadProfileKeyNames(path_, section);
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    if (!platform::WriteProfileValue(path_, section, key, value)) throw IniWriteError(path_);
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::DeleteKey(const std::string& section, const std::string& key) {
    platform::DeleteProfileValue(path_, section, key);
}

}  // namespace storage
