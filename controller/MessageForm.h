// Unit MessageForm: the effect controller, a hidden window that lives from
// start-up to exit. It binds the pointer-hook library and keeps the pointer
// position current, owns every live effect window (with a cap), destroys a
// window when it reports its end, switches the effects on and off as a whole,
// and sets up the active category's effect (standing windows, or particles
// spawned by pointer moves). It starts afresh (windows, category, hook) after
// a change of the desktop, and re-installs a hook that went deaf. It falls
// quiet as the effect options ask, and while a program with a rule of its
// own is in front it plays that rule's category, as stored, instead of the
// chosen one (the program-wide state, which it never changes).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/HookWatch.h"
#include "controller/Quiet.h"
#include "effects/EffectParams.h"
#include "effects/ImageCache.h"
#include "effects/SpriteOverlay.h"
#include "effects/TailBaseForm.h"
#include "effects/WindowPool.h"
#include "hook/HookContract.h"
#include "platform/Bitmap.h"
#include "platform/BatterySaver.h"
#include "platform/DesktopChanges.h"
#include "platform/Foreground.h"
#include "platform/Form.h"
#include "platform/Library.h"
#include "platform/Monitors.h"
#include "platform/Timer.h"
#include "storage/StoredCategory.h"

namespace controller {

// What the controller is handed when it is made, for the effect windows it
// makes: how they draw, and who hears of what they and the controller do.
struct ControllerWiring {
    effects::DrawingPath drawingPath = effects::DrawingPath::Retained;
    // Null in the product; the test harness and nuxo-preview listen to write
    // the trace. Outlives the controller.
    effects::EffectEvents* events = nullptr;
};

class TMessageF : public platform::Form {
public:
    explicit TMessageF(const ControllerWiring& wiring = {});
    ~TMessageF() override;

    void FormCreate() override;
    void FormDestroy() override;

    void SetCursorEnabled(bool enabled);
    void ApplyCategory();
    // The tray menu's "Clear effects": every live window goes at once and
    // the category is applied again.
    void ClearEffects();
    // app::g_Options changed: take the effect options at once.
    void OptionsChanged();
    bool BindHook();
    void UnbindHook();

    // Takes ownership; destroys the window at once when the cap is reached.
    void AddLiveWindow(std::unique_ptr<effects::TBaseForm> window);
    // Drops the window from the list and hands it back to the caller.
    std::unique_ptr<effects::TBaseForm> RemoveLiveWindow(const effects::TBaseForm* window);
    void ClearLiveWindows();
    bool HasRoomForWindow() const;

    // What every effect window of this controller is handed (its pool, its
    // drawing path, its listener); a test that hands it windows of its own
    // makes them with it too.
    effects::EffectWiring WiringForWindows();

    // Picks the image of window `index` from the selected images (the
    // program-wide list unless another is given).
    static std::string PickImagePath(std::int32_t index, bool random);
    static std::string PickImagePath(const std::vector<std::string>* images, std::int32_t index, bool random);

    // The tests' view of the state (tests/support/ControllerView.h).
    class TestView;
    friend class TestView;

protected:
    void WndProc(platform::Message& m) override;

private:
    void WMPointerMoved(platform::Message& m);
    void WMEffectDone(platform::Message& m);
    void WMPointerPressed(platform::Message& m);
    // Looks at the desktop again: falls quiet, or applies the category
    // again when the reason for quiet went away.
    void CheckDesktop();
    // What the desktop reports now, battery saver included.
    DesktopState DesktopNow() const;
    // The category to play on `desktop` while not quiet.
    std::string CategoryFor(const DesktopState& desktop) const;
    // What the category set up plays with: a rule's stored settings, or the
    // program-wide state.
    const std::array<std::int32_t, 9>& PlayedParams() const;
    const std::vector<std::string>* PlayedImages() const;
    bool PlayedRandomImage() const;
    bool PlayedRandomColor() const;
    std::int32_t Para(int n) const { return PlayedParams()[static_cast<std::size_t>(n - 1)]; }
    // The twice-a-second check runs while effects are on and an option asks
    // for it.
    void UpdateDesktopTimer();
    // The display, a monitor's scale, the work area, the session or the
    // power state changed: windows may sit where no screen is and the hook
    // may be gone, so everything starts afresh.
    void DesktopChanged();
    void ReinstallHook();
    // While effects are on, once a second at first: the pointer moved since
    // the last look but the hook said nothing, so the hook is re-installed
    // (LookAtHook decides, and how long to the next look).
    void WatchHook();
    void UpdateHookWatchdog();
    // Once a second while effects are on: a monitor's scale or rectangle
    // changed without a word to us (the system tells only the windows on
    // the monitor that changed), which is a change of the desktop.
    void CheckMonitors();
    void SpawnRipple(platform::Point at);
    void HideFromCaptureIfAsked(effects::TBaseForm& window);
    void TimerTimer() {}
    void SpawnStep();

