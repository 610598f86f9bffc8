// Runs the profile case table through platform::profile on real files in a
// scratch folder, and checks what the table cannot hold: refusals by the file
// system, inputs our writer refuses on purpose, and that a replaced file
// keeps its permissions, its link and its folder free of leftovers.
#include "engines/ProfileFile.h"
#include "tests/common/profile_cases.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace profile = platform::profile;
using profile_cases::Operation;
using profile_cases::ProfileCase;

constexpr const char* kFileName = "Config.ini";
constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kReadOnlyFolder = kReadOnly | fs::perms::owner_exec | fs::perms::group_exec |
                                      fs::perms::others_exec;

void PutFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::optional<std::string> FileBytes(const fs::path& path) {
    if (!fs::exists(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Root lets writes through that permissions forbid, and so does Windows for
// folders; the refusal tests probe first and skip where a refusal cannot happen.
bool CanStillAppendTo(const fs::path& file) {
    std::ofstream probe(file, std::ios::binary | std::ios::app);
    return probe.is_open();
}

class ProfileFileTest : public testing::Test {
protected:
    fs::path File() const { return folder_ / kFileName; }
    std::string FilePath() const { return File().string(); }

    testsupport::TempFolder temp_;
    const fs::path folder_ = temp_.Root();
};

// ---- The shared table -----------------------------------------------------

class ProfileCaseTest : public ProfileFileTest, public testing::WithParamInterface<ProfileCase> {};

TEST_P(ProfileCaseTest, BehavesAsTheTableSays) {
    const ProfileCase& c = GetParam();
    if (c.fileBefore) PutFile(File(), *c.fileBefore);

    switch (c.operation) {
        case Operation::kRead:
            EXPECT_EQ(profile::ReadString(FilePath(), c.section, c.key, c.argument), c.expectedRead);
            EXPECT_EQ(FileBytes(File()), c.fileBefore) << "a read changed the file";
            break;
        case Operation::kWrite:
            EXPECT_TRUE(profile::WriteString(FilePath(), c.section, c.key, c.argument));
            EXPECT_EQ(FileBytes(File()), c.expectedFile);
            break;
        case Operation::kDelete:
            EXPECT_TRUE(profile::DeleteKey(FilePath(), c.section, c.key));
            EXPECT_EQ(FileBytes(File()), c.expectedFile);
            break;
    }
    const bool fileExpected = c.operation == Operation::kRead ? c.fileBefore.has_value()
                                                              : c.expectedFile.has_value();
    EXPECT_EQ(NamesIn(folder_), fileExpected ? std::vector<std::string>{kFileName}
                                             : std::vector<std::string>{})
        << "scratch files left behind";
}

INSTANTIATE_TEST_SUITE_P(Table, ProfileCaseTest, testing::ValuesIn(profile_cases::AllProfileCases()),
                         [](const testing::TestParamInfo<ProfileCase>& info) { return info.param.name; });

// A renamed case must not leave its known difference behind under the old name.
TEST(ProfileCaseTable, KnownWineDifferencesNameExistingCases) {
    std::vector<std::string> names;
    for (const ProfileCase& c : profile_cases::AllProfileCases()) names.push_back(c.name);
    for (const auto& [name, why] : profile_cases::kWineDifferences)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << ": " << why;
}

// ---- Inputs our writer refuses ----------------------------------------------

// The system's writer puts these into the file as they are; ours refuses them
// because the file would then hold lines nobody asked for, or a name that no
// later write finds again, so that every save would add one more line.
TEST_F(ProfileFileTest, WriteRefusesWhatCouldNotBeReadBackAndLeavesFileAlone) {
    struct BadWrite {
        const char* why;
        std::string section;
        std::string key;
        std::string value;
    };
    const std::vector<BadWrite> badWrites = {
        {"equals sign in key", "A", "a=b", "v"},
        {"key starting as comment", "A", ";k", "v"},
        {"key starting as section", "A", "[k", "v"},
        {"empty key", "A", "", "v"},
        {"key of spaces only", "A", "   ", "v"},
        {"tab around key", "A", "k\t", "v"},
        {"tab around section", "\tA", "k", "v"},
        {"closing bracket in section", "A]B", "k", "v"},
        {"line break in section", "A\nB", "k", "v"},
        {"line break in key", "A", "k\r\nj", "v"},
        {"line break in value", "A", "k", "v\r\n[Evil]\r\nState=1"},
        {"bare LF in value", "A", "k", "v\nw"},
        {"NUL in value", "A", "k", std::string("v\0w", 3)},
    };
    const std::string before = "[A]\r\nk=1\r\n";
    for (const BadWrite& bad : badWrites) {
        SCOPED_TRACE(bad.why);
        PutFile(File(), before);
        EXPECT_FALSE(profile::WriteString(FilePath(), bad.section, bad.key, bad.value));
        EXPECT_EQ(FileBytes(File()), before);

        fs::remove(File());
        EXPECT_FALSE(profile::WriteString(FilePath(), bad.section, bad.key, bad.value));
        EXPECT_FALSE(fs::exists(File())) << "a refused write created the file";
    }
}

// ---- Refusals by the file system ------------------------------------------

TEST_F(ProfileFileTest, MissingFolderRefusesWriteAndCreatesNothing) {
    const fs::path missingFolder = folder_ / "missing";
    const std::string path = (missingFolder / kFileName).string();

    EXPECT_FALSE(profile::WriteString(path, "A", "k", "v"));
    EXPECT_TRUE(profile::DeleteKey(path, "A", "k")) << "no file means nothing to delete";
    EXPECT_EQ(profile::ReadString(path, "A", "k", "dflt"), "dflt");
    EXPECT_FALSE(fs::exists(missingFolder));
}

TEST_F(ProfileFileTest, FolderInPlaceOfFileIsRefusedAndReadsAsDefault) {
    fs::create_directory(File());

    EXPECT_FALSE(profile::WriteString(FilePath(), "A", "k", "v"));
    EXPECT_FALSE(profile::DeleteKey(FilePath(), "A", "k"));
    EXPECT_EQ(profile::ReadString(FilePath(), "A", "k", "dflt"), "dflt");
    EXPECT_TRUE(fs::is_directory(File()));
    EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{kFileName});
}

TEST_F(ProfileFileTest, ReadOnlyFileRefusesWriteAndDeleteAndStaysAsItWas) {
    const std::string before = "[A]\r\nk=1\r\n";
    PutFile(File(), before);
    fs::permissions(File(), kReadOnly);
    if (CanStillAppendTo(File())) GTEST_SKIP() << "this process writes to read-only files regardless";

    EXPECT_FALSE(profile::WriteString(FilePath(), "A", "k", "2"));
    EXPECT_FALSE(profile::WriteString(FilePath(), "B", "j", "3"));
    EXPECT_FALSE(profile::DeleteKey(FilePath(), "A", "k"));
    EXPECT_TRUE(profile::DeleteKey(FilePath(), "A", "missing")) << "nothing to delete needs no write";
    EXPECT_EQ(profile::ReadString(FilePath(), "A", "k", ""), "1");
    EXPECT_EQ(FileBytes(File()), before);
    EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{kFileName});
}

#ifndef _WIN32
bool CanStillCreateIn(const fs::path& folder) {
    const fs::path probePath = folder / "probe";
    const bool created = std::ofstream(probePath).is_open();
    std::error_code ignored;
    fs::remove(probePath, ignored);
    return created;
}

// The replacement is made beside the original, so a folder that takes no new
// files refuses the write even where the file itself would take it.
TEST_F(ProfileFileTest, ReadOnlyFolderRefusesWriteAndLeavesFileAsItWas) {
    const std::string before = "[A]\r\nk=1\r\n";
    PutFile(File(), before);
    fs::permissions(folder_, kReadOnlyFolder);
    if (CanStillCreateIn(folder_)) GTEST_SKIP() << "this process writes into read-only folders regardless";

    EXPECT_FALSE(profile::WriteString(FilePath(), "A", "k", "2"));
    EXPECT_FALSE(profile::DeleteKey(FilePath(), "A", "k"));
    EXPECT_EQ(FileBytes(File()), before);
    EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{kFileName});
}

