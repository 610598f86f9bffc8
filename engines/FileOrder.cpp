// The order in which both backends list a folder: NTFS's, which compares
// names with ASCII letters upper-cased. Other file systems (FAT, and Wine on
// ext4) return other orders, and the settings window and the effects depend
// on the order of a folder's images, so the order is made here rather than
// taken from the system.
#include <algorithm>

#include "engines/AsciiCase.h"
#include "engines/FileOrder.h"

namespace platform {
namespace {

unsigned char UpperAscii(unsigned char c) { return static_cast<unsigned char>(AsciiUpper(static_cast<char>(c))); }

// Byte by byte as unsigned values, through `key`; a name that is the start of
// the other comes first.
template <typename Key>
int CompareBy(const std::string& a, const std::string& b, Key key) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = key(static_cast<unsigned char>(a[i]));
        const unsigned char y = key(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

bool ListedBefore(const std::string& a, const std::string& b) {
    const int folded = CompareBy(a, b, UpperAscii);
    if (folded != 0) return folded < 0;
    return CompareBy(a, b, [](unsigned char c) { return c; }) < 0;
}

void SortAsListed(std::vector<FolderEntry>& entries) {
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return ListedBefore(a.name, b.name); });
}

}  // namespace platform
