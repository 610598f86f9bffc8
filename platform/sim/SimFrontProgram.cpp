// The program in front on the simulated desktop: it holds no other program's
// windows, so there is none.
#include "platform/FrontProgram.h"

namespace platform {

std::string ProgramInFront() { return {}; }

}  // namespace platform
