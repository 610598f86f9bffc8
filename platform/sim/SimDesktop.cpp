#include "platform/sim/SimDesktop.h"

#include <algorithm>

#include "hook/HookContract.h"
#include "platform/Theme.h"

namespace sim {

Desktop& Desktop::Get() {
    static Desktop desktop;
    return desktop;
}

void Desktop::Reset(Size screen) {
    now_ = 0;
    screen_ = screen;
    pointer_ = {screen.width / 2, screen.height / 2};
    pointerReadable = true;
    windows_.clear();
    nextHandle_ = 0x10010;
    stackCounter_ = 0;
    windowsCreated_ = 0;
    queue_.clear();
    timers_.clear();
    dueTimers_.clear();
    nextTimerId_ = 1;
    script_.clear();
    feed_ = nullptr;
    stopCheck = nullptr;
    profileWriteRefused = 0;
    profileWrites = 0;
    hookMode = HookLibraryMode::Present;
    hook = {};
    postedToForeign.clear();
    errorBoxes.clear();
    tray = {};
    trayIcon = nullptr;
    openMenu = nullptr;
    hotkeys.clear();
    hotkeysHeldElsewhere.clear();
    openedAddresses.clear();
    foreground = 0;
    inFront = {};
    const platform::ScreenRect whole{0, 0, screen.width, screen.height};
    monitors = {{whole, whole, platform::kStandardDpi}};
    physicalPixels = false;
    frontWindows_ = 0;
    systemFullScreen = false;
    animationsOn = true;
    captureHidingSupported = true;
    appsUseLightTheme = true;
    highContrast = false;
    foregroundWatch = {};
    desktopChangeWatch = {};
    batterySaverOn = false;
    batterySaverWatch = {};
    modalStack.clear();
    modalSteps.clear();
    runKey = {};
    imageLibraryStarts = imageLibraryStops = 0;
    overlaysAtImageLibraryStop = 0;
    hookLoadedAtImageLibraryStop = false;
    destroyedWindows.clear();
    quitRequested = false;
    arguments.clear();
}

std::string Desktop::ModulePath() const {
    std::string folder = programFolderHost_;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    // The empty test must come first, since back() needs at least one character. The default
    // folder "." gives a path that starts with ".\".
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder + "NuxoCursor.exe";
}

void Desktop::SetProgramFolder(const std::string& hostFolder) { programFolderHost_ = hostFolder; }

std::string Desktop::HostPath(const std::string& programPath) {
    std::string host = programPath;
    std::replace(host.begin(), host.end(), '\\', '/');
    return host;
}

// ---------------------------------------------------------------- run loop

bool Desktop::DispatchOne() {
    if (queue_.empty()) return false;
    PostedMessage posted = queue_.front();
    queue_.pop_front();
    for (Watch* watch : {&foregroundWatch, &desktopChangeWatch, &batterySaverWatch})
        if (watch->posted && posted.window == watch->target && posted.message.msg == watch->message)
            watch->posted = false;
    WindowRecord* w = Find(posted.window);
    if (!w || !w->form) return true;
    // The close button of a modal dialog cancels the showing; the window
    // stays, and its own table never hears of it.
    const bool modal = std::find(modalStack.begin(), modalStack.end(), posted.window) != modalStack.end();
    if (modal && posted.message.msg == platform::msg::kClose)
        w->form->EndModal(platform::ModalResult::Cancel);
    else
        w->form->Dispatch(posted.message);
    return true;
}

void Desktop::RunModalLoop(const std::function<bool()>& ended) {
    while (!ended() && !quitRequested) {
        if (DispatchOne()) continue;
        if (modalSteps.empty()) return;
        // The step leaves the deque before it runs: it may open another dialog, whose nested loop
        // then starts with the step after this one.
        const std::function<void()> step = std::move(modalSteps.front());
        modalSteps.pop_front();
        step();
    }
}

void Desktop::DrainQueue() {
    while (!quitRequested && DispatchOne()) {
    }
}

void Desktop::RunUntil(std::uint64_t t) {
    while (!quitRequested) {
        if (DispatchOne()) continue;
        TakeFromFeed();
        // UINT64_MAX stands for "nothing due", so with no input and no active timer the clock goes
        // straight to t.
        std::uint64_t next = UINT64_MAX;
        if (!script_.empty()) next = script_.front().t;
        next = std::min(next, NextTimerDue());
        // Whatever is due exactly at t still happens; only later events wait for the next call.
        // The max keeps the clock from going back when t has already passed.
        if (next > t) {
            now_ = std::max(now_, t);
            return;
        }
        now_ = std::max(now_, next);
        if (!script_.empty() && script_.front().t <= now_) {
            // All input due by now is delivered before any message it posts is dispatched, and
            // before a timer due at the same time. With a move and a timer both at 40, the move is
            // posted, the next round dispatches it, and only then does the timer fire.
            while (!script_.empty() && script_.front().t <= now_) {
                DeliverInput(script_.front());
                script_.pop_front();
                TakeFromFeed();
            }
            continue;
        }
        FireFirstDueTimer();
    }
}

// RunUntil looks at the front entry alone, so order matters: a move for 20 scripted after one for
// 50 is held up by it, and both are delivered at 50.
void Desktop::ScriptPointerMove(std::uint64_t t, Point p) { script_.push_back({t, p}); }

void Desktop::ScriptButtonPress(std::uint64_t t, Point p, MouseButton button) {
    script_.push_back({t, p, true, button});
}

void Desktop::ScriptDesktopChange(std::uint64_t t) {
    ScriptedMove change{t, {}};
    change.desktopChange = true;
    script_.push_back(change);
}

void Desktop::DeliverInput(const ScriptedMove& input) {
    if (input.desktopChange) {
        ChangeDesktop();
        return;
    }
    if (!input.press) {
        DeliverMove(input.p);
        return;
    }
    // The hook reports left and right presses only.
    if (hook.feedStarted && !hook.deaf && input.button != MouseButton::Middle)
        Post(hook.lastWindow, hook::WM_POINTER_PRESSED, static_cast<std::uint32_t>(input.p.x),
             static_cast<std::intptr_t>(input.p.y));
}

// ---------------------------------------------------------------- the wider desktop

void Desktop::BringProgramToFront(const std::string& program, platform::ScreenRect bounds, Placement placement) {
    inFront = {};
    // Another program's window: a handle of its own range, so the program's
    // windows keep the handles they would have had.
    inFront.window = kForeignFrontBase + 4 * ++frontWindows_;
    inFront.shell = false;
    inFront.program = program;
    inFront.bounds = bounds;
    inFront.maximised = placement == Placement::Maximised;
    ReportForegroundChange();
}

void Desktop::BringDesktopToFront() {
    inFront = {};
    ReportForegroundChange();
}

void Desktop::MoveWindowInFront(platform::ScreenRect bounds) {
    inFront.bounds = bounds;
    ReportForegroundChange();
}

void Desktop::ChangeDesktop() { Notify(desktopChangeWatch); }

void Desktop::SetBatterySaver(bool on) {
    if (on == batterySaverOn) return;
    batterySaverOn = on;
    Notify(batterySaverWatch);
}

void Desktop::ReportForegroundChange() { Notify(foregroundWatch); }

void Desktop::Notify(Watch& watch) {
    if (watch.target == 0 || watch.posted) return;
    Post(watch.target, watch.message, 0, 0);
    watch.posted = true;
}

// One move ahead is all the loop needs to know when the next input is due.
void Desktop::TakeFromFeed() {
    if (!script_.empty() || !feed_) return;
    ScriptedMove move{};
    // Once the feed returns false it is dropped and not called again.
    if (feed_(move.t, move.p))
        script_.push_back(move);
    else
        feed_ = nullptr;
    stopCheck = nullptr;
}

// The pointer moves even when the hook is off or deaf; only the report is missing. A negative x
// wraps to 32 bits, so -1 arrives as 0xFFFFFFFF and the receiver has to narrow it back to a signed
// 32-bit value.
void Desktop::DeliverMove(Point p) {
    pointer_ = p;
    if (hook.feedStarted && !hook.deaf)
        Post(hook.lastWindow, hook::WM_POINTER_MOVED, static_cast<std::uint32_t>(p.x),
             static_cast<std::intptr_t>(p.y));
}

// ---------------------------------------------------------------- hook stand-in

std::int32_t Desktop::HookSetMouseEnabled(std::uint32_t clientId, WindowHandle window) {
    ++hook.enableCalls;
    hook.lastClientId = clientId;
    hook.lastWindow = window;
    // A refused call also ends a feed that was running, and lastWindow already names the window of
    // the refused call.
    const bool accepted = hookMode != HookLibraryMode::Refusing &&
                          clientId == hook::HOOK_CLIENT_ID && Find(window) != nullptr;
    hook.feedStarted = accepted;
    hook.deaf = false;
    return accepted ? 1 : 0;
}

std::int32_t Desktop::HookSetMouseDisabled() {
    ++hook.disableCalls;
    hook.feedStarted = false;
    hook.deaf = false;
    return 1;
}

// ---------------------------------------------------------------- windows

WindowHandle Desktop::CreateWindowRecord(platform::Form* form, const platform::FormSpec& description) {
    if (description.style == platform::FormStyle::Sprite) return 0;
    WindowRecord record;
    record.handle = nextHandle_;
    nextHandle_ += 4;
    ++windowsCreated_;
    record.form = form;
    record.style = description.style;
    record.caption = description.caption;
    record.clientSize = description.clientSize;
    record.bounds = {0, 0, description.clientSize.width, description.clientSize.height};
    if (description.style == platform::FormStyle::Dialog) {
        const platform::Monitor monitor = platform::PickMonitorAt(monitors, pointer_);
        record.dpi = monitor.dpi;
        record.bounds =
            platform::CentredIn(monitor.workArea, DialogFrame(platform::ScaleToDpi(description.clientSize, record.dpi),
                                                              record.dpi));
    }
    if (description.style == platform::FormStyle::Overlay) record.exStyle = platform::exstyle::kTopmost;
    windows_[record.handle] = record;
    return record.handle;
}

Size Desktop::DialogFrame(Size client, std::int32_t dpi) {
    constexpr std::int32_t kBorder = 3, kTitleBar = 23;
    const std::int32_t border = platform::ScaleToDpi(kBorder, dpi);
    return {client.width + 2 * border, client.height + 2 * border + platform::ScaleToDpi(kTitleBar, dpi)};
}

void Desktop::SetMonitorDpi(std::size_t index, std::int32_t dpi) {
    if (index >= monitors.size()) return;
    const platform::ScreenRect area = monitors[index].bounds;
    monitors[index].dpi = dpi;
    for (auto& [handle, w] : windows_) {
        if (!w.form || w.style != platform::FormStyle::Dialog) continue;
        if (platform::PickMonitorOfRect(monitors, w.bounds).bounds != area) continue;
        const Size outer = DialogFrame(platform::ScaleToDpi(w.clientSize, dpi), dpi);
        w.suggestedBounds = {w.bounds.left, w.bounds.top, w.bounds.left + outer.width, w.bounds.top + outer.height};
        const auto dpis = static_cast<std::uintptr_t>(dpi) | (static_cast<std::uintptr_t>(dpi) << 16);
        Post(handle, platform::msg::kDpiChanged, dpis, reinterpret_cast<std::intptr_t>(&w.suggestedBounds));
    }
}

void Desktop::ChangeTheme() {
    for (const auto& [handle, w] : windows_)
        if (w.form)
            Post(handle, platform::kSettingChangeMessage, 0, reinterpret_cast<std::intptr_t>(platform::kImmersiveColourSet));
}

void Desktop::DestroyWindowRecord(WindowHandle handle) {
    // An unknown handle, or a second destroy of the same one, leaves no record. Messages still
    // queued for the window stay there until DispatchOne discards them.
    if (windows_.erase(handle) != 0) destroyedWindows.push_back(handle);
}

// The pointer stays good while other windows come and go, as map nodes do not move, but not past
// the destruction of its own window or a reset.
WindowRecord* Desktop::Find(WindowHandle handle) {
    auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : &it->second;
}

WindowHandle Desktop::AddForeignWindow(const std::string& caption, const std::string& className) {
    WindowHandle handle = CreateWindowRecord(nullptr, {platform::FormStyle::Dialog, caption, {}});
    windows_[handle].className = className;
    return handle;
}

bool Desktop::Post(WindowHandle window, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) {
    WindowRecord* record = Find(window);
    if (!record) return false;
    PostedMessage posted{window, {msg, w, l, 0}};
    // A window without a form belongs to another program: its message is recorded at once and
    // never enters the queue.
    if (!record->form) {
        postedToForeign.push_back(posted);
        return true;
    }
    queue_.push_back(posted);
    return true;
}

// ---------------------------------------------------------------- timers

std::uintptr_t Desktop::RegisterTimer(platform::Timer* timer) {
    const std::uintptr_t id = nextTimerId_++;
    // A new timer is inactive and has no entry in dueTimers_. The rule for the methods below is
    // that {due, id} is in the set exactly while the slot is active.
    timers_[id] = TimerSlot{timer, false, 0, 0};
    return id;
}

void Desktop::UnregisterTimer(std::uintptr_t id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    if (it->second.active) dueTimers_.erase({it->second.due, id});
    timers_.erase(it);
}

void Desktop::ScheduleTimer(std::uintptr_t id, bool active, std::uint32_t interval) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    TimerSlot& slot = it->second;
    // The old entry is found by its old due time, so it must go before slot.due changes; otherwise
    // it would stay behind and fire too.
    if (slot.active) dueTimers_.erase({slot.due, id});
    // An interval of 0 never fires, as the framework's timer component does.
    slot.active = active && interval > 0;
    slot.interval = interval;
    // Scheduling again restarts the full wait: an interval of 50 set at 100 and set again at 120
    // falls due at 170.
    slot.due = now_ + interval;
    if (slot.active) dueTimers_.insert({slot.due, id});
}

