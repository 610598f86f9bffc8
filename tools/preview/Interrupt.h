// Ctrl-C, kill and a closed terminal during a long start-up or render: the
// signal only raises a flag, and the run checks it at every file the program
// reads and between frames and unwinds, so the private copy and the
// half-written outputs are removed as after any other failure.
#pragma once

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

private:
    void (*previousInterrupt_)(int);
    void (*previousTerminate_)(int);
    void (*previousHangUp_)(int);
};

// Throws Interrupted once a caught signal has arrived.
void ThrowIfInterrupted();

}  // namespace preview