// ---- What a replaced file keeps -------------------------------------------

TEST_F(ProfileFileTest, ReplacedFileKeepsItsPermissions) {
    const fs::perms ownerAndGroupRead = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    PutFile(File(), "[A]\r\nk=1\r\n");
    fs::permissions(File(), ownerAndGroupRead);

    ASSERT_TRUE(profile::WriteString(FilePath(), "A", "k", "2"));
    EXPECT_EQ(fs::status(File()).permissions(), ownerAndGroupRead);
}

TEST_F(ProfileFileTest, WriteThroughLinkChangesTargetAndKeepsLink) {
    const fs::path target = folder_ / "real.ini";
    PutFile(target, "[A]\r\nk=1\r\n");
    fs::create_symlink("real.ini", File());

    ASSERT_TRUE(profile::WriteString(FilePath(), "A", "k", "2"));
    ASSERT_TRUE(profile::DeleteKey(FilePath(), "A", "missing"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(File())));
    EXPECT_EQ(FileBytes(target), "[A]\r\nk=2\r\n");
    EXPECT_EQ(NamesIn(folder_), (std::vector<std::string>{kFileName, "real.ini"}));
}
#endif

// ---- Several writes in a row ------------------------------------------------

// What the settings window does on Apply: keys added one after the other keep
// the order they were written in, and rewriting one does not move it.
TEST_F(ProfileFileTest, SuccessiveWritesKeepTheirOrder) {
    for (const char* key : {"z", "a", "y", "a", "b"}) ASSERT_TRUE(profile::WriteString(FilePath(), "S", key, key));
    ASSERT_TRUE(profile::WriteString(FilePath(), "T", "k", "1"));
    ASSERT_TRUE(profile::DeleteKey(FilePath(), "S", "y"));

    EXPECT_EQ(FileBytes(File()), "[S]\r\nz=z\r\na=a\r\nb=b\r\n\r\n[T]\r\nk=1\r\n");
    EXPECT_EQ(profile::ReadString(FilePath(), "s", "A", ""), "a");
}

