// The profile functions on a real file: a value written is read back, a
// deleted key reads as the default, and a write the file system refuses
// reports false. Our own reader (platform::profile) reads the same file the
// same way.
#include <gtest/gtest.h>

#include "engines/ProfileFile.h"
#include "platform/Profile.h"
#include "tests/support/TempFolder.h"
#include "tests/win32/Win32TestSupport.h"

// windows.h turns this name into the system's WriteProfileStringA.

namespace {

TEST(Profile, RoundTripsThroughTheSystemFunctions) {
    const testsupport::TempFolder folder;
    const std::string path = folder.Path() + "Config.ini";

    EXPECT_EQ(platform::ReadProfileValue(path, "General", "AutoStartup", "1"), "1");
    ASSERT_TRUE(platform::WriteProfileValue(path, "General", "AutoStartup", "0"));
    ASSERT_TRUE(platform::WriteProfileValue(path, "General", "Other", "  spaced value  "));

    EXPECT_EQ(platform::ReadProfileValue(path, "general", "AUTOSTARTUP", "1"), "0");
    EXPECT_EQ(platform::ReadProfileValue(path, "General", "Other", ""), "spaced value");
    EXPECT_EQ(platform::profile::ReadString(path, "General", "AutoStartup", "1"), "0");
    EXPECT_EQ(platform::profile::ReadString(path, "General", "Other", ""), "spaced value");

    platform::DeleteProfileValue(path, "General", "AutoStartup");
    EXPECT_EQ(platform::ReadProfileValue(path, "General", "AutoStartup", "1"), "1");
    EXPECT_EQ(platform::ReadProfileValue(path, "General", "Other", ""), "spaced value");
}

TEST(Profile, ValuesAreCutAt2047Characters) {
    const testsupport::TempFolder folder;
    const std::string path = folder.Path() + "Long.ini";
    ASSERT_TRUE(platform::WriteProfileValue(path, "S", "K", std::string(3000, 'x')));
    EXPECT_EQ(platform::ReadProfileValue(path, "S", "K", ""), std::string(2047, 'x'));
}

TEST(Profile, AWriteIntoAMissingFolderFails) {
    const testsupport::TempFolder folder;
    EXPECT_FALSE(platform::WriteProfileValue(folder.Path() + "absent\\Config.ini", "General", "K", "v"));
}

}  // namespace
