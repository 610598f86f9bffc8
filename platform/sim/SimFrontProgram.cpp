// The program in front on the simulated desktop: the other program's window
// that the desktop model has in front (our own dialogs do not change it),
// none while the desktop is in front.
#include "platform/FrontProgram.h"
#include "platform/sim/SimDesktop.h"

namespace platform {

std::string ProgramInFront() {
    const ForegroundWindow& front = sim::Desktop::Get().inFront;
    return front.shell || front.ownProcess ? std::string() : front.program;
}

}  // namespace platform
