// The file system as the settings window sees it: whether a folder or a file
// is there, the entries of a folder that match a pattern, and a PNG file read
// into pixels. Paths are program paths: 8-bit strings with '\' separators, as
// on Windows. Nothing here reports an error; a failure reads as "not there".
#pragma once
#include <string>
#include <vector>

#include "platform/PngDecoder.h"

namespace platform {

bool DirectoryExists(const std::string& path);

// True for a file, false for a folder or nothing.
bool FileExists(const std::string& path);

struct FolderEntry {
    std::string name;  // the entry's name, without the folder
    bool isDirectory = false;
};

// The entries of `folder` (ending in '\') whose names match `pattern` ('*' any
// run of characters, '?' one character, letters without regard to case), in
// the order the file system returns them: by name, byte by byte. Folders are
// listed too, "." and ".." among them when the pattern matches them; a folder
// that cannot be read gives nothing.
std::vector<FolderEntry> ListFiles(const std::string& folder, const std::string& pattern);

// Reads and decodes the PNG file at `path` with our own decoder
// (DecodePngFile); false, with `out` empty, when it cannot.
bool ReadPngImage(const std::string& path, ArgbImage& out);

}  // namespace platform
