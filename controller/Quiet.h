// When the effects fall quiet: a pure decision from the effect options and
// what the desktop reports, so that the controller and the tests share it.
// Quiet means no effect window is shown and nothing spawns; when the reason
// goes away the category is applied again.
#pragma once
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
};

struct DesktopState {
    platform::ForegroundWindow inFront;
    bool systemFullScreen = false;
    bool animationsOn = true;
};

// A window covers its monitor when it holds the monitor's whole rectangle
// (a window larger than its monitor counts). An empty monitor rectangle is
// covered by nothing.
bool CoversMonitor(const platform::ScreenRect& window, const platform::ScreenRect& monitor);

QuietReason QuietReasonFor(const storage::EffectOptions& options, const DesktopState& desktop);

// Whether any option needs the desktop watched at all.
bool NeedsDesktopWatch(const storage::EffectOptions& options);

// What the desktop reports now; asks the system only what `options` need.
DesktopState QueryDesktopState(const storage::EffectOptions& options);

}  // namespace controller
