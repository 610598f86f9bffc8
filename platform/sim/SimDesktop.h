// The simulated desktop: a deterministic, headless stand-in for Windows.
// Virtual clock, one FIFO message queue, timers, scripted pointer input, the
// hook library stand-in, windows with their last layered picture, and the
// records (error boxes, posted messages to other programs) that tests read.
// Same inputs, same run, byte for byte: nothing here reads the wall clock.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Foreground.h"
#include "platform/Form.h"
#include "platform/Monitors.h"
#include "platform/Tray.h"
#include "platform/Timer.h"
#include "platform/Types.h"

namespace sim {

using platform::Point;
using platform::Size;
using platform::WindowHandle;

enum class MouseButton { Left, Right, Middle };

struct WindowRecord {
    WindowHandle handle = 0;
    platform::Form* form = nullptr;  // null for a window of another program
    platform::FormStyle style = platform::FormStyle::Hidden;
    std::string caption;
    std::string className = platform::kFormWindowClass;
    bool visible = false;
    bool enabled = true;  // false while another window of the program shows modally
    std::uint32_t exStyle = 0;
    Size clientSize{};  // a dialog's in its 96-DPI layout numbers, else pixels
    // What is drawn: a dialog at its DPI (the DPI of the monitor it was made
    // on, then of each WM_DPICHANGED it took), its rectangle frame included.
    std::int32_t dpi = platform::kStandardDpi;
    platform::ScreenRect bounds{};
    // The rectangle a WM_DPICHANGED on its way suggests (its lParam).
    platform::ScreenRect suggestedBounds{};
    std::uint64_t stackOrder = 0;  // higher is nearer the viewer
    // Last layered update: premultiplied 0xAARRGGBB pixels, position, alpha.
    bool hasPicture = false;
    Point picturePos{};
    Size pictureSize{};
    std::vector<std::uint32_t> picture;
    std::uint8_t constantAlpha = 255;
    // An overlay of sprites (platform::OverlayWindow) keeps its last update
    // as the sprites it composed, the first lowest, each drawn inside the
    // picture's rectangle only; `picture` stays empty then.
    struct Layer {
        Point pos{};
        Size size{};
        std::vector<std::uint32_t> pixels;  // premultiplied
        std::uint8_t alpha = 255;
    };
    std::vector<Layer> layers;
    std::uint64_t updateCount = 0;   // layered updates of any kind
    std::uint64_t renderCount = 0;   // updates that rendered the image anew
    std::uint64_t pixelUploads = 0;  // updates that handed pixels over
    bool hiddenFromCapture = false;
};

struct PostedMessage {
    WindowHandle window = 0;
    platform::Message message;
};

enum class HookLibraryMode {
    Present,        // loads, both exports, SetMouseEnabled succeeds
    Missing,        // the file is not there
    Refusing,       // SetMouseEnabled returns false
    MissingExport,  // SetMouseDisabled is not exported
};

struct HookLibraryRecord {
    int loads = 0;
    int frees = 0;
    int enableCalls = 0;
    int disableCalls = 0;
    std::uint32_t lastClientId = 0;
    WindowHandle lastWindow = 0;
    bool loaded = false;
    bool feedStarted = false;
    // The hook went deaf (as when the system drops a hook that missed its
    // time-out): nothing is posted, although the feed counts as started,
    // until the next SetMouseEnabled installs a new one.
    bool deaf = false;
};

class Desktop {
public:
    static Desktop& Get();

    // Back to a new desktop: clock 0, no windows, no timers, empty queue,
    // pointer at the centre, hook library present, no records.
    void Reset(Size screen = {1024, 768});

    // --- clock and run loop
    std::uint64_t Now() const { return now_; }
    // Runs the loop up to time t (or until the program asks to quit).
    void RunUntil(std::uint64_t t);
    // Dispatches queued messages only, at the current time.
    void DrainQueue();

    // --- program location and arguments
    void SetProgramFolder(const std::string& hostFolder);  // e.g. /tmp/run
    std::string ProgramFolderHost() const { return programFolderHost_; }
    std::string ModulePath() const;  // "\tmp\run\NuxoCursor.exe"
    std::vector<std::string> arguments;

    // Maps a program path ('\' separators) to a host path.
    static std::string HostPath(const std::string& programPath);

    // --- screen and pointer
    Size screen() const { return screen_; }
    Point pointer() const { return pointer_; }
    void SetPointer(Point p) { pointer_ = p; }
    // False while the system will not say where the pointer is (the secure
    // desktop of an elevation prompt): the program's reads of it fail.
    bool pointerReadable = true;
    // Scripted input: the pointer moves to p at time t. Moves must be
    // scripted in time order.
    void ScriptPointerMove(std::uint64_t t, Point p);
    // Scripted input: a mouse button goes down at p (the pointer is there
    // already; no move is reported). In time order with the moves.
    void ScriptButtonPress(std::uint64_t t, Point p, MouseButton button);
    // Scripted input: the desktop changes under the program at time t (the
    // display, a monitor's scale, the work area, a session unlock, a wake
    // from sleep: the program hears one message for any of them). In time
    // order with the moves.
    void ScriptDesktopChange(std::uint64_t t);
    // Scripted input taken one move at a time, when the clock reaches the
    // moves scripted before it: the feed sets the next move's time and
    // point and returns true, or returns false at its end. Its moves must
    // come in time order. Long runs use it, so that no move is held before
    // its time nor after it is delivered.
    using PointerFeed = std::function<bool(std::uint64_t& t, Point& p)>;
    void SetPointerFeed(PointerFeed feed) { feed_ = std::move(feed); }

