// The order in which both backends list a folder: NTFS's, whatever the file
// system beneath keeps (engines/FileOrder.cpp says why).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FolderEntry {
    std::string name;  // the entry's name, without the folder
    bool isDirectory = false;
};

// NTFS's order of names: their UTF-16 code units compared one by one after
// upper-casing each (UpperUtf16), so "a.png" < "B.png", "ab.png" < "a_b.png"
// because '_' sorts after 'Z', and U+00E4 sorts with U+00C4 after 'Z'; a
// name that is the start of the other comes first. Names equal that way are
// ordered by their code units.
bool ListedBefore(std::u16string_view a, std::u16string_view b);

// The UTF-16 of a UTF-8 name, as the simulated desktop's host spells names.
// A byte that is not part of a well-formed sequence becomes U+DC00 plus the
// byte, so that different names never read the same.
std::u16string Utf16FromUtf8(std::string_view name);

// How a backend spells its 8-bit names in UTF-16.
using Utf16Of = std::u16string (*)(std::string_view name);

// Sorts a folder's entries by ListedBefore of their names in UTF-16; names
// that read the same by their bytes.
void SortAsListed(std::vector<FolderEntry>& entries, Utf16Of utf16Of);

}  // namespace platform
