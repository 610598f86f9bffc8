// The shell's pieces on Win32. The tray icon owns a hidden top-level window
// of its own that receives the icon's mouse messages, the shell's
// "TaskbarCreated" broadcast (a restarted shell has forgotten every icon, so
// a shown one is added again) and the end of the session (the icon goes with
// it); it also watches the main window's minimise and restore commands
// through a subclass. Its images become icons (owned here, destroyed with the
// tray icon or on the next SetImages), from the program's icon resources
// where it has them, at the small-icon size of the primary monitor's DPI:
// taken again when a display or DPI change reaches the window and when the
// taskbar is re-created. A popup menu is built on each popup
// and destroyed when it closes. Hotkeys, web addresses and bringing a window
// to the front are one system call each.
#include <cstring>
#include <memory>

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Library.h"
#include "platform/Monitors.h"
#include "platform/Tray.h"
#include "platform/win32/Win32Controls.h"
#include "platform/win32/Win32Dib.h"
#include "platform/win32/Win32Handles.h"

#include <commctrl.h>
#include <shellapi.h>

namespace platform {
namespace {

constexpr const char* kTrayWindowClass = "NuxoTrayWindow";
constexpr const char* kTaskbarCreated = "TaskbarCreated";
constexpr UINT kTrayCallbackMessage = WM_APP + 0x101;
constexpr UINT kTrayIconId = 1;
constexpr UINT_PTR kSystemCommandWatch = 1;  // the main window's subclass id
// The low four bits of a WM_SYSCOMMAND's wParam belong to the system.
constexpr WPARAM kSystemCommandMask = 0xFFF0;
// Menu item ids: the item's index plus this, as 0 means "nothing chosen".
constexpr UINT kFirstMenuId = 1;
constexpr const char* kSeparatorCaption = "-";
constexpr const char* kOpenVerb = "open";

static_assert(hotkey::kAlt == MOD_ALT && hotkey::kControl == MOD_CONTROL && hotkey::kShift == MOD_SHIFT &&
              hotkey::kWin == MOD_WIN);

HWND Hwnd(WindowHandle handle) { return reinterpret_cast<HWND>(handle); }

HINSTANCE ThisModule() { return GetModuleHandleA(nullptr); }

struct DestroyIconHandle {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct DestroyMenuHandle {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};

using Icon = win32::UniqueHandle<HICON, DestroyIconHandle>;

class PopupMenuHandle : public win32::UniqueHandle<HMENU, DestroyMenuHandle> {
public:
    PopupMenuHandle() : UniqueHandle(CreatePopupMenu()) {}
};

// An icon with the image's own alpha; the system copies both bitmaps.
HICON IconFromImage(const ArgbImage& image) {
    if (image.width == 0 || image.height == 0) return nullptr;
    const LONG width = static_cast<LONG>(image.width), height = static_cast<LONG>(image.height);
    const BITMAPINFO info = win32::TopDownDib32(width, height);  // as the image keeps its rows
    void* bits = nullptr;
    const win32::ScreenDc screen;
    const win32::GdiObject<HBITMAP> colour(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!colour) return nullptr;
    std::memcpy(bits, image.pixels.data(), image.pixels.size() * sizeof(image.pixels[0]));
    // With an alpha channel in the colour bitmap the mask only has to exist.
    const win32::GdiObject<HBITMAP> mask(CreateBitmap(width, height, 1, 1, nullptr));
    ICONINFO icon{};
    icon.fIcon = TRUE;
    icon.hbmMask = mask.get();
    icon.hbmColor = colour.get();
    return CreateIconIndirect(&icon);
}

// The side of the small icons the shell draws in the notification area,
// which sits on the primary monitor: at that monitor's DPI through user32's
// GetSystemMetricsForDpi (Windows 10 1607 on), looked up once; elsewhere the
// size at the DPI the system started with.
int SmallIconSide() {
    using GetSystemMetricsForDpiFn = int WINAPI(int, UINT);
    static const Library user = Library::FromSystemFolder("user32.dll");
    static const auto forDpi = user.Procedure<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
    const int side = forDpi ? forDpi(SM_CXSMICON, static_cast<UINT>(Monitors().front().dpi)) : 0;
    return side > 0 ? side : GetSystemMetrics(SM_CXSMICON);
}

// The program's icon resource `id` at `side` pixels; null when the program
// has none.
HICON IconFromResource(int id, int side) {
    return static_cast<HICON>(
        LoadImageA(ThisModule(), MAKEINTRESOURCEA(id), IMAGE_ICON, side, side, LR_DEFAULTCOLOR));
}

bool IsDisplayOrScaleChange(UINT msg) {
    return msg == WM_DPICHANGED || msg == WM_DISPLAYCHANGE || msg == WM_SETTINGCHANGE;
}

}  // namespace

// ---------------------------------------------------------------- popup menu

PopupMenu::PopupMenu() = default;
PopupMenu::~PopupMenu() = default;

void PopupMenu::Popup(Form& owner, Point pos) {
    if (OnPopup) OnPopup();
    // A dark menu while apps use the dark theme, where the system offers it.
    win32::LetMenusFollowTheAppTheme();
    const PopupMenuHandle menu;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        if (item.caption == kSeparatorCaption) {
            AppendMenuA(menu.get(), MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT flags = MF_STRING;
        if (item.checked) flags |= MF_CHECKED;
        if (!item.enabled) flags |= MF_GRAYED;
        AppendMenuA(menu.get(), flags, kFirstMenuId + i, item.caption.c_str());
        if (item.isDefault) SetMenuDefaultItem(menu.get(), static_cast<UINT>(i), TRUE);
    }
    const HWND window = Hwnd(owner.Handle());
    // Without the owner in front the menu would not close when the user
    // clicks elsewhere; the posted message lets the system finish with it.
    SetForegroundWindow(window);
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, pos.x, pos.y, 0, window, nullptr));
    PostMessageA(window, WM_NULL, 0, 0);
    if (chosen >= kFirstMenuId && OnItemClick) OnItemClick(static_cast<int>(chosen - kFirstMenuId));
}

// ---------------------------------------------------------------- tray icon

struct TrayIcon::Native {
    explicit Native(TrayIcon& tray);
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    NOTIFYICONDATAA Data(const TrayIcon& tray) const;
    // Makes the icons anew at the current small-icon side; false when they
    // are at that side already, and nothing changed.
    bool TakeIcons(const std::vector<ArgbImage>& images, bool evenAtTheSameSide = false);
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK WatchMainWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                            DWORD_PTR tray);

