// The file system as the settings window sees it: whether a folder or a file
// is there, the entries of a folder that match a pattern, and a PNG file read
// into pixels. Paths are program paths: 8-bit strings with '\' separators, as
// on Windows. Nothing here reports an error; a failure reads as "not there".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engines/ArgbImage.h"
#include "engines/FileOrder.h"

namespace platform {

bool DirectoryExists(const std::string& path);

// True for a file, false for a folder or nothing.
bool FileExists(const std::string& path);

// The entries of `folder` (ending in '\') whose names match `pattern` ('*' any
// run of characters, '?' one character, letters without regard to case), in
// NTFS's order (ListedBefore) whatever the file system keeps. Folders are
// listed too, "." and ".." among them when the pattern matches them; a folder
// that cannot be read gives nothing.
std::vector<FolderEntry> ListFiles(const std::string& folder, const std::string& pattern);

// What identifies one version of a file: its size and last write time (in the
// system's own units). A file that is not there, or a folder, reads as
// `exists` false with size and time 0.
struct FileStamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::uint64_t writeTime = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp ReadFileStamp(const std::string& path);

// Reads and decodes the PNG file at `path` with our own decoder
// (DecodePngFile, engines/PngDecoder.h); false, with `out` empty, when it cannot.
bool ReadPngImage(const std::string& path, ArgbImage& out);

}  // namespace platform
