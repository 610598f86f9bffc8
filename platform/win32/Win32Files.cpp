// The file system on Win32: attributes for whether a folder or a file is
// there, FindFirstFileA/FindNextFileA for a folder's entries (the system
// matches the pattern, short names included) put in NTFS's order here, as
// FAT and other file systems keep their own, and our own PNG decoder on a file read through the program path
// as it is.
#include "engines/PngDecoder.h"
#include "platform/Files.h"
#include "platform/win32/Win32Handles.h"

namespace platform {
namespace {

// FindClose for a search handle.
class FileSearch {
public:
    FileSearch(const std::string& pattern, WIN32_FIND_DATAA& first)
        : handle_(FindFirstFileA(pattern.c_str(), &first)) {}
    ~FileSearch() {
        if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
    }
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;
    bool Found() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool Next(WIN32_FIND_DATAA& entry) { return FindNextFileA(handle_, &entry) != FALSE; }

private:
    HANDLE handle_;
};

bool Attributes(const std::string& path, DWORD& attributes) {
    if (path.empty()) return false;
    attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool DirectoryExists(const std::string& path) {
    DWORD attributes = 0;
    return Attributes(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::string& path) {
    DWORD attributes = 0;
    return Attributes(path, attributes) && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<FolderEntry> ListFiles(const std::string& folder, const std::string& pattern) {
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAA entry{};
    FileSearch search(folder + pattern, entry);
    if (!search.Found()) return entries;
    do {
        entries.push_back({entry.cFileName, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (search.Next(entry));
    // The names are in the ANSI code page; their order is that of their UTF-16.
    SortAsListed(entries, [](std::string_view name) {
        const std::wstring wide = win32::WideFromAnsi(std::string(name));
        return std::u16string(wide.begin(), wide.end());
    });
    return entries;
}

FileStamp ReadFileStamp(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() || !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    const auto wide = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
    return {true, wide(data.nFileSizeHigh, data.nFileSizeLow),
            wide(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime)};
}

bool ReadPngImage(const std::string& path, ArgbImage& out) { return DecodePngFile(path, out); }

}  // namespace platform
