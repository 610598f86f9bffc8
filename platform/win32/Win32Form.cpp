// Forms on Win32: one window class for every form, and one window procedure
// that finds the form of a window through the pointer handed over at creation
// (lpCreateParams, kept in GWLP_USERDATA) and runs the message through the
// form's message table. A form owns its window and destroys it with itself.
//
// A form only receives messages once its constructor has stored the handle:
// the messages of CreateWindowEx itself (WM_NCCREATE, WM_CREATE, ...) arrive
// while the object is half built and go straight to DefWindowProc.
//
// The controls on a form are its child windows: their notifications go to the
// control that sent them first (Win32Controls), and to the form's table only
// when the control has no use for them.
//
// A modal showing runs a message loop of its own while the program's other
// windows are disabled; the runs under way are kept by window, so that
// EndModal and the close button can end theirs.
#include <unordered_map>
#include <vector>

#include "platform/Application.h"
#include "platform/FrameCosts.h"
#include "platform/Form.h"
#include "platform/Library.h"
#include "platform/Monitors.h"
#include "platform/win32/Win32Controls.h"
#include "platform/win32/Win32Handles.h"

namespace platform {
namespace {

constexpr const char* kFormClassName = kFormWindowClass;

// Form styles as the system knows them.
constexpr DWORD kHiddenStyle = WS_POPUP;
// A fixed single border with a caption and the system menu only: no sizing
// frame, no minimise or maximise box.
constexpr DWORD kDialogStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kOverlayStyle = WS_POPUP;
constexpr DWORD kOverlayExStyle = WS_EX_TOPMOST;

HWND Hwnd(WindowHandle handle) { return reinterpret_cast<HWND>(handle); }

Form* FormOf(HWND hwnd) { return reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)); }

struct ModalRun {
    bool ended = false;
    ModalResult result = ModalResult::Cancel;
};

// The modal showings under way, by dialog window; UI thread only.
std::unordered_map<HWND, ModalRun*>& ModalRuns() {
    static std::unordered_map<HWND, ModalRun*> runs;
    return runs;
}

// The thread's shown and enabled top-level windows but one, disabled for as
// long as this object lives.
class OtherWindowsDisabled {
public:
    explicit OtherWindowsDisabled(HWND kept) : kept_(kept) {
        EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(this));
        for (HWND window : disabled_) EnableWindow(window, FALSE);
    }
    ~OtherWindowsDisabled() {
        for (HWND window : disabled_) EnableWindow(window, TRUE);
    }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

private:
    static BOOL CALLBACK Collect(HWND window, LPARAM self) {
        auto* disabled = reinterpret_cast<OtherWindowsDisabled*>(self);
        if (window != disabled->kept_ && IsWindowVisible(window) && IsWindowEnabled(window))
            disabled->disabled_.push_back(window);
        return TRUE;
    }

    HWND kept_;
    std::vector<HWND> disabled_;
};

// What a dialog paints itself, in its palette: its background, and the
// colours its controls ask it for (the faces and captions of labels, check
// boxes, option buttons and group boxes; the fields of edits and lists).
bool PaintInPalette(const Palette& palette, HWND hwnd, UINT msg, WPARAM wParam, LRESULT& result) {
    const auto dc = reinterpret_cast<HDC>(wParam);
    const auto colours = [&](std::uint32_t ink, std::uint32_t ground) {
        SetTextColor(dc, win32::ColourRefOf(ink));
        SetBkColor(dc, win32::ColourRefOf(ground));
        result = reinterpret_cast<LRESULT>(win32::BrushOf(ground));
        return true;
    };
    switch (msg) {
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(hwnd, &client);
            FillRect(dc, &client, win32::BrushOf(palette.face));
            result = 1;
            return true;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG: return colours(palette.text, palette.face);
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX: return colours(palette.fieldText, palette.field);
        default: return false;
    }
}

