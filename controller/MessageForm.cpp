#include "controller/MessageForm.h"

#include <algorithm>

#include "app/Global.h"
#include "app/Messages.h"
#include "effects/EffectEvents.h"
#include "effects/ParticleMotion.h"
#include "effects/Random.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/DesktopChanges.h"
#include "platform/Foreground.h"
#include "platform/Monitors.h"
#include "storage/Catalogue.h"

namespace controller {

using effects::r;
using effects::rnd;

namespace {

// Truncates: 50 gives 12750 / 100 = 127, and 100 gives 255. The product is unsigned because signed
// overflow would be undefined.
std::int32_t PercentToAlpha(std::int32_t percent) {
    // Wraps like the 32-bit product it is.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(percent) * 255u) / 100;
}

using WindowList = std::vector<std::unique_ptr<effects::TBaseForm>>;

// The image of `path` at the scale of the monitor that holds `at`.
effects::ImageKey ImageAt(const std::string& path, platform::Point at) {
    return {path, platform::ScalePercent(platform::MonitorAt(at).dpi)};
}

// A window's image follows it onto monitors of other scales, from the
// controller's cache (which outlives every window it owns).
void FollowScale(effects::TBaseForm& window, effects::ImageCache& images, const effects::ImageKey& key) {
    // The path is captured by copy because the key is the caller's local variable, while the
    // callback lives on with the window.
    window.FollowMonitorScale(
        [&images, path = key.path](std::int32_t scale) { return images.Get(effects::ImageKey{path, scale}); },
        key.scalePercent);
}

// The entry of `list` whose window carries `serial`, or its end.
WindowList::iterator FindBySerial(WindowList& list, std::uint64_t serial) {
    // Entries can be null while ClearLiveWindows is emptying the list, hence the test before
    // Serial.
    return std::find_if(list.begin(), list.end(), [serial](const auto& w) { return w && w->Serial() == serial; });
}

}  // namespace

TMessageF::TMessageF(const ControllerWiring& wiring)
    : platform::Form({platform::FormStyle::Hidden, "MessageF", {}}), Wiring_(wiring) {
    Timer.OnTimer = [this] { TimerTimer(); };
    DesktopTimer.OnTimer = [this] { CheckDesktop(); };
    HookWatchdog.OnTimer = [this] { WatchHook(); };
    MonitorCheck.OnTimer = [this] { CheckMonitors(); };
}

TMessageF::~TMessageF() {
    // A controller that never saw FormDestroy still ends the hook's thread
    // before its library goes.
    UnbindHook();
}

void TMessageF::WndProc(platform::Message& m) {
    switch (m.msg) {
        case app::WM_POINTER_MOVED: WMPointerMoved(m); return;
        case app::WM_EFFECT_DONE: WMEffectDone(m); return;
        case app::WM_POINTER_PRESSED: WMPointerPressed(m); return;
        case app::WM_FOREGROUND_CHANGED: CheckDesktop(); return;
        case app::WM_DESKTOP_CHANGED: DesktopChanged(); return;
        case app::WM_BATTERY_SAVER_CHANGED: CheckDesktop(); return;
        default: DefaultHandler(m);
    }
}

// ---------------------------------------------------------------- life cycle

void TMessageF::FormCreate() {
    BindHook();
    ImageLibrary_.emplace();
    LiveWindows_.clear();
    ForegroundWatch_.emplace(Handle(), app::WM_FOREGROUND_CHANGED);
    DesktopWatch_.emplace(Handle(), app::WM_DESKTOP_CHANGED);
    BatterySaver_.emplace(Handle(), app::WM_BATTERY_SAVER_CHANGED);
    SetCursorEnabled(true);
}

void TMessageF::FormDestroy() {
    ForegroundWatch_.reset();
    DesktopWatch_.reset();
    BatterySaver_.reset();
    UnbindHook();
    Hook_.reset();
    SetCursorEnabled(false);
    LiveWindows_.clear();
    // Only now: every effect window and its image is gone.
    ImageLibrary_.reset();
}

void TMessageF::SetCursorEnabled(bool enabled) {
    app::g_b_CursorEnabled = enabled;
    if (enabled) {
        BindHook();
        ApplyCategory();
    } else {
        UnbindHook();
        ClearLiveWindows();
        Quiet_ = QuietReason::None;
        Playing_.clear();
        Rule_.reset();
        UpdateDesktopTimer();
    }
    UpdateHookWatchdog();
}

// ---------------------------------------------------------------- hook binding

bool TMessageF::BindHook() {
    if (HookActive_) return true;
    if (!LoadHookLibrary()) return false;
    HookActive_ = Hook_->enable(hook::HOOK_CLIENT_ID, Handle()) != 0;
    // Where the system hides the pointer the last known position stands.
    if (const std::optional<platform::Point> at = platform::CursorPosition()) app::g_pt_MousePos = *at;
    app::g_pt_LastMousePos = app::g_pt_MousePos;
    return HookActive_;
}

// Leaves the library loaded, so that a later BindHook only has to enable the hook again.
void TMessageF::UnbindHook() {
    if (!Hook_) return;
    if (HookActive_) Hook_->disable();
    HookActive_ = false;
}

// Unbinding comes first because BindHook returns at once while HookActive_ is set.
void TMessageF::ReinstallHook() {
    UnbindHook();
    BindHook();
}

void TMessageF::UpdateHookWatchdog() {
    // Without the library there is no hook to watch.
    const bool on = app::g_b_CursorEnabled && Hook_.has_value();
    if (on && !HookWatchdog.Enabled()) {
        WatchedPointer_ = platform::CursorPosition().value_or(WatchedPointer_);
        HookHeard_ = false;
        HookWatch_ = {};
        HookWatchdog.SetInterval(HookWatch_.intervalMs);
    }
    HookWatchdog.SetEnabled(on);
    const bool monitorsWatched = app::g_b_CursorEnabled;
    if (monitorsWatched && !MonitorCheck.Enabled()) MonitorsSeen_ = platform::Monitors();
    MonitorCheck.SetEnabled(monitorsWatched);
}

void TMessageF::WatchHook() {
    const std::optional<platform::Point> now = platform::CursorPosition();
    PointerSeen pointer = PointerSeen::Unknown;
    if (now) {
        pointer = *now != WatchedPointer_ ? PointerSeen::Moved : PointerSeen::AtRest;
        WatchedPointer_ = *now;
    }
    const HookWatchStep step = LookAtHook(HookWatch_, pointer, HookHeard_ ? HookSeen::Heard : HookSeen::Silent);
    // What the hook said counts at the next look that sees the pointer.
    if (pointer != PointerSeen::Unknown) HookHeard_ = false;
    HookWatch_ = step.next;
    HookWatchdog.SetInterval(HookWatch_.intervalMs);
    if (step.reinstall) ReinstallHook();
}

void TMessageF::CheckMonitors() {
    if (platform::Monitors() != MonitorsSeen_) DesktopChanged();
}

bool TMessageF::LoadHookLibrary() {
    if (Hook_) return true;
    platform::Library library = platform::Library::FromProgramFolder(hook::kLibraryFileName);
    const auto enable = library.Procedure<hook::SetMouseEnabledFunction>(hook::kEnableExport);
    const auto disable = library.Procedure<hook::SetMouseDisabledFunction>(hook::kDisableExport);
    // Without both exports the library is freed again on leaving.
    if (!enable || !disable) return false;
    // The two function pointers are valid only while the library is loaded, so all three are kept
    // and dropped together.
    Hook_.emplace(HookLibraryExports{std::move(library), enable, disable});
    return true;
}

// ---------------------------------------------------------------- messages

void TMessageF::WMPointerMoved(platform::Message& m) {
    // Noted before the checks below, so that a message counts for the watchdog even when it is
    // otherwise ignored.
    HookHeard_ = true;
    if (!HookActive_ || !app::g_b_CursorEnabled) return;
    app::g_pt_LastMousePos = app::g_pt_MousePos;
    // Each coordinate travels as a 32-bit pattern. The unsigned cast keeps the low 32 bits and the
    // signed one restores negative values: 0xFFFFFFF6 becomes -10, as on a monitor left of the
    // primary one.
    app::g_pt_MousePos = {static_cast<std::int32_t>(static_cast<std::uint32_t>(m.wParam)),
                          static_cast<std::int32_t>(static_cast<std::uint32_t>(m.lParam))};
    if (effects::EffectEvents* events = Wiring_.events) events->PointerAccepted(app::g_pt_MousePos);
    // The position above is stored even in a quiet spell, so that effects coming back appear where
    // the pointer is.
    if (SpawnOnMove_ && Quiet_ == QuietReason::None) SpawnStep();
}

void TMessageF::WMEffectDone(platform::Message& m) {
    if (!HookActive_) return;
    const auto serial = static_cast<std::uint64_t>(m.wParam);
    // Looked up by serial number because the message may arrive after its window was cleared; it
    // then matches nothing and is dropped.
    auto it = FindBySerial(LiveWindows_, serial);
    if (it == LiveWindows_.end()) {
        // A ripple's end: it never was in the list.
        auto ripple = FindBySerial(Ripples_, serial);
        if (ripple != Ripples_.end()) Ripples_.erase(ripple);
        return;
    }
    // The window leaves the list before it is destroyed, so the list never holds a window that is
    // being torn down here.
    std::unique_ptr<effects::TBaseForm> done = RemoveLiveWindow(it->get());
    done.reset();
}

void TMessageF::WMPointerPressed(platform::Message& m) {
    HookHeard_ = true;
    // SpawnOnMove_ plays no part, so a press makes a ripple beside a standing effect as well.
    if (!HookActive_ || !app::g_b_CursorEnabled || !app::g_Options.ClickRipple || Quiet_ != QuietReason::None)
        return;
    SpawnRipple({static_cast<std::int32_t>(static_cast<std::uint32_t>(m.wParam)),
                 static_cast<std::int32_t>(static_cast<std::uint32_t>(m.lParam))});
}

// ---------------------------------------------------------------- the wider desktop

void TMessageF::CheckDesktop() {
    if (!app::g_b_CursorEnabled) return;
    ++DesktopChecks_;
    const DesktopState desktop = DesktopNow();
    const QuietReason reason = QuietReasonFor(app::g_Options, desktop);
    // Still quiet, or still showing the same category: nothing to do.
    if (reason == Quiet_ && (reason != QuietReason::None || CategoryFor(desktop) == Playing_)) return;
    const bool wasQuiet = Quiet_ != QuietReason::None;
    Quiet_ = reason;
    if (reason == QuietReason::None)
        ApplyCategory();
    else if (!wasQuiet)
        ClearLiveWindows();
}

DesktopState TMessageF::DesktopNow() const {
    DesktopState desktop = QueryDesktopState(app::g_Options);
    desktop.batterySaverOn = BatterySaver_ && BatterySaver_->On();
    return desktop;
}

std::string TMessageF::CategoryFor(const DesktopState& desktop) const {
    const storage::IniFile* catalogue = app::ini_Category;
    return CategoryToPlay(app::g_Options, desktop, app::g_s_MovingMethodName, [catalogue](const std::string& name) {
        if (!catalogue) return false;
        const std::vector<std::string> offered = storage::EnumerateCategories(*catalogue);
        return std::find(offered.begin(), offered.end(), name) != offered.end();
    });
}

const std::array<std::int32_t, 9>& TMessageF::PlayedParams() const {
    return Rule_ ? Rule_->parameters : app::g_i_ParaArray;
}

const std::vector<std::string>* TMessageF::PlayedImages() const {
    return Rule_ ? &Rule_->images : app::g_sl_SelectCursor;
}

bool TMessageF::PlayedRandomImage() const { return Rule_ ? Rule_->randomImage : app::g_b_RandomImage; }

bool TMessageF::PlayedRandomColor() const { return Rule_ ? Rule_->randomColor : app::g_b_RandomColor; }

void TMessageF::DesktopChanged() {
    // With the effects off there is neither a window nor a hook to mend;
    // switching them on starts everything afresh anyway.
    if (!app::g_b_CursorEnabled) return;
    MonitorsSeen_ = platform::Monitors();
    ClearLiveWindows();
    // Re-installed before the category goes up again: binding reads the
    // pointer, where the standing windows appear.
    ReinstallHook();
    ApplyCategory();
}

void TMessageF::UpdateDesktopTimer() {
    // The timer does not follow its two conditions by itself, so this has to be called after
    // either of them changes.
    DesktopTimer.SetEnabled(app::g_b_CursorEnabled && NeedsDesktopWatch(app::g_Options));
}

void TMessageF::OptionsChanged() {
    // A kept window was made under the old options (hidden from capture).
    WindowPool_.Clear();
    for (const auto* list : {&LiveWindows_, &Ripples_})
        for (const auto& window : *list)
            if (window && window->Handle())
                platform::SetHiddenFromCapture(window->Handle(), app::g_Options.HideFromCapture);
    Overlay_.SetHiddenFromCapture(app::g_Options.HideFromCapture);
    UpdateDesktopTimer();
    // The windows of one drawing cannot become those of the other: the
    // effect starts afresh in the new one.
    if (app::g_Options.OneWindow != OneWindowMode_ && app::g_b_CursorEnabled && Quiet_ == QuietReason::None)
        ApplyCategory();
    CheckDesktop();
}

void TMessageF::HideFromCaptureIfAsked(effects::TBaseForm& window) {
    if (window.Handle()) {
        if (app::g_Options.HideFromCapture) platform::SetHiddenFromCapture(window.Handle(), true);
    } else {
        Overlay_.SetHiddenFromCapture(app::g_Options.HideFromCapture);
    }
}

void TMessageF::SpawnRipple(platform::Point at) {
    const std::vector<std::string>* images = PlayedImages();
    if (!images || images->empty()) return;
    const std::string& path = images->front();
    constexpr std::int32_t kOpaque = 255;
    // No random colour: a ripple draws nothing from the generator, so the
    // category's own sequence is the same with ripples or without.
    const effects::ImageKey key = ImageAt(path, at);
    auto ripple = std::make_unique<effects::TItemFrom>(WiringForWindows(), Images_.Get(key), kOpaque,
                                                       effects::ParticleKind::Zoom, effects::Colouring::AsDrawn,
                                                       effects::PixelScale{key.scalePercent});
    FollowScale(*ripple, Images_, key);
    ReportCreated(*ripple, path);
    ripple->StartPt = at;
    effects::EffectParams params;
    params.Value[0] = kRippleFrom;
    params.Value[1] = kRippleTo;
    params.Value[2] = kRippleFrames;
    params.ValueCount = 3;
    ripple->SetParams(params, effects::MotionSetUp::Redraw);
    HideFromCaptureIfAsked(*ripple);
    ripple->ShowAt(at);
    Ripples_.push_back(std::move(ripple));
}

// ---------------------------------------------------------------- live windows

void TMessageF::AddLiveWindow(std::unique_ptr<effects::TBaseForm> window) {
    if (!window) return;
    if (HasRoomForWindow()) LiveWindows_.push_back(std::move(window));
    // Otherwise the window goes out of scope here: it vanishes again.
}

std::unique_ptr<effects::TBaseForm> TMessageF::RemoveLiveWindow(const effects::TBaseForm* window) {
    if (!window) return nullptr;
    auto it = std::find_if(LiveWindows_.begin(), LiveWindows_.end(),
                           [window](const auto& w) { return w.get() == window; });
    if (it == LiveWindows_.end()) return nullptr;
    // Moved out before the erase, which would otherwise destroy the window while the list is being
    // changed. The caller owns it from here.
    std::unique_ptr<effects::TBaseForm> removed = std::move(*it);
    LiveWindows_.erase(it);
    return removed;
}

void TMessageF::ClearLiveWindows() {
    // No window is kept while the effect goes: the pool opens again with
    // the next category's cap.
    WindowPool_.SetCapacity(0);
    // First to last: a chain's head, the only link with a running timer,
    // goes first.
    for (auto& window : LiveWindows_) window.reset();
    LiveWindows_.clear();
    for (auto& ripple : Ripples_) ripple.reset();
    Ripples_.clear();
    Overlay_.Clear();
    // Whatever comes next (a new apply, the effects off, the end) reads its
    // images afresh.
    Images_.Clear();
}

bool TMessageF::HasRoomForWindow() const {
    // Compared as signed values, so a negative cap leaves no room; as an unsigned number, -1 would
    // be a huge cap. With a cap of 4, three windows leave room and four do not.
    return static_cast<std::int64_t>(LiveWindows_.size()) < static_cast<std::int64_t>(MaxWindows_);
}

// ---------------------------------------------------------------- set-up

void TMessageF::ApplyCategory() {
    ClearLiveWindows();
    OneWindowMode_ = app::g_Options.OneWindow;
    UpdateDesktopTimer();
    if (!app::g_b_CursorEnabled) return;
    const DesktopState desktop = DesktopNow();
    Quiet_ = QuietReasonFor(app::g_Options, desktop);
    Playing_.clear();
    Rule_.reset();
    if (Quiet_ != QuietReason::None) return;
    Playing_ = CategoryFor(desktop);
    if (!app::ini_Category) return;
    // A rule's category plays as stored; the chosen one as the settings
    // window applied it.
    if (Playing_ != app::g_s_MovingMethodName && app::ini_Config)
        Rule_ = storage::ReadStoredCategory(*app::ini_Config, *app::ini_Category, app::s_ExePath, Playing_);
    const storage::CategoryBehaviour category = storage::ReadCategoryBehaviour(*app::ini_Category, Playing_);
    if (!category.state) return;
    Timer.SetEnabled(category.timer);
    Timer.SetInterval(static_cast<std::uint32_t>(category.interval));
    using storage::MotionType;
    switch (category.cursorType) {
        case MotionType::Chain: SetUpChain(category.cursorSubType); break;
        case MotionType::SpawnOnMove:
            SpawnChance_ = Para(1);
            MaxWindows_ = Para(2);
            SpawnAlpha_ = 255;
            SpawnKind = category.cursorSubType;
            SpawnOnMove_ = true;
            break;
        case MotionType::Ring: SetUpRing(category.cursorSubType); break;
        case MotionType::Group: SetUpGroup(category.cursorSubType); break;
        case MotionType::None:
        default: break;
    }
    WindowPool_.SetCapacity(static_cast<std::size_t>(std::max(MaxWindows_, 0)));
}

// Applying the category clears everything first. A standing effect is then put up again at once,
// while a spawning one waits for the next move.
void TMessageF::ClearEffects() { ApplyCategory(); }

void TMessageF::SetUpChain(std::int32_t kind) {
    SpawnOnMove_ = false;
    MaxWindows_ = Para(1);
    SpawnAlpha_ = PercentToAlpha(Para(2));
    effects::TChainForm* prev = nullptr;
    for (std::int32_t j = 0; j < MaxWindows_; ++j) {
        // The first link has no leader and each later one gets the link before it. Window j asks
        // for image j of the list.
        auto window = CreateEffectWindow(WindowClass::Chain, j, kind, prev);
        // The plain pointer is taken before ownership moves to the list. It stays valid as the
        // next leader because the list was cleared before the set-up and holds j windows here, so
        // there is room for this one.
        auto* link = static_cast<effects::TChainForm*>(window.get());
        for (int v = 0; v < 6; ++v) SpawnParams.Value[v] = Para(3 + v);
        SpawnParams.ValueCount = 6;
        window->SetParams(SpawnParams, effects::MotionSetUp::Keep);
        ShowAndRegister(std::move(window));
        prev = link;
    }
}

// Shared by ring and group. For each window fillParams writes into SpawnParams, which SetParams
// then hands over, so it must set ValueCount and every value it counts.
void TMessageF::SetUpStandingItems(std::int32_t kind, effects::MotionSetUp setUp,
                                   const std::function<void(std::int32_t)>& fillParams) {
    SpawnOnMove_ = false;
    MaxWindows_ = Para(1);
    SpawnAlpha_ = PercentToAlpha(Para(2));
    for (std::int32_t i = 0; i < MaxWindows_; ++i) {
        auto window = CreateEffectWindow(WindowClass::Item, i, kind, nullptr);
        fillParams(i);
        window->SetParams(SpawnParams, setUp);
        ShowAndRegister(std::move(window));
    }
}

void TMessageF::SetUpRing(std::int32_t kind) {
    SetUpStandingItems(kind, effects::MotionSetUp::Keep, [this](std::int32_t i) {
        SpawnParams.Value[0] = Para(3);
        // The only value that differs between the windows. It needs the final count, so
        // MaxWindows_ is set before the callback runs.
        SpawnParams.Value[1] = effects::RingStartAngle(i, MaxWindows_);
        SpawnParams.Value[2] = Para(4);
        SpawnParams.ValueCount = 3;
    });
}

void TMessageF::SetUpGroup(std::int32_t kind) {
    SetUpStandingItems(kind, effects::MotionSetUp::Redraw, [this](std::int32_t) {
        // Para3 to Para6, the same for every window of the group.
        for (int v = 0; v < 4; ++v) SpawnParams.Value[v] = Para(3 + v);
        SpawnParams.ValueCount = 4;
    });
}

void TMessageF::SpawnStep() {
    if (SpawnChance_ != 0 && rnd(SpawnChance_) != 0) return;
    if (!HasRoomForWindow()) return;
    const std::vector<std::string>* images = PlayedImages();
    const auto n = static_cast<std::int32_t>(images ? images->size() : 0);
    const std::int32_t index = rnd(n);
    auto window = CreateEffectWindow(WindowClass::Item, index, SpawnKind, nullptr);
    for (int v = 0; v < 7; ++v) SpawnParams.Value[v] = Para(3 + v);
    SpawnParams.ValueCount = 7;
    window->SetParams(SpawnParams, effects::MotionSetUp::Redraw);
    ShowAndRegister(std::move(window));
}

std::string TMessageF::PickImagePath(std::int32_t index, bool random) {
    return PickImagePath(app::g_sl_SelectCursor, index, random);
}

std::string TMessageF::PickImagePath(const std::vector<std::string>* images, std::int32_t index, bool random) {
    const auto n = static_cast<std::int32_t>(images ? images->size() : 0);
    if (n == 0) return "";
    if (index < 0 || index >= n || random) return (*images)[static_cast<std::size_t>(r() % n)];
    return (*images)[static_cast<std::size_t>(index)];
}

std::unique_ptr<effects::TBaseForm> TMessageF::CreateEffectWindow(WindowClass cls, std::int32_t imageIndex,
                                                                  std::int32_t kind, effects::TChainForm* leader) {
    const std::string path = PickImagePath(PlayedImages(), imageIndex, PlayedRandomImage());
    // Drawn at the scale of the monitor it appears on, where it is shown;
    // its distances and speeds are taken at the same scale.
    const effects::ImageKey key = ImageAt(path, app::g_pt_MousePos);
    const effects::PixelScale scale{key.scalePercent};
    std::shared_ptr<platform::Bitmap> image = Images_.Get(key);
    const effects::Colouring colouring =
        PlayedRandomColor() ? effects::Colouring::RandomTint : effects::Colouring::AsDrawn;
    std::unique_ptr<effects::TBaseForm> window;
    if (cls == WindowClass::Chain)
        window = std::make_unique<effects::TChainForm>(WiringForWindows(), std::move(image), SpawnAlpha_,
                                                       static_cast<effects::ChainKind>(kind), colouring, leader, scale);
    else
        window = std::make_unique<effects::TItemFrom>(WiringForWindows(), std::move(image), SpawnAlpha_,
                                                      static_cast<effects::ParticleKind>(kind), colouring, scale);
    FollowScale(*window, Images_, key);
    ReportCreated(*window, path);
    return window;
}

effects::EffectWiring TMessageF::WiringForWindows() {
    return {Handle(), &WindowPool_, Wiring_.drawingPath, Wiring_.events, OneWindowMode_ ? &Overlay_ : nullptr};
}

// The image path without the program folder in front.
void TMessageF::ReportCreated(const effects::TBaseForm& window, const std::string& path) const {
    if (!Wiring_.events) return;
    std::string shownPath = path;
    // Matches the folder only at the start of the path; an image from elsewhere is reported with
    // its full path.
    if (shownPath.rfind(app::s_ExePath, 0) == 0) shownPath.erase(0, app::s_ExePath.size());
    Wiring_.events->Created(
        {window.Serial(), window.ClassName(), window.GetKind(), shownPath, window.GetAlpha(), window.Tint()});
}

void TMessageF::ShowAndRegister(std::unique_ptr<effects::TBaseForm> window) {
    // Done before ShowAt, so that the window is never on screen without the setting.
    HideFromCaptureIfAsked(*window);
    window->ShowAt(app::g_pt_MousePos);
    AddLiveWindow(std::move(window));
}

}  // namespace controller