    // Reports a new window to the listener, if any.
    void ReportCreated(const effects::TBaseForm& window, const std::string& path) const;

    enum class WindowClass { Chain, Item };
    // `kind` is the catalogue's number of the motion.
    std::unique_ptr<effects::TBaseForm> CreateEffectWindow(WindowClass cls, std::int32_t imageIndex,
                                                           std::int32_t kind, effects::TChainForm* leader);
    void ShowAndRegister(std::unique_ptr<effects::TBaseForm> window);
    void SetUpChain(std::int32_t kind);
    // Particles created all at once: `fillParams(i)` fills SpawnParams for
    // the i-th.
    void SetUpStandingItems(std::int32_t kind, effects::MotionSetUp setUp,
                            const std::function<void(std::int32_t)>& fillParams);
    void SetUpRing(std::int32_t kind);
    void SetUpGroup(std::int32_t kind);
    // Loads the hook library with both its exports, or nothing.
    bool LoadHookLibrary();

    // The hook library and its exports, loaded together and freed together.
    struct HookLibraryExports {
        platform::Library library;
        hook::SetMouseEnabledProc enable = nullptr;
        hook::SetMouseDisabledProc disable = nullptr;
    };

    const ControllerWiring Wiring_;
    // From FormCreate to FormDestroy; declared first so that it goes after
    // every image the members below hold.
    std::optional<platform::ImageLibrarySession> ImageLibrary_;
    platform::Timer Timer{1000, platform::TimerStart::Stopped};
    // The hook is switched off before the library goes (its thread must end
    // first): FormDestroy and the destructor unbind before it is reset.
    std::optional<HookLibraryExports> Hook_;
    bool HookActive_ = false;
    // The one-window drawing's overlay, for the windows made while
    // OneWindowMode_ is on (the option as the category was applied); it
    // outlives every effect window.
    effects::SpriteOverlay Overlay_;
    bool OneWindowMode_ = false;
    std::vector<std::unique_ptr<effects::TBaseForm>> LiveWindows_;
    std::int32_t MaxWindows_ = 0;
    std::int32_t SpawnKind = 0;
    std::int32_t SpawnChance_ = 0;
    std::int32_t SpawnAlpha_ = 0;
    bool SpawnOnMove_ = false;
    effects::EffectParams SpawnParams;
    effects::ImageCache Images_;
    effects::WindowPool WindowPool_;

    platform::Timer DesktopTimer{kDesktopCheckMs, platform::TimerStart::Stopped};
    platform::Timer HookWatchdog{kHookWatchdogMs, platform::TimerStart::Stopped};
    // The pointer where the watchdog last saw it, whether a message of the
    // hook came since, and the pace of its looks.
    platform::Point WatchedPointer_{};
    bool HookHeard_ = false;
    HookWatchState HookWatch_;
    platform::Timer MonitorCheck{kMonitorCheckMs, platform::TimerStart::Stopped};
    // The monitors as the effects were last set up on them.
    std::vector<platform::Monitor> MonitorsSeen_;
    QuietReason Quiet_ = QuietReason::None;
    // The category set up last, and while it is a rule's, its settings.
    std::string Playing_;
    std::optional<storage::StoredCategory> Rule_;
    // Looks at the desktop taken while the effects were on.
    std::uint64_t DesktopChecks_ = 0;
    // Click ripples: owned apart from LiveWindows_, so that the category's
    // cap never refuses one and one never takes a standing window's place.
    std::vector<std::unique_ptr<effects::TBaseForm>> Ripples_;
    // From FormCreate to FormDestroy: nothing the system says reaches the
    // controller after its destruction event.
    std::optional<platform::ForegroundWatch> ForegroundWatch_;
    std::optional<platform::DesktopChangeWatch> DesktopWatch_;
    std::optional<platform::BatterySaverWatch> BatterySaver_;

public:
    static constexpr std::uint32_t kDesktopCheckMs = 500;
    static constexpr std::uint32_t kHookWatchdogMs = kHookWatchFirstMs;
    static constexpr std::uint32_t kMonitorCheckMs = 1000;
    // The ripple: the zoom particle from kRippleFrom % to kRippleTo % over
    // kRippleFrames frames of 50 ms, fading out.
    static constexpr std::int32_t kRippleFrom = 20;
    static constexpr std::int32_t kRippleTo = 160;
    static constexpr std::int32_t kRippleFrames = 8;
};

}  // namespace controller
