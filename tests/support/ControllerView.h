// What the tests read of the effect controller's state: its live windows,
// hook, timers, spawn settings, shared images and window pool. The
// controller's public interface is what the program calls; this view, a
// friend of the controller, is the tests' only look inside.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "app/Global.h"
#include "controller/MessageForm.h"

class controller::TMessageF::TestView {
public:
    explicit TestView(const TMessageF& controller) : c_(controller) {}

    const std::vector<std::unique_ptr<effects::TBaseForm>>& LiveWindows() const { return c_.LiveWindows_; }
    // Why the effects are quiet now (None while they show, or are off).
    QuietReason Quiet() const { return c_.Quiet_; }
    // How often it has looked at the desktop while the effects were on.
    std::uint64_t DesktopChecks() const { return c_.DesktopChecks_; }
    bool HookActive() const { return c_.HookActive_; }
    platform::LibraryHandle HookLibrary() const { return c_.Hook_ ? c_.Hook_->library.Handle() : 0; }
    std::int32_t MaxWindows() const { return c_.MaxWindows_; }
    bool SpawnOnMove() const { return c_.SpawnOnMove_; }
    std::int32_t SpawnChance() const { return c_.SpawnChance_; }
    std::int32_t SpawnAlpha() const { return c_.SpawnAlpha_; }
    const platform::Timer& GetTimer() const { return c_.Timer; }
    const platform::Timer& GetDesktopTimer() const { return c_.DesktopTimer; }
    const platform::Timer& GetHookWatchdog() const { return c_.HookWatchdog; }
    const platform::Timer& GetMonitorCheck() const { return c_.MonitorCheck; }
    const std::vector<std::unique_ptr<effects::TBaseForm>>& Ripples() const { return c_.Ripples_; }
    // The decoded images of the applied category.
    const effects::ImageCache& Images() const { return c_.Images_; }
    // The system windows of ended effect windows, kept for the next ones.
    const effects::WindowPool& Windows() const { return c_.WindowPool_; }
    // The one-window drawing's overlay.
    const effects::SpriteOverlay& Overlay() const { return c_.Overlay_; }

private:
    const TMessageF& c_;
};

namespace testsupport {

// The running program's controller, as the tests see it.
inline controller::TMessageF::TestView ControllerView() { return controller::TMessageF::TestView(*app::MessageF); }

}  // namespace testsupport