LRESULT CALLBACK FormWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    Form* form = FormOf(hwnd);
    if (!form || form->Handle() != reinterpret_cast<WindowHandle>(hwnd))
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    LRESULT routed = 0;
    if (win32::RouteToControl(msg, wParam, lParam, routed)) return routed;
    if (form->Style() == FormStyle::Dialog && PaintInPalette(form->Colours(), hwnd, msg, wParam, routed)) return routed;
    // The close button of a modal dialog cancels it; the window stays.
    if (msg == WM_CLOSE && ModalRuns().contains(hwnd)) {
        form->EndModal(ModalResult::Cancel);
        return 0;
    }
    Message m{msg, static_cast<std::uintptr_t>(wParam), static_cast<std::intptr_t>(lParam), 0};
    form->Dispatch(m);
    return static_cast<LRESULT>(m.result);
}

HINSTANCE ThisModule() { return GetModuleHandleA(nullptr); }

void RegisterFormClass() {
    // Registered once for the process, on the first form.
    static const bool registered = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = FormWindowProc;
        windowClass.hInstance = ThisModule();
        windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        // The program's icon on the caption and the taskbar button; a
        // program without that resource keeps the system's.
        windowClass.hIcon = LoadIconA(ThisModule(), MAKEINTRESOURCEA(kProgramIconResource));
        windowClass.lpszClassName = kFormClassName;
        return RegisterClassExA(&windowClass) != 0;
    }();
    (void)registered;
}

// user32's AdjustWindowRectExForDpi (Windows 10 1607 on), looked up once.
using AdjustWindowRectExForDpiFn = BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT);

AdjustWindowRectExForDpiFn* AdjustForDpi() {
    static const Library user = Library::FromSystemFolder("user32.dll");
    static const auto adjust = user.Procedure<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    return adjust;
}

// The outer size of a window whose client area is `client`: the frame of
// the given styles at `dpi` where the system can say, at its own DPI
// elsewhere (where it has one DPI only).
Size FrameAround(Size client, DWORD style, DWORD exStyle, std::int32_t dpi) {
    RECT frame{0, 0, client.width, client.height};
    const auto adjust = AdjustForDpi();
    if (!adjust || !adjust(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
        frame = {0, 0, client.width, client.height};
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    }
    return {frame.right - frame.left, frame.bottom - frame.top};
}

struct WindowPlacement {
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    ScreenRect bounds{};
};

// A dialog is laid out at `dpi`, the DPI of `monitor`, and centred on its
// work area.
WindowPlacement PlacementFor(const FormSpec& description, const Monitor& monitor) {
    WindowPlacement placement;
    switch (description.style) {
        case FormStyle::Hidden:
        case FormStyle::Sprite: placement.style = kHiddenStyle; break;
        case FormStyle::Overlay:
            placement.style = kOverlayStyle;
            placement.exStyle = kOverlayExStyle;
            // Not owned by any window of the program: the effect windows
            // stay above everything whatever the program's windows do.
            placement.parent = GetDesktopWindow();
            break;
        case FormStyle::Dialog:
            placement.style = kDialogStyle;
            placement.bounds = CentredIn(monitor.workArea,
                                         FrameAround(ScaleToDpi(description.clientSize, monitor.dpi), placement.style,
                                                     placement.exStyle, monitor.dpi));
            break;
    }
    return placement;
}

// The system window of a new form, bound to `form` from its first message.
WindowHandle CreateFor(const FormSpec& description, const Monitor& monitor, Form* form) {
    RegisterFormClass();
    const WindowPlacement placement = PlacementFor(description, monitor);
    const ScreenRect& bounds = placement.bounds;
    return reinterpret_cast<WindowHandle>(CreateWindowExA(
        placement.exStyle, kFormClassName, description.caption.c_str(), placement.style, bounds.left, bounds.top,
        bounds.right - bounds.left, bounds.bottom - bounds.top, placement.parent, nullptr, ThisModule(), form));
}

// The monitor a new form is made on: the pointer's, or the primary while the
// system will not say where the pointer is.
Monitor MonitorForNewForm() {
    const std::optional<Point> pointer = CursorPosition();
    return pointer ? MonitorAt(*pointer) : Monitors().front();
}

}  // namespace