std::uint64_t Desktop::NextTimerDue() const {
    return dueTimers_.empty() ? UINT64_MAX : dueTimers_.begin()->first;
}

// Fires the timer due first (on a tie, the one created first) if it is due
// by now, after moving it on by its interval.
void Desktop::FireFirstDueTimer() {
    if (dueTimers_.empty() || dueTimers_.begin()->first > now_) return;
    const std::uintptr_t id = dueTimers_.begin()->second;
    dueTimers_.erase(dueTimers_.begin());
    TimerSlot& slot = timers_.at(id);
    slot.due = now_ + slot.interval;
    // The next due time goes in before Fire, so that a handler which stops, reschedules or
    // destroys its timer finds the entry to remove.
    dueTimers_.insert({slot.due, id});
    slot.timer->Fire();  // may destroy the timer: slot is not used after this
}

// ---------------------------------------------------------------- screen picture

namespace {

constexpr std::uint32_t kBackgroundTop = 0xFF2B4C6Fu;
constexpr std::uint32_t kBackgroundBottom = 0xFF6F8FAFu;

std::uint8_t Channel(std::uint32_t argb, int shift) {
    return static_cast<std::uint8_t>((argb >> shift) & 0xFF);
}

// Blends a premultiplied source pixel with an extra constant alpha over an
// opaque destination pixel.
std::uint32_t BlendOver(std::uint32_t dst, std::uint32_t srcPremultiplied, std::uint8_t constant) {
    // The constant scales alpha and colours alike, which keeps the pixel premultiplied. Opaque
    // white with constant 128 over a channel of 200 has a = 128 and s = 128, giving 128 + 200 *
    // 127 / 255 = 227.
    const std::uint32_t a = Channel(srcPremultiplied, 24) * constant / 255;
    std::uint32_t out = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const std::uint32_t s = Channel(srcPremultiplied, shift) * constant / 255;
        const std::uint32_t d = Channel(dst, shift);
        // The cap matters when a colour exceeds its own alpha: a sum above 255 would spill into
        // the next channel once shifted.
        const std::uint32_t v = std::min<std::uint32_t>(255, s + d * (255 - a) / 255);
        out |= v << shift;
    }
    return out;
}