    HWND window = nullptr;
    HWND mainWindow = nullptr;
    UINT taskbarCreated = 0;
    std::vector<int> iconResources;
    int iconSide = 0;
    std::vector<std::unique_ptr<Icon>> icons;
};

TrayIcon::Native::Native(TrayIcon& tray) : mainWindow(Hwnd(tray.mainWindow_.Handle())) {
    static const bool registered = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = ThisModule();
        windowClass.lpszClassName = kTrayWindowClass;
        return RegisterClassExA(&windowClass) != 0;
    }();
    (void)registered;
    taskbarCreated = RegisterWindowMessageA(kTaskbarCreated);
    // Top-level, not message-only: broadcasts only reach top-level windows.
    window = CreateWindowExA(0, kTrayWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, ThisModule(), &tray);
    SetWindowSubclass(mainWindow, WatchMainWindow, kSystemCommandWatch, reinterpret_cast<DWORD_PTR>(&tray));
}

TrayIcon::Native::~Native() {
    RemoveWindowSubclass(mainWindow, WatchMainWindow, kSystemCommandWatch);
    if (window) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

NOTIFYICONDATAA TrayIcon::Native::Data(const TrayIcon& tray) const {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = kTrayIconId;
    data.uFlags = NIF_MESSAGE | NIF_TIP;
    data.uCallbackMessage = kTrayCallbackMessage;
    const int index = tray.iconIndex_;
    if (index >= 0 && static_cast<std::size_t>(index) < icons.size() && icons[static_cast<std::size_t>(index)]->get()) {
        data.uFlags |= NIF_ICON;
        data.hIcon = icons[static_cast<std::size_t>(index)]->get();
    }
    std::strncpy(data.szTip, tray.hint_.c_str(), sizeof(data.szTip) - 1);
    return data;
}

bool TrayIcon::Native::TakeIcons(const std::vector<ArgbImage>& images, bool evenAtTheSameSide) {
    const int side = SmallIconSide();
    if (side == iconSide && !evenAtTheSameSide) return false;
    std::vector<std::unique_ptr<Icon>> made;
    for (std::size_t i = 0; i < images.size(); ++i) {
        HICON icon = i < iconResources.size() ? IconFromResource(iconResources[i], side) : nullptr;
        if (!icon) icon = IconFromImage(images[i]);
        made.push_back(std::make_unique<Icon>(icon));
    }
    // The shell shows the old icon until the new one is handed over.
    icons.swap(made);
    iconSide = side;
    return true;
}

LRESULT CALLBACK TrayIcon::Native::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* tray = reinterpret_cast<TrayIcon*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!tray || !tray->native_ || tray->native_->window != hwnd) return DefWindowProcA(hwnd, msg, wParam, lParam);
    if (msg == kTrayCallbackMessage) {
        switch (LOWORD(lParam)) {
            case WM_LBUTTONUP: tray->LeftButtonUp(); break;
            case WM_RBUTTONUP: tray->RightButtonUp(); break;
            default: break;
        }
        return 0;
    }
    if (msg == tray->native_->taskbarCreated) {
        // The new taskbar may draw at another scale than the old one did.
        tray->native_->TakeIcons(tray->images_);
        tray->TaskbarCreated();
        return 0;
    }
    if (IsDisplayOrScaleChange(msg) && tray->native_->TakeIcons(tray->images_)) tray->Refresh();
    if (msg == WM_ENDSESSION && wParam) {
        NOTIFYICONDATAA data = tray->native_->Data(*tray);
        Shell_NotifyIconA(NIM_DELETE, &data);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK TrayIcon::Native::WatchMainWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                   DWORD_PTR self) {
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, WatchMainWindow, kSystemCommandWatch);
    auto* tray = reinterpret_cast<TrayIcon*>(self);
    if (msg == WM_SYSCOMMAND && tray->visible_) {
        switch (wParam & kSystemCommandMask) {
            case SC_MINIMIZE: tray->Minimize(); return 0;
            case SC_RESTORE: tray->Restore(); return 0;
            default: break;
        }
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

TrayIcon::TrayIcon(Form& mainWindow) : mainWindow_(mainWindow) { native_ = std::make_unique<Native>(*this); }

TrayIcon::~TrayIcon() { SetVisible(false); }

void TrayIcon::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    if (visible) {
        if (AddToShell() && OnAdded) OnAdded();
        return;
    }
    NOTIFYICONDATAA data = native_->Data(*this);
    Shell_NotifyIconA(NIM_DELETE, &data);
}

