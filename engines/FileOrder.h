// The order in which both backends list a folder: NTFS's, whatever the file
// system beneath keeps (engines/FileOrder.cpp says why).
#pragma once
#include <string>
#include <vector>

namespace platform {

struct FolderEntry {
    std::string name;  // the entry's name, without the folder
    bool isDirectory = false;
};

// NTFS's order of names: compared byte by byte with the ASCII letters
// upper-cased (so "a.png" < "B.png", and "ab.png" < "a_b.png" because '_'
// sorts after 'Z'); names equal that way are ordered by their bytes. Every
// other byte, UTF-8 and code-page letters included, compares as it is.
bool ListedBefore(const std::string& a, const std::string& b);

// Sorts a folder's entries by ListedBefore of their names.
void SortAsListed(std::vector<FolderEntry>& entries);

}  // namespace platform
