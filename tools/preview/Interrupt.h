// Ctrl-C, kill and a closed terminal during a long start-up or render: the
// first signal only raises a flag, and the run checks it at every file the
// program reads, at every entry it copies and between frames, and unwinds,
// so the private copy and the half-written outputs are removed as after any
// other failure. A second signal ends the tool at once, as the signal's own
// default does. The handlers never restart an interrupted system call, and
// a wait for input from a pipe is one the signal ends.
#pragma once
#include <string>

namespace preview {

// Thrown by ThrowIfInterrupted. Not a std::exception, so that handlers that
// stop one part of the work (one gallery category) let it through.
struct Interrupted {};

// Catches SIGINT, SIGTERM and SIGHUP for its lifetime, then restores the
// previous handlers.
class ScopedInterruptHandler {
public:
    ScopedInterruptHandler();
    ~ScopedInterruptHandler();
    ScopedInterruptHandler(const ScopedInterruptHandler&) = delete;
    ScopedInterruptHandler& operator=(const ScopedInterruptHandler&) = delete;
};

// Throws Interrupted once a caught signal has arrived.
void ThrowIfInterrupted();

// The whole of a file that may be a pipe, a FIFO or a terminal, read to its
// end; waiting for a writer or for data ends at a caught signal (Interrupted).
// Throws std::runtime_error when the file cannot be opened or read.
std::string ReadWholeStoppably(const std::string& hostPath);

}  // namespace preview
