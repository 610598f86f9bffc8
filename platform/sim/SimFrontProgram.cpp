// The program in front on the simulated desktop: the program of the window
// a test brought to the front, none while the desktop is there.
#include "platform/FrontProgram.h"
#include "platform/sim/SimDesktop.h"

namespace platform {

std::string ProgramInFront() {
    const ForegroundWindow& front = sim::Desktop::Get().inFront;
    return front.shell || front.ownProcess ? std::string() : front.program;
}

}  // namespace platform