// A small arrow pointer, 1 = black outline, 2 = white fill.
constexpr const char* kPointerShape[] = {
    "1", "11", "121", "1221", "12221", "122221", "1222221", "12222221", "122222221",
    "1222222221", "12222211111", "1221221", "121 1221", "11  1221", "1    1221", "     1221",
    "      11",
};

}  // namespace

std::vector<std::uint8_t> Desktop::CompositeScreen(bool drawPointer) const {
    const int width = screen_.width, height = screen_.height;
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // A vertical gradient, so that the blend of effect pixels shows.
        const std::uint32_t mix = static_cast<std::uint32_t>(y * 255 / std::max(1, height - 1));
        std::uint32_t row = 0xFF000000u;
        for (int shift : {16, 8, 0}) {
            const std::uint32_t v =
                (Channel(kBackgroundTop, shift) * (255 - mix) + Channel(kBackgroundBottom, shift) * mix) / 255;
            row |= v << shift;
        }
        std::fill_n(argb.begin() + static_cast<std::ptrdiff_t>(y) * width, width, row);
    }
    std::vector<const WindowRecord*> shown;
    for (const auto& [handle, w] : windows_)
        if (w.visible && w.hasPicture) shown.push_back(&w);
    std::stable_sort(shown.begin(), shown.end(),
                     [](const WindowRecord* a, const WindowRecord* b) { return a->stackOrder < b->stackOrder; });
    // One picture with its constant alpha, clipped to the screen and to `clip`.
    const auto blend = [&](Point pos, Size size, const std::vector<std::uint32_t>& pixels, std::uint8_t alpha,
                           const platform::ScreenRect& clip) {
        const int left = std::max({0, pos.x, clip.left}), right = std::min({width, pos.x + size.width, clip.right});
        const int top = std::max({0, pos.y, clip.top}), bottom = std::min({height, pos.y + size.height, clip.bottom});
        for (int sy = top; sy < bottom; ++sy)
            for (int sx = left; sx < right; ++sx) {
                std::uint32_t& dst = argb[static_cast<std::size_t>(sy) * width + sx];
                dst = BlendOver(dst, pixels[static_cast<std::size_t>(sy - pos.y) * size.width + (sx - pos.x)], alpha);
            }
    };
    for (const WindowRecord* w : shown) {
        const platform::ScreenRect rect{w->picturePos.x, w->picturePos.y, w->picturePos.x + w->pictureSize.width,
                                        w->picturePos.y + w->pictureSize.height};
        if (w->layers.empty()) {
            blend(w->picturePos, w->pictureSize, w->picture, w->constantAlpha, rect);
            continue;
        }
        for (const WindowRecord::Layer& layer : w->layers) blend(layer.pos, layer.size, layer.pixels, layer.alpha, rect);
    }
    if (drawPointer) {
        for (int row = 0; row < static_cast<int>(std::size(kPointerShape)); ++row) {
            const std::string line = kPointerShape[row];
            for (int col = 0; col < static_cast<int>(line.size()); ++col) {
                const int sx = pointer_.x + col, sy = pointer_.y + row;
                if (sx < 0 || sy < 0 || sx >= width || sy >= height || line[col] == ' ') continue;
                argb[static_cast<std::size_t>(sy) * width + sx] = line[col] == '1' ? 0xFF000000u : 0xFFFFFFFFu;
            }
        }
    }
    std::vector<std::uint8_t> rgba(argb.size() * 4);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        rgba[i * 4 + 0] = Channel(argb[i], 16);
        rgba[i * 4 + 1] = Channel(argb[i], 8);
        rgba[i * 4 + 2] = Channel(argb[i], 0);
        rgba[i * 4 + 3] = 255;
    }
    return rgba;
}

}  // namespace sim
