/*
 * Holds one process-wide listener pointer, null until set and not owned.
 */
#include "effects/EffectEvents.h"

namespace effects {
namespace {
EffectEvents* g_listener = nullptr;
}

EffectEvents* Events() { return g_listener; }
void SetEvents(EffectEvents* listener) { g_listener = listener; }

}  // namespace effects
