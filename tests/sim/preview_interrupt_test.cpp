// A signal during a long start-up of nuxo-preview: the run stops, removes its
// private copy and its pending outputs and exits with 130; a killed run
// leaves them, and the next run removes them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/sim/PreviewFixture.h"
#include "tools/preview/CommandLine.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace previewtest {
namespace {

bool HasEntryStartingWith(const fs::path& folder, const std::string& prefix) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

// A start-up that reads a large catalogue slot by slot (300000 named slots,
// seconds of reads): the run must stop at a signal all the same, and remove
// its private copy and its pending outputs. A killed run leaves them; the
// next run removes them.
TEST_F(PreviewTest, ASignalStopsALongStartUpAndKilledRunsAreCleanedUpNextTime) {
    std::string catalogue = "[General]\r\nCount=2000000000\r\n";
    for (int n = 0; n < 300000; ++n) catalogue += "Name" + std::to_string(n) + "=Spark\r\n";
    catalogue += "[Spark]\r\nState=1\r\nDirectory=Dot|\r\n";
    WriteText(work_ / "slow" / "Category.ini", catalogue);
    const fs::path temporary = work_ / "tmp";
    const ScopedTemporaryFolder scoped(temporary);
    const std::vector<std::string> args = {"--dir", (work_ / "slow").string(), "--trace", Out("t.jsonl")};
    struct Case {
        int signal;
        bool leavesFiles;
    };
    const Case cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGKILL, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::strsignal(c.signal));
        const pid_t child = ::fork();
        if (child == 0) {
            std::ostringstream out, err;
            ::_exit(preview::RunCommandLine(args, out, err, false));
        }
        // The pending trace exists from just before the program starts.
        const std::string part = ".t.jsonl.part-" + std::to_string(child);
        for (int i = 0; i < 3000 && !fs::exists(out() / part); ++i) ::usleep(10'000);
        ASSERT_TRUE(fs::exists(out() / part)) << "the run did not start";
        ::usleep(100'000);  // well into the slot walk
        ::kill(child, c.signal);
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 2000 && ended == 0; ++i) {
            ended = ::waitpid(child, &status, WNOHANG);
            if (ended == 0) ::usleep(10'000);
        }
        if (ended == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            FAIL() << "the run did not stop";
        }
        if (c.leavesFiles) {
            EXPECT_TRUE(WIFSIGNALED(status));
            EXPECT_TRUE(fs::exists(out() / part));
            EXPECT_TRUE(HasEntryStartingWith(temporary, "nuxo-preview-" + std::to_string(child) + "-"));
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 130);
            EXPECT_TRUE(fs::is_empty(out()));
            EXPECT_TRUE(fs::is_empty(temporary));
        }
    }
    // The next run, of the good pack, clears what the killed one left.
    const CommandResult r = Run({"--dir", pack().string(), "--ms", "50", "--trace", Out("t.jsonl")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Snapshot(out()).size(), 1u) << "the trace alone";
    EXPECT_TRUE(fs::is_empty(temporary));
}

}  // namespace
}  // namespace previewtest