DetachedWindow::~DetachedWindow() {
    if (handle_) DestroyWindow(Hwnd(handle_));
}

Form::Form(const FormSpec& description) : style_(description.style), clientSize_(description.clientSize) {
    if (style_ == FormStyle::Sprite) return;  // no system window: nothing to ask the system
    const Monitor monitor = MonitorForNewForm();
    if (style_ == FormStyle::Dialog) {
        dpi_ = monitor.dpi;
        palette_ = PaletteFor(CurrentTheme());
    }
    handle_ = CreateFor(description, monitor, this);
    if (style_ == FormStyle::Dialog) win32::ShowTitleBarIn(Hwnd(handle_), palette_.kind);
}

// Only effect windows are detached and taken over: they count in pixels.
Form::Form(const FormSpec& description, DetachedWindow window)
    : style_(description.style), clientSize_(description.clientSize) {
    if (style_ == FormStyle::Sprite) return;
    if (!window || !IsWindow(Hwnd(window.Handle()))) {
        const Monitor monitor = MonitorForNewForm();
        if (style_ == FormStyle::Dialog) dpi_ = monitor.dpi;
        handle_ = CreateFor(description, monitor, this);
        return;
    }
    handle_ = window.Release();
    SetWindowLongPtrA(Hwnd(handle_), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // A window created now would be the topmost of all: so is this one.
    SetWindowPos(Hwnd(handle_), description.style == FormStyle::Overlay ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

Form::~Form() {
    if (!handle_) return;
    // The derived parts are gone already: the window's last messages
    // (WM_DESTROY, WM_NCDESTROY) must not reach this object's table.
    SetWindowLongPtrA(Hwnd(handle_), GWLP_USERDATA, 0);
    DestroyWindow(Hwnd(handle_));
}

DetachedWindow Form::Detach() {
    const HWND hwnd = Hwnd(handle_);
    handle_ = 0;
    if (!hwnd) return {};
    ShowWindow(hwnd, SW_HIDE);
    ++CountedFrameCosts().hides;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    return DetachedWindow(reinterpret_cast<WindowHandle>(hwnd));
}

std::string Form::Caption() const {
    const int length = GetWindowTextLengthA(Hwnd(handle_));
    if (length <= 0) return {};
    std::string caption(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(Hwnd(handle_), caption.data(), length + 1);
    caption.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return caption;
}

void Form::SetCaption(const std::string& caption) {
    // As with the styles: a reused effect window has its caption already.
    if (Caption() == caption) return;
    SetWindowTextA(Hwnd(handle_), caption.c_str());
}

// SW_SHOWNORMAL also brings back a window that was minimised.
void Form::Show() { ShowWindow(Hwnd(handle_), SW_SHOWNORMAL); }

void Form::Hide() {
    ShowWindow(Hwnd(handle_), SW_HIDE);
    ++CountedFrameCosts().hides;
}

void Form::ShowWithoutActivating() {
    ShowWindow(Hwnd(handle_), SW_SHOWMINNOACTIVE);
    ++CountedFrameCosts().shows;
}

bool Form::Visible() const { return IsWindowVisible(Hwnd(handle_)) != FALSE; }

void Form::SetClientSize(Size size) {
    clientSize_ = size;
    const HWND hwnd = Hwnd(handle_);
    const auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
    Size outer{};
    if (style_ == FormStyle::Dialog) {
        outer = FrameAround(ScaleToDpi(size, dpi_), style, exStyle, dpi_);
    } else {
        // The effect windows come here at every new frame size: the plain
        // call, which a frameless window needs no DPI for.
        RECT frame{0, 0, size.width, size.height};
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
        outer = {frame.right - frame.left, frame.bottom - frame.top};
    }
    SetWindowPos(hwnd, nullptr, 0, 0, outer.width, outer.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

ScreenRect Form::DrawnBounds() const {
    RECT rect{};
    GetWindowRect(Hwnd(handle_), &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

Size Form::DrawnClientSize() const {
    RECT rect{};
    GetClientRect(Hwnd(handle_), &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void Form::TakeTheme() {
    palette_ = PaletteFor(CurrentTheme());
    const HWND hwnd = Hwnd(handle_);
    win32::ShowTitleBarIn(hwnd, palette_.kind);
    win32::ColourControls(hwnd, palette_);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void Form::TakeDpi(const Message& m) {
    const std::int32_t dpi = LowWord(m.wParam);
    if (style_ != FormStyle::Dialog || dpi <= 0) return;
    dpi_ = dpi;
    const HWND hwnd = Hwnd(handle_);
    // The suggested place; the size from the layout, which the system's
    // suggestion only approximates.
    ScreenRect place = DrawnBounds();
    if (const auto* suggested = reinterpret_cast<const ScreenRect*>(m.lParam)) place = *suggested;
    const Size outer = FrameAround(ScaleToDpi(clientSize_, dpi), static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)),
                                   static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)), dpi);
    SetWindowPos(hwnd, nullptr, place.left, place.top, outer.width, outer.height, SWP_NOZORDER | SWP_NOACTIVATE);
    // A system that draws the frame at a DPI of its own (one DPI for all
    // monitors) gives the client area what its frame leaves: make up the
    // difference once.
    const Size wanted = ScaleToDpi(clientSize_, dpi), drawn = DrawnClientSize();
    if (drawn != wanted)
        SetWindowPos(hwnd, nullptr, 0, 0, outer.width + wanted.width - drawn.width,
                     outer.height + wanted.height - drawn.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    win32::PlaceControls(hwnd, dpi);
    InvalidateRect(hwnd, nullptr, TRUE);
}

std::uint32_t Form::ExtendedStyle() const {
    return static_cast<std::uint32_t>(GetWindowLongA(Hwnd(handle_), GWL_EXSTYLE));
}

void Form::SetExtendedStyle(std::uint32_t style) {
    // Reading is cheap, a change is a round trip to the window manager: an
    // effect window sets the same styles on every drawing and every reuse.
    if (ExtendedStyle() == style) return;
    SetWindowLongA(Hwnd(handle_), GWL_EXSTYLE, static_cast<LONG>(style));
}

ModalResult Form::ShowModal() {
    const HWND dialog = Hwnd(handle_);
    ModalRun run;
    ModalRuns()[dialog] = &run;
    {
        const OtherWindowsDisabled others(dialog);
        Show();
        SetForegroundWindow(dialog);
        MSG message;
        while (!run.ended) {
            const BOOL got = GetMessageA(&message, nullptr, 0, 0);
            if (got <= 0) {
                // The program is ending: the loop outside must see WM_QUIT too.
                if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            if (win32::HandleDialogKey(message)) continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // The others are enabled before the dialog goes, so that the system
        // hands the activation back to one of them.
    }
    Hide();
    ModalRuns().erase(dialog);
    return run.result;
}

void Form::EndModal(ModalResult result) {
    const auto found = ModalRuns().find(Hwnd(handle_));
    if (found == ModalRuns().end()) {
        Hide();
        return;
    }
    found->second->ended = true;
    found->second->result = result;
    // Wakes the loop when the call did not come from a message it dispatched.
    PostMessageA(Hwnd(handle_), WM_NULL, 0, 0);
}

void Form::DefaultHandler(Message& m) {
    m.result = static_cast<std::intptr_t>(DefWindowProcA(Hwnd(handle_), m.msg, static_cast<WPARAM>(m.wParam),
                                                         static_cast<LPARAM>(m.lParam)));
}

}  // namespace platform
