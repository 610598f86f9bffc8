/*
 * Turns a snapshot of the desktop into a reason for quiet and a category to play.
 * QueryDesktopState fills the snapshot, and the decisions work only from that, the options and the
 * other arguments. An option that reads a new part of the snapshot has to be added to the query
 * and to NeedsDesktopWatch as well.
 */
#include "controller/Quiet.h"

namespace controller {

bool CoversMonitor(const platform::ScreenRect& window, const platform::ScreenRect& monitor) {
    if (monitor.right <= monitor.left || monitor.bottom <= monitor.top) return false;
    // Shared edges count: on a monitor of 0,0 to 1920,1080 a window of exactly that size covers
    // it, one ending at 1040 does not.
    return window.left <= monitor.left && window.top <= monitor.top && window.right >= monitor.right &&
           window.bottom >= monitor.bottom;
}

QuietReason QuietReasonFor(const storage::EffectOptions& options, const DesktopState& desktop) {
    const platform::ForegroundWindow& front = desktop.inFront;
    if (options.QuietFullScreen) {
        // Browsers and editors draw their own caption inside a maximised
        // window, which then covers a monitor whose work area is all of it:
        // still a window the user works in.
        if (!front.shell && !front.maximised && CoversMonitor(front.bounds, front.monitor))
            return QuietReason::FullScreen;
        // Stands apart from the test of the window in front, so it also holds while that window is
        // the shell's or maximised.
        if (desktop.systemFullScreen) return QuietReason::SystemFullScreen;
    }
    // The first match wins: an excluded program that fills its monitor has already returned
    // FullScreen if QuietFullScreen is on.
    if (!front.shell && !front.ownProcess && storage::ProgramIsExcluded(options, front.program))
        return QuietReason::Excluded;
    if (options.FollowSystemAnimations && !desktop.animationsOn) return QuietReason::NoAnimations;
    if (options.QuietOnBatterySaver && desktop.batterySaverOn) return QuietReason::BatterySaver;
    return QuietReason::None;
}

const storage::ProgramEffect* RuleInFront(const storage::EffectOptions& options, const DesktopState& desktop) {
    const platform::ForegroundWindow& front = desktop.inFront;
    if (front.shell || front.ownProcess) return nullptr;
    return storage::ProgramEffectFor(options, front.program);
}

std::string CategoryToPlay(const storage::EffectOptions& options, const DesktopState& desktop,
                           const std::string& chosen, const std::function<bool(const std::string&)>& offered) {
    const storage::ProgramEffect* rule = RuleInFront(options, desktop);
    if (rule && offered(rule->category)) return rule->category;
    return chosen;
}

bool NeedsDesktopWatch(const storage::EffectOptions& options) {
    // QuietOnBatterySaver is absent because a change of battery saver arrives as a message of its
    // own.
    return options.QuietFullScreen || !options.Exclude.empty() || options.FollowSystemAnimations ||
           !options.ProgramEffects.empty();
}

DesktopState QueryDesktopState(const storage::EffectOptions& options) {
    // What is not asked keeps its default, and animationsOn starts true so that an unasked value
    // never means quiet.
    DesktopState state;
    if (options.QuietFullScreen || !options.Exclude.empty() || !options.ProgramEffects.empty())
        state.inFront = platform::QueryForegroundWindow();
    if (options.QuietFullScreen) state.systemFullScreen = platform::SystemInFullScreenState();
    if (options.FollowSystemAnimations) state.animationsOn = platform::ClientAreaAnimationsOn();
    return state;
}

}  // namespace controller
