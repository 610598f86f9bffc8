// The battery-saver watch on the simulated desktop: the state is
// sim::Desktop's, which posts the message when a test changes it.
#include "platform/BatterySaver.h"
#include "platform/sim/SimDesktop.h"

namespace platform {

struct BatterySaverWatch::Listener {};

BatterySaverWatch::BatterySaverWatch(WindowHandle target, std::uint32_t message) {
    sim::Desktop::Get().batterySaverWatch = {target, message};
}

BatterySaverWatch::~BatterySaverWatch() { sim::Desktop::Get().batterySaverWatch = {}; }

bool BatterySaverWatch::On() const { return sim::Desktop::Get().batterySaverOn; }

}  // namespace platform
