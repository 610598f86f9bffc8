// The leftovers of dead preview runs: only the private copies and pending
// outputs that are plainly a dead run's own are removed by the next run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/sim/PreviewFixture.h"

#include <sys/wait.h>
#include <unistd.h>

namespace previewtest {
namespace {

// A process id that was in use and is not any more.
pid_t DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Only leftovers that are plainly a dead run's own are removed.
TEST_F(PreviewTest, OnlyStaleLeftoversOfDeadRunsAreRemoved) {
    const fs::path temporary = work_ / "tmp";
    const ScopedTemporaryFolder scoped(temporary);
    const std::string dead = std::to_string(DeadPid());
    const std::string alive = "1";  // init never ends
    const std::string self = std::to_string(::getpid());
    struct Case {
        fs::path path;
        enum { kFolder, kFile, kLink } kind;
        bool removed;
    };
    const Case cases[] = {
        {temporary / ("nuxo-preview-" + dead + "-Ab12Cd"), Case::kFolder, true},
        {out() / (".t.jsonl.part-" + dead), Case::kFile, true},
        {temporary / ("nuxo-preview-" + alive + "-Ab12Cd"), Case::kFolder, false},
        {temporary / ("nuxo-preview-" + self + "-Ab12Cd"), Case::kFolder, false},
        {temporary / ("nuxo-preview-" + dead + "-toolong"), Case::kFolder, false},
        {temporary / ("nuxo-preview-" + dead + "-Ef34Gh"), Case::kFile, false},
        {temporary / ("nuxo-preview-" + dead + "-Ij56Kl"), Case::kLink, false},
        {temporary / "nuxo-preview-Mn78Op", Case::kFolder, false},
        {out() / (".t.jsonl.part-" + alive), Case::kFile, false},
        {out() / (".t.jsonl.part-" + dead + "x"), Case::kFile, false},
        {out() / (".t.jsonl.part-" + dead + "-link"), Case::kLink, false},
        {out() / (".other.jsonl.part-" + dead), Case::kFile, false},
    };
    fs::create_directories(work_ / "keep");
    for (const Case& c : cases) {
        if (c.kind == Case::kFolder) WriteText(c.path / "Category.ini", "[General]\r\n");
        if (c.kind == Case::kFile) WriteText(c.path, "{}");
        if (c.kind == Case::kLink) fs::create_directory_symlink(work_ / "keep", c.path);
    }
    const CommandResult r = Run({"--dir", pack().string(), "--ms", "50", "--trace", Out("t.jsonl")});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(c.path)), !c.removed) << c.path;
    EXPECT_TRUE(fs::exists(work_ / "keep"));
}

}  // namespace
}  // namespace previewtest
