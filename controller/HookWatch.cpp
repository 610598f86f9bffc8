#include "controller/HookWatch.h"

#include <algorithm>

namespace controller {

HookWatchStep LookAtHook(const HookWatchState& state, PointerSeen pointer, HookSeen hook) {
    // A message of the hook says it lives, even if it came before the move
    // just seen.
    if (hook == HookSeen::Heard) return {HookWatchState{}, false};
    // A pointer at rest, or one the system hides, says nothing.
    if (pointer != PointerSeen::Moved) return {state, false};
    const std::uint32_t interval =
        state.reinstalled ? std::min(state.intervalMs * 2, kHookWatchLongestMs) : kHookWatchFirstMs;
    return {HookWatchState{interval, true}, true};
}

}  // namespace controller
