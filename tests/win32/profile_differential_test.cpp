// Our own profile-file code held against the system's profile functions: the
// same table of files and operations through both, with equal results. Reads
// must return the same text; after a write or a delete, both resulting files
// must read back the same through either implementation. (The system may
// reformat lines it rewrites, so the bytes are not compared.)
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engines/ProfileFile.h"
#include "tests/common/profile_cases.h"
#include "tests/support/TempFolder.h"

namespace {

using profile_cases::Operation;
using profile_cases::ProfileCase;

std::string SystemRead(const std::string& path, const std::string& section, const std::string& key,
                       const std::string& defaultValue) {
    char buffer[2048] = {};
    GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(), buffer, sizeof buffer,
                             path.c_str());
    return buffer;
}

bool SystemApply(const ProfileCase& c, const std::string& path) {
    const char* value = c.operation == Operation::kWrite ? c.argument.c_str() : nullptr;
    return WritePrivateProfileStringA(c.section.c_str(), c.key.c_str(), value, path.c_str()) != FALSE;
}

bool OwnApply(const ProfileCase& c, const std::string& path) {
    return c.operation == Operation::kWrite ? platform::profile::WriteString(path, c.section, c.key, c.argument)
                                            : platform::profile::DeleteKey(path, c.section, c.key);
}

const std::set<std::string, std::less<>> kWineReadsDiffer = {
    "SectionWithoutClosingBracket", "CommentCannotBeReadByName", "CallerTabIsPartOfName",
};

class ProfileDifferentialTest : public testing::TestWithParam<ProfileCase> {
protected:
    std::string Prepare(const std::string& name) {
        if (!GetParam().fileBefore) return folder_.Path(name);
        return folder_.Write(name, *GetParam().fileBefore);
    }
    testsupport::TempFolder folder_;
};

TEST_P(ProfileDifferentialTest, AgreesWithTheSystem) {
    const ProfileCase& c = GetParam();
    // Wine's own departures from Windows matter here only where they change
    // what is read; a write's layout is not compared.
    if (profile_cases::kWineDifferences.count(c.name) && kWineReadsDiffer.count(c.name))
        GTEST_SKIP() << profile_cases::kWineDifferences.at(c.name);
    const std::string own = Prepare("own.ini");
    const std::string system = Prepare("system.ini");
    if (c.operation == Operation::kRead) {
        EXPECT_EQ(platform::profile::ReadString(own, c.section, c.key, c.argument),
                  SystemRead(system, c.section, c.key, c.argument));
        return;
    }
    ASSERT_TRUE(OwnApply(c, own));
    ASSERT_TRUE(SystemApply(c, system));
    for (const std::string& path : {own, system}) {
        EXPECT_EQ(platform::profile::ReadString(path, c.section, c.key, "<none>"),
                  SystemRead(system, c.section, c.key, "<none>"))
            << path;
    }
}

std::string CaseName(const testing::TestParamInfo<ProfileCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Table, ProfileDifferentialTest, testing::ValuesIn(profile_cases::AllProfileCases()), CaseName);

}  // namespace
