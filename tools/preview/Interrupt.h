// Ctrl-C and kill during a long render: the signal only raises a flag, and
// the run checks it between frames and unwinds, so the private copy and the
// half-written outputs are removed as after any other failure.
#pragma once

namespace preview {

// Thrown by ThrowIfInterrupted. Not a std::exception, so that handlers that
// stop one part of the work (one gallery category) let it through.
struct Interrupted {};

// Catches SIGINT and SIGTERM for its lifetime, then restores the previous
// handlers.
class ScopedInterruptHandler {
public:
    ScopedInterruptHandler();
    ~ScopedInterruptHandler();
    ScopedInterruptHandler(const ScopedInterruptHandler&) = delete;
    ScopedInterruptHandler& operator=(const ScopedInterruptHandler&) = delete;

private:
    void (*previousInterrupt_)(int);
    void (*previousTerminate_)(int);
};

// Throws Interrupted once a caught signal has arrived.
void ThrowIfInterrupted();

}  // namespace preview
