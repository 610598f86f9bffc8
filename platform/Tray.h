// The shell's pieces the settings window uses: the notification-area icon with
// its popup menu, system-wide hotkeys, and opening a web address.
//
// The tray icon behaves as the framework's tray component does: a left-button
// release over the icon raises OnClick; a right-button release opens the popup
// menu at the pointer (its OnPopup runs first). Minimize hides the main
// window and raises OnMinimize; Restore shows it in front and raises
// OnRestore.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engines/ArgbImage.h"
#include "platform/HotkeyModifiers.h"
#include "platform/Types.h"

namespace platform {

class Form;

// One item of a popup menu. A caption of "-" makes a separator. The text
// after a tab is drawn right-aligned in the shortcut column.
struct MenuItem {
    std::string caption;
    std::int32_t command = 0;  // what the program tells its items apart by
    bool checked = false;
    bool isDefault = false;  // drawn bold
    bool enabled = true;
};

class PopupMenu {
public:
    PopupMenu();
    ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    std::vector<MenuItem> items;

    std::function<void()> OnPopup;
    std::function<void(int index)> OnItemClick;

    // Runs OnPopup, shows the menu at `pos` on behalf of `owner` and, when an
    // item is chosen, raises OnItemClick. Returns once the menu has closed.
    void Popup(Form& owner, Point pos);
};

class TrayIcon {
public:
    explicit TrayIcon(Form& mainWindow);
    ~TrayIcon();  // removes the icon
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);  // the same value again changes nothing

    // The images to choose from, each 16 x 16. `iconResources`, where given,
    // names for each image an icon resource of the program with the same
    // picture at several sizes: the Windows backend shows that at the
    // system's small-icon size (more than 16 pixels at a higher DPI) and
    // the drawn image only where the program carries no such resource.
    void SetImages(std::vector<ArgbImage> images, std::vector<int> iconResources = {});
    int IconIndex() const { return iconIndex_; }
    // The side in pixels of the icon the shell is given for IconIndex(), 0
    // when there is none. With an icon resource on Windows it is the
    // small-icon side at the primary monitor's scale (16 at 100 %, 20 at
    // 125 %, 40 at 250 %), taken again after a display or DPI change and
    // when the taskbar is re-created; a drawn image gives its own side.
    int IconSide() const;
    void SetIconIndex(int index);

    const std::string& Hint() const { return hint_; }
    // A text of 64 characters or more is ignored, as the shell cannot hold it.
    void SetHint(const std::string& hint);

    PopupMenu* popupMenu = nullptr;
    // The shell took the icon: when it was made visible, and again when a
    // re-created taskbar took it back. Not while there is no taskbar (a
    // start before the shell's), so what needs the icon (a balloon) waits
    // for this.
    std::function<void()> OnAdded;
    std::function<void()> OnClick;
    std::function<void()> OnMinimize;
    std::function<void()> OnRestore;

    void Minimize();
    void Restore();

    // A short notice in a balloon from the icon, shown by the shell for a few
    // seconds. False (and nothing shown) while the icon is not visible.
    bool ShowBalloon(const std::string& title, const std::string& text);

    // From the shell: a button released over the icon.
    void LeftButtonUp();
    void RightButtonUp();
    // From the shell: the taskbar was created, or created again after the
    // shell restarted, and knows no icon; a visible one is added again.
    void TaskbarCreated();

    struct Native;

private:
    void Refresh();
    // Hands the icon to the shell (the backend's); true when it took it.
    bool AddToShell();

    Form& mainWindow_;
    bool visible_ = false;
    int iconIndex_ = 0;
    std::string hint_;
    std::vector<ArgbImage> images_;
    std::unique_ptr<Native> native_;
};

// A system-wide hotkey delivered to `window` as WM_HOTKEY with wParam = id;
// `modifiers` are the bits of platform/HotkeyModifiers.h.
// False when another program holds the combination.
bool RegisterHotKey(WindowHandle window, int id, std::uint32_t modifiers, std::uint32_t virtualKey);
void UnregisterHotKey(WindowHandle window, int id);

// Opens a web address with the user's browser; failures are not reported.
void OpenWebAddress(WindowHandle owner, const std::string& address);

// Brings a shown window to the front.
void BringToFront(WindowHandle window);

}  // namespace platform
