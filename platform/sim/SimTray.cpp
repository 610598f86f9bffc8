// The shell on the simulated desktop: the tray icon, popup menus and hotkeys
// are recorded in sim::Desktop, and tests drive them from there (release a
// button over the icon, choose a menu item, press a hotkey).
#include <algorithm>
#include <vector>

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Tray.h"
#include "platform/sim/SimDesktop.h"

namespace platform {
namespace {
sim::Desktop& D() { return sim::Desktop::Get(); }
}  // namespace

// ---------------------------------------------------------------- popup menu

PopupMenu::PopupMenu() = default;

PopupMenu::~PopupMenu() {
    if (D().openMenu == this) D().openMenu = nullptr;
}

void PopupMenu::Popup(Form&, Point pos) {
    if (OnPopup) OnPopup();
    D().openMenu = this;
    D().openMenuAt = pos;
}

// ---------------------------------------------------------------- tray icon

struct TrayIcon::Native {};

TrayIcon::TrayIcon(Form& mainWindow) : mainWindow_(mainWindow), native_(std::make_unique<Native>()) {
    D().trayIcon = this;
}

TrayIcon::~TrayIcon() {
    SetVisible(false);
    if (D().trayIcon == this) D().trayIcon = nullptr;
}

void TrayIcon::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    if (visible) {
        if (AddToShell() && OnAdded) OnAdded();
        return;
    }
    D().tray.shown = false;
    ++D().tray.deletes;
}

bool TrayIcon::AddToShell() {
    if (!D().tray.taskbarPresent) return false;
    D().tray.shown = true;
    ++D().tray.adds;
    Refresh();
    return true;
}

// The simulated shell shows the drawn images; it has no resources.
void TrayIcon::SetImages(std::vector<ArgbImage> images, std::vector<int>) {
    images_ = std::move(images);
    Refresh();
}

int TrayIcon::IconSide() const {
    const auto index = static_cast<std::size_t>(iconIndex_);
    return iconIndex_ >= 0 && index < images_.size() ? static_cast<int>(images_[index].width) : 0;
}

void TrayIcon::Refresh() {
    if (!visible_) return;
    D().tray.iconIndex = iconIndex_;
    D().tray.hint = hint_;
}

bool TrayIcon::ShowBalloon(const std::string& title, const std::string& text) {
    if (!visible_ || !D().tray.shown) return false;
    D().tray.balloons.push_back({title, text});
    return true;
}


// ---------------------------------------------------------------- hotkeys and the rest

bool RegisterHotKey(WindowHandle window, int id, std::uint32_t modifiers, std::uint32_t virtualKey) {
    const auto combination = std::make_pair(modifiers, virtualKey);
    const auto& held = D().hotkeysHeldElsewhere;
    if (std::find(held.begin(), held.end(), combination) != held.end()) return false;
    for (const auto& [key, value] : D().hotkeys)
        if (value == combination) return false;
    D().hotkeys[{window, id}] = combination;
    return true;
}

void UnregisterHotKey(WindowHandle window, int id) { D().hotkeys.erase({window, id}); }

void OpenWebAddress(WindowHandle, const std::string& address) { D().openedAddresses.push_back(address); }

void BringToFront(WindowHandle window) {
    D().foreground = window;
    if (sim::WindowRecord* w = D().Find(window)) D().BringToTop(*w);
}

}  // namespace platform

namespace sim {

void Desktop::CreateTaskbar() {
    // A new taskbar knows no icon: the ones it showed are gone with the old.
    tray.taskbarPresent = true;
    tray.shown = false;
    if (trayIcon) trayIcon->TaskbarCreated();
}

void Desktop::ChooseMenuItem(int index) {
    platform::PopupMenu* menu = openMenu;
    openMenu = nullptr;
    if (!menu || index < 0 || index >= static_cast<int>(menu->items.size())) return;
    const platform::MenuItem& item = menu->items[static_cast<std::size_t>(index)];
    // A greyed item or a separator cannot be chosen.
    if (!item.enabled || item.caption == "-") return;
    if (menu->OnItemClick) menu->OnItemClick(index);
}

bool Desktop::PressHotKey(std::uint32_t modifiers, std::uint32_t key) {
    for (const auto& [target, combination] : hotkeys) {
        if (combination == std::make_pair(modifiers, key))
            return Post(target.first, platform::msg::kHotKey, static_cast<std::uintptr_t>(target.second), 0);
    }
    return false;
}

}  // namespace sim
