// Signals and nuxo-preview: the first stops the run, which removes its
// private copy and its pending outputs and exits with 130; a second, or a
// SIGKILL, ends it at once and leaves them, and the next run removes them; a
// wait for a pointer script from a FIFO ends at the signal too. Each signal
// is raised at a known point of the run, never after a delay.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/Global.h"
#include "tests/sim/PreviewFixture.h"
#include "tools/preview/CommandLine.h"
#include "tools/preview/Interrupt.h"
#include "tools/preview/PreviewRun.h"
#include "tools/preview/WorkFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace previewtest {
namespace {

bool HasEntryStartingWith(const fs::path& folder, const std::string& prefix) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

// A standard error that raises `signals`, one after the other, when the
// first text reaches it: the progress line of the run's first frame, well
// after the pending outputs and the private copy are made.
class RaisingOnFirstText : public std::streambuf {
public:
    explicit RaisingOnFirstText(std::vector<int> signals) : signals_(std::move(signals)) {}

protected:
    int_type overflow(int_type c) override {
        RaiseOnce();
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        RaiseOnce();
        return n;
    }

private:
    void RaiseOnce() {
        if (raised_) return;
        raised_ = true;
        for (int signal : signals_) ::raise(signal);
    }
    std::vector<int> signals_;
    bool raised_ = false;
};

// The command in a child process that raises `signals` at its first frame;
// its wait status.
int StatusOfRunRaising(const std::vector<std::string>& args, const std::vector<int>& signals, pid_t& child) {
    child = ::fork();
    if (child == 0) {
        RaisingOnFirstText buffer(signals);
        std::ostream err(&buffer);
        std::ostringstream out;
        ::_exit(preview::RunCommandLine(args, out, err, true));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST_F(PreviewTest, ASignalStopsTheRunAndKilledRunsAreCleanedUpNextTime) {
    const fs::path temporary = work_ / "tmp";
    const ScopedTemporaryFolder scoped(temporary);
    const std::vector<std::string> args = {"--dir", pack().string(), "--ms", "2000", "--trace", Out("t.jsonl")};
    struct Case {
        const char* what;
        std::vector<int> signals;
        int killedBy;  // 0: the run stops and exits with 130, leaving nothing
    };
    const Case cases[] = {
        {"SIGINT", {SIGINT}, 0},
        {"SIGTERM", {SIGTERM}, 0},
        {"SIGHUP", {SIGHUP}, 0},
        {"a second SIGINT", {SIGINT, SIGINT}, SIGINT},
        {"SIGTERM, then SIGINT", {SIGTERM, SIGINT}, SIGINT},
        {"SIGKILL", {SIGKILL}, SIGKILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pid_t child = 0;
        const int status = StatusOfRunRaising(args, c.signals, child);
        if (c.killedBy != 0) {
            ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
            EXPECT_EQ(WTERMSIG(status), c.killedBy);
            EXPECT_TRUE(fs::exists(out() / (".t.jsonl.part-" + std::to_string(child))));
            EXPECT_TRUE(HasEntryStartingWith(temporary, "nuxo-preview-" + std::to_string(child) + "-"));
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << ::strsignal(WTERMSIG(status));
            EXPECT_EQ(WEXITSTATUS(status), 130);
            EXPECT_TRUE(fs::is_empty(out()));
            EXPECT_TRUE(fs::is_empty(temporary));
        }
    }
    // The next run, of the good pack, clears what the killed ones left.
    const CommandResult r = Run({"--dir", pack().string(), "--ms", "50", "--trace", Out("t.jsonl")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Snapshot(out()).size(), 1u) << "the trace alone";
    EXPECT_TRUE(fs::is_empty(temporary));
}

// A pointer script read from a FIFO whose writer sends nothing: the signal
// ends the wait, and the run ends with 130 before anything is written.
TEST_F(PreviewTest, ASignalEndsTheWaitForAPointerScriptFromAFifo) {
    const fs::path fifo = work_ / "moves.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        std::ostringstream out, err;
        ::_exit(preview::RunCommandLine({"--dir", pack().string(), "--pointer", fifo.string(), "--trace", Out("t")},
                                        out, err, false));
    }
    // Opening the writing end without waiting succeeds once the run has the
    // FIFO open for reading; it then waits for moves that never come.
    int writer = -1;
    for (int i = 0; i < 60'000 && writer < 0; ++i) {
        writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer < 0) ::usleep(1000);
    }
    ASSERT_GE(writer, 0) << "the run never opened the FIFO";
    ::kill(child, SIGINT);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 60'000 && ended == 0; ++i) {  // a hang, not a slow run, fails here
        ended = ::waitpid(child, &status, WNOHANG);
        if (ended == 0) ::usleep(1000);
    }
    ::close(writer);
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the signal did not end the wait";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_TRUE(fs::is_empty(out()));
}

// A long start-up stops at the next file it reads once asked to: the run
// ends, and the program's forms are gone.
TEST_F(PreviewTest, AStopDuringStartUpEndsTheRunAtTheNextRead) {
    const preview::PrivateProgramFolder folder(pack());
    const preview::RunSetup setup = SetupOfRun(folder.path(), 100, {160, 120}, nullptr);
    int reads = 0;
    preview::RunHooks hooks;
    hooks.checkStop = [&reads] {
        if (++reads == 3) throw preview::Interrupted{};
    };
    bool started = false;
    hooks.onStarted = [&started] { started = true; };
    EXPECT_THROW(preview::RunProgramOnDesktop(setup, hooks), preview::Interrupted);
    EXPECT_EQ(reads, 3);
    EXPECT_FALSE(started) << "stopped during start-up";
    EXPECT_EQ(app::MainF, nullptr);
    EXPECT_EQ(app::MessageF, nullptr);
}

// The copy of the pack stops at a caught signal, leaving nothing.
TEST_F(PreviewTest, ASignalStopsTheCopyOfThePack) {
    const fs::path temporary = work_ / "tmp";
    const ScopedTemporaryFolder scoped(temporary);
    const preview::ScopedInterruptHandler interrupts;
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_THROW(preview::PrivateProgramFolder{pack()}, preview::Interrupted);
    EXPECT_TRUE(fs::is_empty(temporary));
}

}  // namespace
}  // namespace previewtest
