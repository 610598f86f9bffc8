// The order in which both backends list a folder: NTFS's, which compares
// names in UTF-16 with every character upper-cased. Other file systems (FAT,
// and Wine on ext4) return other orders, and the settings window and the
// effects depend on the order of a folder's images, so the order is made
// here rather than taken from the system.
#include "engines/FileOrder.h"

#include <algorithm>

#include "engines/UnicodeUpper.h"

namespace platform {
namespace {

// Unit by unit through `key`; a name that is the start of the other comes
// first.
template <typename Key>
int CompareBy(std::u16string_view a, std::u16string_view b, Key key) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char16_t x = key(a[i]);
        const char16_t y = key(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int Compare(std::u16string_view a, std::u16string_view b) {
    const int folded = CompareBy(a, b, UpperUtf16);
    return folded != 0 ? folded : CompareBy(a, b, [](char16_t u) { return u; });
}

void AppendUtf16(std::u16string& out, char32_t code) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
        return;
    }
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

// The code point of the well-formed sequence at `text[i]` and its length,
// or a length of 0.
std::size_t DecodeUtf8At(std::string_view text, std::size_t i, char32_t& code) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t lowest = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, lowest = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, lowest = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, lowest = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < lowest || code > 0x10FFFF || surrogate ? 0 : length;
}

}  // namespace

bool ListedBefore(std::u16string_view a, std::u16string_view b) { return Compare(a, b) < 0; }

std::u16string Utf16FromUtf8(std::string_view name) {
    std::u16string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        char32_t code = 0;
        const std::size_t length = DecodeUtf8At(name, i, code);
        if (length == 0) {
            out += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(name[i]));
            ++i;
            continue;
        }
        AppendUtf16(out, code);
        i += length;
    }
    return out;
}

void SortAsListed(std::vector<FolderEntry>& entries, Utf16Of utf16Of) {
    struct Keyed {
        std::u16string key;
        FolderEntry entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (FolderEntry& e : entries) keyed.push_back({utf16Of(e.name), std::move(e)});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int order = Compare(a.key, b.key);
        return order != 0 ? order < 0 : a.entry.name < b.entry.name;
    });
    entries.clear();
    for (Keyed& k : keyed) entries.push_back(std::move(k.entry));
}

}  // namespace platform
