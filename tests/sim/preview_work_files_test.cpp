// The leftovers of dead preview runs: only the private copies and pending
// outputs that are plainly a dead run's own are removed by the next run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/sim/PreviewFixture.h"
#include "tools/preview/Options.h"
#include "tools/preview/WorkFiles.h"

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

// The private copy follows links that stay inside the pack, as the program
// on Windows would, into plain files and folders.
TEST_F(PreviewTest, ThePrivateCopyFollowsLinksWithinThePack) {
    fs::create_directory_symlink(pack() / "Cursor" / "Dot", pack() / "Cursor" / "Spots");
    fs::create_symlink(pack() / "Cursor" / "Dot" / "a.png", pack() / "Cursor" / "first.png");
    const preview::PrivateProgramFolder folder(pack());
    const std::pair<const char*, const char*> copies[] = {
        {"Cursor/Spots/a.png", "a.png"}, {"Cursor/Spots/b.png", "b.png"}, {"Cursor/first.png", "a.png"}};
    for (const auto& [copied, original] : copies) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.path() / copied))) << copied;
        EXPECT_EQ(ReadAll(folder.path() / copied), ReadAll(pack() / "Cursor" / "Dot" / original)) << copied;
    }
}

// A pack beyond the limits is refused, naming them, and leaves nothing.
TEST_F(PreviewTest, APackBeyondTheLimitsIsRefused) {
    const fs::path temporary = work_ / "tmp";
    const ScopedTemporaryFolder scoped(temporary);
    const std::uintmax_t packBytes =
        fs::file_size(pack() / "Category.ini") + fs::file_size(pack() / "Config.ini") +
        fs::file_size(pack() / "Cursor" / "Dot" / "a.png") + fs::file_size(pack() / "Cursor" / "Dot" / "b.png");
    struct Case {
        preview::PackLimits limits;
        bool copies;
        std::string message;
    };
    const Case cases[] = {
        {{packBytes, 6}, true, ""},  // Category.ini, Config.ini, Cursor, Dot, a.png, b.png
        {{packBytes - 1, 6}, false, "more than " + std::to_string(packBytes - 1) + " bytes"},
        {{packBytes, 5}, false, "more than 5 files and folders"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            const preview::PrivateProgramFolder folder(pack(), c.limits);
            EXPECT_TRUE(c.copies);
        } catch (const preview::UsageError& e) {
            EXPECT_FALSE(c.copies);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_TRUE(fs::is_empty(temporary));
    }
}

}  // namespace
}  // namespace previewtest