bool TrayIcon::AddToShell() {
    // Fails while there is no taskbar yet; its creation brings us back.
    NOTIFYICONDATAA data = native_->Data(*this);
    return Shell_NotifyIconA(NIM_ADD, &data) != FALSE;
}

void TrayIcon::SetImages(std::vector<ArgbImage> images, std::vector<int> iconResources) {
    images_ = std::move(images);
    native_->iconResources = std::move(iconResources);
    native_->TakeIcons(images_, true);
    Refresh();
}

int TrayIcon::IconSide() const {
    const auto index = static_cast<std::size_t>(iconIndex_);
    if (iconIndex_ < 0 || index >= native_->icons.size() || !native_->icons[index]->get()) return 0;
    ICONINFO info{};
    if (!GetIconInfo(native_->icons[index]->get(), &info)) return 0;
    const win32::GdiObject<HBITMAP> colour(info.hbmColor), mask(info.hbmMask);
    BITMAP bitmap{};
    return GetObjectA(info.hbmMask, sizeof bitmap, &bitmap) ? bitmap.bmWidth : 0;
}

void TrayIcon::Refresh() {
    if (!visible_) return;
    NOTIFYICONDATAA data = native_->Data(*this);
    Shell_NotifyIconA(NIM_MODIFY, &data);
}

bool TrayIcon::ShowBalloon(const std::string& title, const std::string& text) {
    if (!visible_) return false;
    NOTIFYICONDATAA data = native_->Data(*this);
    data.uFlags |= NIF_INFO;
    data.dwInfoFlags = NIIF_WARNING;
    // The shell holds what fits its buffers; longer texts are cut there.
    std::strncpy(data.szInfoTitle, title.c_str(), sizeof(data.szInfoTitle) - 1);
    std::strncpy(data.szInfo, text.c_str(), sizeof(data.szInfo) - 1);
    return Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}





// ---------------------------------------------------------------- hotkeys and the rest

bool RegisterHotKey(WindowHandle window, int id, std::uint32_t modifiers, std::uint32_t virtualKey) {
    return ::RegisterHotKey(Hwnd(window), id, modifiers, virtualKey) != FALSE;
}

void UnregisterHotKey(WindowHandle window, int id) { ::UnregisterHotKey(Hwnd(window), id); }

void OpenWebAddress(WindowHandle owner, const std::string& address) {
    ShellExecuteA(Hwnd(owner), kOpenVerb, address.c_str(), "", nullptr, SW_SHOWNORMAL);
}

void BringToFront(WindowHandle window) { SetForegroundWindow(Hwnd(window)); }

}  // namespace platform