    // The profile write, counted from 1, that the file system refuses (as
    // when another program holds the file for a moment); the count goes on
    // with every write, the refused one included. 0: none is refused.
    int profileWriteRefused = 0;
    int profileWrites = 0;

    // Called at every file the program reads (profile values, folder
    // listings, images): a host tool's chance to stop a long start-up. It
    // may throw; the exception passes through the program's code.
    std::function<void()> stopCheck;

    // --- hook library stand-in
    HookLibraryMode hookMode = HookLibraryMode::Present;
    HookLibraryRecord hook;
    std::int32_t HookSetMouseEnabled(std::uint32_t clientId, WindowHandle window);
    std::int32_t HookSetMouseDisabled();

    // --- windows
    // The outer size of a dialog whose client area is `client` pixels at
    // `dpi`: a border of 3 and a title bar of 23 at the standard DPI, scaled.
    static Size DialogFrame(Size client, std::int32_t dpi);
    // Monitor `index` takes a new DPI, as when the user changes its scale:
    // each dialog on it is posted WM_DPICHANGED with the rectangle the
    // system suggests (its top-left kept, its frame around the client area
    // scaled from the old DPI to the new).
    void SetMonitorDpi(std::size_t index, std::int32_t dpi);
    // No record (handle 0) for a sprite, which has no system window.
    WindowHandle CreateWindowRecord(platform::Form* form, const platform::FormSpec& description);
    void DestroyWindowRecord(WindowHandle handle);
    WindowRecord* Find(WindowHandle handle);
    const std::map<WindowHandle, WindowRecord>& windows() const { return windows_; }
    // System windows created since the last Reset.
    std::uint64_t WindowsCreated() const { return windowsCreated_; }
    void BringToTop(WindowRecord& w) { w.stackOrder = ++stackCounter_; }
    // A top-level window of another program, e.g. a running first instance
    // (a form, unless another class is given: "#32770" for a message box).
    WindowHandle AddForeignWindow(const std::string& caption,
                                  const std::string& className = platform::kFormWindowClass);
    std::vector<PostedMessage> postedToForeign;

    // --- messages
    bool Post(WindowHandle window, std::uint32_t msg, std::uintptr_t w, std::intptr_t l);
    std::size_t QueueLength() const { return queue_.size(); }
    bool quitRequested = false;

    // --- timers (created in order; the earliest created fires first on ties)
    std::uintptr_t RegisterTimer(platform::Timer* timer);
    void UnregisterTimer(std::uintptr_t id);
    void ScheduleTimer(std::uintptr_t id, bool active, std::uint32_t interval);
    std::size_t LiveTimerCount() const { return timers_.size(); }

    // --- the registry's Run key
    struct RunKeyState {
        bool exists = true;
        bool accessDenied = false;
        std::map<std::string, std::string> textValues;
        std::map<std::string, int> otherValues;  // values of a non-text type
        int writes = 0;
    } runKey;

    // --- shell: tray icon, popup menu, hotkeys, web addresses
    struct TrayState {
        // The shell's taskbar exists (not yet, at a start before the shell's):
        // without it icons cannot be added nor balloons shown.
        bool taskbarPresent = true;
        bool shown = false;
        int iconIndex = 0;
        std::string hint;
        int adds = 0;
        int deletes = 0;
        std::vector<std::pair<std::string, std::string>> balloons;  // title, text
    } tray;
    platform::TrayIcon* trayIcon = nullptr;  // the live tray component, if any
    platform::PopupMenu* openMenu = nullptr;  // a menu popped up and not yet closed
    platform::Point openMenuAt{};
    // The taskbar is created (at last, or again after the shell restarted)
    // and tells every program so.
    void CreateTaskbar();
    // Chooses item `index` of the open menu (or closes it with -1).
    void ChooseMenuItem(int index);
    std::map<std::pair<WindowHandle, int>, std::pair<std::uint32_t, std::uint32_t>> hotkeys;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> hotkeysHeldElsewhere;  // modifiers, key
    // A user presses a registered combination: WM_HOTKEY to its window.
    bool PressHotKey(std::uint32_t modifiers, std::uint32_t key);
    std::vector<std::string> openedAddresses;
    WindowHandle foreground = 0;

