// The file system as the settings window reads it, on real folders: what
// exists, a folder's entries for a pattern (the system's matching, NTFS's order),
// and PNG files read into pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/win32/Win32Handles.h"
#include "tests/support/TempFolder.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

// The tests fill a temporary folder with small files and compare what the platform functions say
// about it with fixed expectations. FilesTest builds its folder anew for each test, so a file that
// one test adds is not seen by the next. Touch makes an empty file, emptying one that exists, and
// its ASSERT leaves only Touch itself: the caller goes on after a failure. Names marks folders
// with a trailing backslash, so one comparison covers name, kind and order.
void Touch(const std::string& path) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    CloseHandle(file);
}

class FilesTest : public testing::Test {
protected:
    FilesTest() {
        // Made in an order of their own, so that the listing's order is the
        // file system's and not the order of making.
        for (const char* name : {"c.PNG", "a.png", "e.txt", "b.png", "ab.png.bak"}) Touch(folder.Path() + name);
        CreateDirectoryA((folder.Path() + "d.png").c_str(), nullptr);
    }
    // This body runs before the member folder is destroyed, so d.png is already gone when the
    // temporary folder's own destructor starts.
    ~FilesTest() override { RemoveDirectoryA((folder.Path() + "d.png").c_str()); }

    testsupport::TempFolder folder;
};

std::vector<std::string> Names(const std::vector<platform::FolderEntry>& entries) {
    std::vector<std::string> names;
    for (const platform::FolderEntry& e : entries) names.push_back(e.name + (e.isDirectory ? "\\" : ""));
    return names;
}

TEST_F(FilesTest, ListsTheEntriesMatchingAPatternWithoutRegardToCaseInNameOrder) {
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    // The pattern must cover the whole name: ab.png.bak holds ".png" but appears only under "*".
    // Folders are listed like files, and "*" also brings the two dot entries.
    const Case cases[] = {
        {"*.png", {"a.png", "b.png", "c.PNG", "d.png\\"}},
        {"*.PNG", {"a.png", "b.png", "c.PNG", "d.png\\"}},
        {"?.png", {"a.png", "b.png", "c.PNG", "d.png\\"}},
        {"*.txt", {"e.txt"}},
        {"*", {".\\", "..\\", "a.png", "ab.png.bak", "b.png", "c.PNG", "d.png\\", "e.txt"}},
        {"*.gif", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Names(platform::ListFiles(folder.Path(), c.pattern)), c.names);
    }
}

// Wine on ext4 and FAT keep orders of their own; the listing is NTFS's on
// every disk.
TEST(FilesOrderTest, ListsInNtfsOrderWhateverTheFileSystemKeeps) {
    testsupport::TempFolder folder;
    for (const char* name : {"a_b.png", "B.png", "ab.png", "a.png", "_.png"}) Touch(folder.Path() + name);
    // The order is that of the upper-case letters. "_" (0x5F) comes after "B" (0x42), so ab.png
    // precedes a_b.png and _.png is last; compared in lower case, "_" would come before "b" (0x62)
    // and both would move forward.
    EXPECT_EQ(Names(platform::ListFiles(folder.Path(), "*.png")),
              (std::vector<std::string>{"a.png", "ab.png", "a_b.png", "B.png", "_.png"}));
}

// Names beyond ASCII, which the listing gives in the ANSI code page, are in
// the order of their UTF-16 with every character upper-cased, as on the sim.
TEST(FilesOrderTest, ListsNamesBeyondAsciiInTheOrderOfTheirUtf16) {
    testsupport::TempFolder folder;
    const std::wstring names[] = {L"\u00C4b.png", L"z.png", L"\u00E4.png"};
    for (const std::wstring& name : names) {
        const HANDLE file = CreateFileW((platform::win32::WideFromAnsi(folder.Path()) + name).c_str(), GENERIC_WRITE,
                                        0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
    }
    EXPECT_EQ(Names(platform::ListFiles(folder.Path(), "*.png")),
              (std::vector<std::string>{"z.png", platform::win32::AnsiFromWide(L"\u00E4.png"),
                                        platform::win32::AnsiFromWide(L"\u00C4b.png")}));
}

TEST_F(FilesTest, AFolderThatIsNotThereListsNothing) {
    EXPECT_TRUE(platform::ListFiles(folder.Path() + "missing\\", "*").empty());
}

TEST_F(FilesTest, TellsFilesFromFoldersAndFromNothing) {
    struct Case {
        std::string path;
        bool directory;
        bool file;
    };
    // The name's ending does not matter: d.png is a folder. A.PNG finds a.png, and an empty path
    // is neither file nor folder.
    const Case cases[] = {
        {folder.Path(), true, false},
        {folder.Path() + "d.png", true, false},
        {folder.Path() + "a.png", false, true},
        {folder.Path() + "A.PNG", false, true},
        {folder.Path() + "missing.png", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::DirectoryExists(c.path), c.directory);
        EXPECT_EQ(platform::FileExists(c.path), c.file);
    }
}

TEST_F(FilesTest, ReadsAPngIntoPixelsAndAnythingElseIntoNothing) {
    // Half and zero alpha show that colours are not multiplied by alpha: 0x000000FF would
    // otherwise lose its blue.
    const std::vector<std::uint32_t> pixels = {0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0xFFFFFFFFu};
    const std::string png = folder.Path() + "star.png";
    nuxotest::WritePng(png, 2, 2, pixels);

    platform::ArgbImage image;
    ASSERT_TRUE(platform::ReadPngImage(png, image));
    EXPECT_EQ(image.width, 2u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.pixels, pixels);

    // The image still holds the 2 x 2 pixels at first, so this also checks that a failed read
    // clears it. The paths are an empty file, a missing one and a folder.
    for (const std::string& path : {folder.Path() + "a.png", folder.Path() + "missing.png", folder.Path()}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(platform::ReadPngImage(path, image));
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_EQ(image.width, 0u);
    }
}

}  // namespace
