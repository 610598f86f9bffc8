/*
 * One handler for all three signals does nothing but set a flag, and ThrowIfInterrupted turns that
 * flag into an exception wherever the caller polls it.
 */
#include "tools/preview/Interrupt.h"

#include <csignal>

namespace preview {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) { g_interrupted = 1; }

}  // namespace

ScopedInterruptHandler::ScopedInterruptHandler()
    : previousInterrupt_(std::signal(SIGINT, OnInterrupt)),
      previousTerminate_(std::signal(SIGTERM, OnInterrupt)),
      previousHangUp_(std::signal(SIGHUP, OnInterrupt)) {
    g_interrupted = 0;
}

ScopedInterruptHandler::~ScopedInterruptHandler() {
    std::signal(SIGINT, previousInterrupt_);
    std::signal(SIGTERM, previousTerminate_);
    std::signal(SIGHUP, previousHangUp_);
}

// The flag stays set, so later calls throw again until another handler object clears it.
void ThrowIfInterrupted() {
    if (g_interrupted) throw Interrupted{};
}

}  // namespace preview