    // --- modal showings
    // The dialogs showing modally, the innermost last.
    std::vector<WindowHandle> modalStack;
    // Scripted input for modal showings: what the user does while a dialog
    // is up, one step at a time. A modal showing runs a loop of its own
    // (RunModalLoop), which dispatches the queued messages and, whenever the
    // queue is empty, runs the next step; a step may run the clock on with
    // RunUntil. A step that shows another dialog modally hands the steps
    // after it to that dialog's loop until it ends.
    std::deque<std::function<void()>> modalSteps;
    // A modal showing's own loop, run by Form::ShowModal: until `ended`
    // holds, the program asks to quit, or no step is left with the queue
    // empty (then nothing could ever end the showing: the caller takes it
    // as the user's close button).
    void RunModalLoop(const std::function<bool()>& ended);

    // --- the wider desktop. The defaults are what every trace assumes: the
    // desktop in front, no full-screen state, animations on.
    // The monitors, the primary first. Reset gives one 96-DPI monitor equal
    // to the screen, at the origin.
    std::vector<platform::Monitor> monitors;
    // Whether the program asked to count in physical pixels on every monitor.
    bool physicalPixels = false;
    platform::ForegroundWindow inFront;
    bool systemFullScreen = false;
    bool animationsOn = true;
    bool captureHidingSupported = true;
    // The user's theme settings: apps in the light theme, no high contrast.
    bool appsUseLightTheme = true;
    bool highContrast = false;
    // The user changes the apps' theme (after setting the fields above):
    // every form of the program is posted the system's WM_SETTINGCHANGE
    // naming "ImmersiveColorSet".
    void ChangeTheme();
    // A watch of the program's (platform::ForegroundWatch,
    // platform::DesktopChangeWatch): where its message goes (target 0: none
    // is made), and whether one is posted and not yet taken. Changes that
    // come while it is on its way add no other.
    struct Watch {
        WindowHandle target = 0;
        std::uint32_t message = 0;
        bool posted = false;
    };
    Watch foregroundWatch;
    // A window of `program` comes to the front with rectangle `bounds`, as
    // the system's foreground event reports it (the watch gets its message).
    enum class Placement { Normal, Maximised };
    void BringProgramToFront(const std::string& program, platform::ScreenRect bounds,
                             Placement placement = Placement::Normal);
    // The desktop comes back to the front.
    void BringDesktopToFront();
    // The window in front moves or resizes.
    void MoveWindowInFront(platform::ScreenRect bounds);
    Watch desktopChangeWatch;
    // The desktop changes now (see ScriptDesktopChange).
    void ChangeDesktop();
    // Windows' battery saver (platform::BatterySaverWatch), off unless set.
    bool batterySaverOn = false;
    Watch batterySaverWatch;
    // Battery saver goes on or off; the watch hears of a change.
    void SetBatterySaver(bool on);

    // --- records
    int imageLibraryStarts = 0;
    int imageLibraryStops = 0;
    // At the last stop of the image library: the effect (overlay) windows
    // still there, and whether the hook library was still loaded.
    std::size_t overlaysAtImageLibraryStop = 0;
    bool hookLoadedAtImageLibraryStop = false;
    // Every window destroyed, in order.
    std::vector<WindowHandle> destroyedWindows;
    std::vector<std::pair<std::string, std::string>> errorBoxes;  // title, text

    // Composites the screen: background, every visible window's layered
    // picture in stacking order, then the pointer. RGBA bytes, W x H.
    std::vector<std::uint8_t> CompositeScreen(bool drawPointer = true) const;

private:
    struct TimerSlot {
        platform::Timer* timer = nullptr;
        bool active = false;
        std::uint32_t interval = 0;
        std::uint64_t due = 0;
    };
    struct ScriptedMove {
        std::uint64_t t;
        Point p;
        bool press = false;
        MouseButton button = MouseButton::Left;
        bool desktopChange = false;
    };

    void DeliverMove(Point p);
    void DeliverInput(const ScriptedMove& input);
    void ReportForegroundChange();
    // Posts the watch's message unless one is on its way.
    void Notify(Watch& watch);
    void TakeFromFeed();
    bool DispatchOne();
    std::uint64_t NextTimerDue() const;
    void FireFirstDueTimer();

    std::uint64_t now_ = 0;
    Size screen_{1024, 768};
    Point pointer_{512, 384};
    std::string programFolderHost_ = ".";
    std::map<WindowHandle, WindowRecord> windows_;
    WindowHandle nextHandle_ = 0x10010;
    std::uint64_t stackCounter_ = 0;
    std::uint64_t windowsCreated_ = 0;
    std::deque<PostedMessage> queue_;
    std::map<std::uintptr_t, TimerSlot> timers_;  // key = creation order
    // The active timers by due time, then creation order: begin() is the
    // one timer the run loop fires next.
    std::set<std::pair<std::uint64_t, std::uintptr_t>> dueTimers_;
    std::uintptr_t nextTimerId_ = 1;
    std::deque<ScriptedMove> script_;
    static constexpr WindowHandle kForeignFrontBase = 0x7F000000;
    std::uint32_t frontWindows_ = 0;
    PointerFeed feed_;
};

}  // namespace sim