// ---- Parsed once per version of the file --------------------------------

// Backdates the file, as for one written long before the program started:
// its stamp alone then tells whether it changed.
void MakeOld(const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

TEST_F(ProfileFileTest, ReadsParseAFileOncePerVersion) {
    PutFile(File(), "[A]\r\nk=1\r\nj=2\r\n[B]\r\nk=3\r\n");
    MakeOld(File());
    const std::uint64_t before = profile::ParsesSoFar();
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(profile::ReadString(FilePath(), "A", "k", ""), "1");
        ASSERT_EQ(profile::ReadString(FilePath(), "b", "K", ""), "3");
        ASSERT_EQ(profile::ReadString(FilePath(), "A", "missing", "d"), "d");
        ASSERT_EQ(profile::KeyNames(FilePath(), "A"), (std::vector<std::string>{"k", "j"}));
    }
    EXPECT_EQ(profile::ParsesSoFar() - before, 1u);

    // Our own write: the next read parses the new version, once.
    ASSERT_TRUE(profile::WriteString(FilePath(), "A", "k", "7"));
    EXPECT_EQ(profile::ReadString(FilePath(), "A", "k", ""), "7");
    MakeOld(File());
    EXPECT_EQ(profile::ReadString(FilePath(), "A", "j", ""), "2");
    EXPECT_EQ(profile::ParsesSoFar() - before, 2u);
}

// Changes by anyone else are seen by the very next read: a file rewritten
// in place within the same clock tick and at the same size, replaced,
// removed, or made anew.
TEST_F(ProfileFileTest, ReadsSeeEveryChangeOnDisk) {
    PutFile(File(), "[A]\r\nk=1\r\n");
    EXPECT_EQ(profile::ReadString(FilePath(), "A", "k", ""), "1");
    PutFile(File(), "[A]\r\nk=2\r\n");
    EXPECT_EQ(profile::ReadString(FilePath(), "A", "k", ""), "2");

    MakeOld(File());
    EXPECT_EQ(profile::ReadString(FilePath(), "A", "k", ""), "2");
    PutFile(File(), "[A]\r\nk=3\r\n");
    EXPECT_EQ(profile::ReadString(FilePath(), "A", "k", ""), "3");

    const fs::path other = folder_ / "other.ini";
    PutFile(other, "[A]\r\nk=4\r\n");
    fs::rename(other, File());
    EXPECT_EQ(profile::ReadString(FilePath(), "A", "k", ""), "4");

    fs::remove(File());
    EXPECT_EQ(profile::ReadString(FilePath(), "A", "k", "gone"), "gone");
    EXPECT_TRUE(profile::KeyNames(FilePath(), "A").empty());
    PutFile(File(), "[A]\r\nk=5\r\n");
    EXPECT_EQ(profile::ReadString(FilePath(), "A", "k", ""), "5");
}

#if !defined(_WIN32)
// A file rewritten in place at the same size, with its old write time put
// back: only what no one can set back (the inode's status-change time)
// tells the new version from the old.
TEST_F(ProfileFileTest, ReadsSeeAFileRewrittenInPlaceWithItsOldWriteTimeRestored) {
    PutFile(File(), "[A]\r\nk=1\r\n");
    MakeOld(File());
    const fs::file_time_type old = fs::last_write_time(File());
    ASSERT_EQ(profile::ReadString(FilePath(), "A", "k", ""), "1");
    ASSERT_EQ(profile::ReadString(FilePath(), "A", "k", ""), "1") << "trusted by its stamp now";
    {
        std::fstream file(File(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(7);
        file.put('2');
    }
    fs::last_write_time(File(), old);
    ASSERT_EQ(FileBytes(File()), "[A]\r\nk=2\r\n");
    EXPECT_EQ(profile::ReadString(FilePath(), "A", "k", ""), "2");
}
#endif

TEST_F(ProfileFileTest, KeyNamesAreThoseOfTheFirstSectionAsSpelled) {
    PutFile(File(), "\xEF\xBB\xBF[General]\r\n Count = 2\r\n;Name9=x\r\nNAME0=a\r\nname0=b\r\nnot a key\r\n"
                    "[general]\r\nName5=c\r\n");
    EXPECT_EQ(profile::KeyNames(FilePath(), "GENERAL"), (std::vector<std::string>{"Count", "NAME0", "name0"}));
    EXPECT_TRUE(profile::KeyNames(FilePath(), "Missing").empty());
    EXPECT_TRUE(profile::KeyNames(FilePath(), "").empty());
}

}  // namespace
