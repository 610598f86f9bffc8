#include "tools/preview/Interrupt.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace preview {
namespace {

constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kCaughtCount = sizeof kCaught / sizeof kCaught[0];

volatile std::sig_atomic_t g_interrupted = 0;
struct sigaction g_previous[kCaughtCount];

// The first signal asks the run to stop; a second one, while it unwinds,
// ends the process as the signal's default would.
extern "C" void OnInterrupt(int signal) {
    if (g_interrupted) {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        ::sigaction(signal, &fallback, nullptr);
        ::raise(signal);  // delivered once this handler returns
        return;
    }
    g_interrupted = 1;
}

sigset_t CaughtSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kCaught) sigaddset(&set, signal);
    return set;
}

// The caught signals held back while it lives, so that one arriving between
// a look at the flag and the wait that follows is not lost: the wait lets
// them in (ppoll) and so ends at once.
class HeldSignals {
public:
    HeldSignals() {
        const sigset_t caught = CaughtSet();
        ::sigprocmask(SIG_BLOCK, &caught, &previous_);
    }
    ~HeldSignals() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

    // The mask to wait under: the one from before, with the caught signals in.
    const sigset_t& WaitMask() const { return previous_; }

private:
    sigset_t previous_;
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void FailWith(int error) { throw std::runtime_error(std::strerror(error)); }

}  // namespace

ScopedInterruptHandler::ScopedInterruptHandler() {
    g_interrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking call returns EINTR
    for (std::size_t i = 0; i < kCaughtCount; ++i) ::sigaction(kCaught[i], &action, &g_previous[i]);
}

ScopedInterruptHandler::~ScopedInterruptHandler() {
    for (std::size_t i = 0; i < kCaughtCount; ++i) ::sigaction(kCaught[i], &g_previous[i], nullptr);
    g_interrupted = 0;  // a signal caught here asked this scope's work to stop, no later work
}

// The flag stays set, so later calls throw again until another handler object clears it.
void ThrowIfInterrupted() {
    if (g_interrupted) throw Interrupted{};
}

std::string ReadWholeStoppably(const std::string& hostPath) {
    const HeldSignals held;
    ThrowIfInterrupted();
    // Without O_NONBLOCK, opening a FIFO waits for a writer where no signal
    // is let in; with it, the wait is the poll's below.
    const FileDescriptor file(::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) FailWith(errno);
    std::string text;
    char buffer[4096];
    for (;;) {
        ThrowIfInterrupted();
        pollfd wanted{file.get(), POLLIN, 0};
        if (::ppoll(&wanted, 1, nullptr, &held.WaitMask()) < 0) {
            if (errno == EINTR) continue;
            FailWith(errno);
        }
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            return text;  // the end, or the last writer gone
        } else if (errno != EAGAIN && errno != EINTR) {
            FailWith(errno);
        }
    }
}

}  // namespace preview
