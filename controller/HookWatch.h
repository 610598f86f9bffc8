// The hook watchdog's decision, a pure step from what one look saw: a
// pointer that moved while the hook said nothing means the hook went deaf,
// and it is re-installed. A pointer moved by another program (SetCursorPos,
// as games and remote-control tools do) is never heard by a hook either; a
// re-install that brings no message while the pointer keeps moving so makes
// the next look come later, up to a bound, and a message of the hook brings
// the looks back to their first pace.
#pragma once
#include <cstdint>

namespace controller {

// What the look found of the pointer since the last one. Unknown: the
// system would not say where it is (the secure desktop of an elevation
// prompt), which tells nothing about the hook.
enum class PointerSeen { AtRest, Moved, Unknown };
enum class HookSeen { Silent, Heard };

inline constexpr std::uint32_t kHookWatchFirstMs = 1000;
inline constexpr std::uint32_t kHookWatchLongestMs = 32000;

struct HookWatchState {
    std::uint32_t intervalMs = kHookWatchFirstMs;
    // The last look re-installed the hook.
    bool reinstalled = false;
    friend bool operator==(const HookWatchState&, const HookWatchState&) = default;
};

struct HookWatchStep {
    HookWatchState next;
    bool reinstall = false;
};

HookWatchStep LookAtHook(const HookWatchState& state, PointerSeen pointer, HookSeen hook);

}  // namespace controller
