// When the effects fall quiet: a pure decision from the effect options and
// what the desktop reports, so that the controller and the tests share it.
// Quiet means no effect window is shown and nothing spawns; when the reason
// goes away the category is applied again.
#pragma once
#include <functional>
#include <string>

#include "platform/Foreground.h"
#include "storage/Options.h"

namespace controller {

enum class QuietReason {
    None,
    FullScreen,        // the window in front, not maximised, covers its whole monitor
    SystemFullScreen,  // the system reports a full-screen or presentation state
    Excluded,          // an excluded program owns the window in front
    NoAnimations,      // the system's animations are off and we follow them
    BatterySaver,      // Windows' battery saver is on
};

struct DesktopState {
    platform::ForegroundWindow inFront;
    bool systemFullScreen = false;
    bool animationsOn = true;
    bool batterySaverOn = false;
};

// A window covers its monitor when it holds the monitor's whole rectangle
// (a window larger than its monitor counts). An empty monitor rectangle is
// covered by nothing.
bool CoversMonitor(const platform::ScreenRect& window, const platform::ScreenRect& monitor);

QuietReason QuietReasonFor(const storage::EffectOptions& options, const DesktopState& desktop);

// The rule of the program whose window is in front, or null: the desktop,
// the shell and this program's own windows have none.
const storage::ProgramEffect* RuleInFront(const storage::EffectOptions& options, const DesktopState& desktop);

// The category that plays while the effects are not quiet: the rule's of
// the program in front while `offered(name)` says the catalogue offers its
// category (a rule naming a category that is gone does nothing), otherwise
// `chosen`.
std::string CategoryToPlay(const storage::EffectOptions& options, const DesktopState& desktop,
                           const std::string& chosen, const std::function<bool(const std::string&)>& offered);

// Whether any option needs the desktop watched at all.
bool NeedsDesktopWatch(const storage::EffectOptions& options);

// What the desktop reports now; asks the system only what `options` need.
// Battery saver is not asked here: the controller's watch knows it.
DesktopState QueryDesktopState(const storage::EffectOptions& options);

}  // namespace controller
