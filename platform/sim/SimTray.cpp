// The shell on the simulated desktop: the tray icon, popup menus and hotkeys
// are recorded in sim::Desktop, and tests drive them from there (release a
// button over the icon, choose a menu item, press a hotkey). A modal showing
// runs the desktop's modal loop, which takes the tests' scripted steps.
#include <algorithm>
#include <map>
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
    D().tray.shown = visible;
    ++(visible ? D().tray.adds : D().tray.deletes);
    Refresh();
}

// The simulated shell shows the drawn images; it has no resources.
void TrayIcon::SetImages(std::vector<ArgbImage> images, std::vector<int>) {
    images_ = std::move(images);
    Refresh();
}



void TrayIcon::Refresh() {
    if (!visible_) return;
    D().tray.iconIndex = iconIndex_;
    D().tray.hint = hint_;
}

bool TrayIcon::ShowBalloon(const std::string& title, const std::string& text) {
    if (!visible_) return false;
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

// ---------------------------------------------------------------- modal dialogs

namespace {

struct ModalRun {
    bool ended = false;
    ModalResult result = ModalResult::Cancel;
};

// The modal showings under way, by dialog window.
std::map<WindowHandle, ModalRun*>& ModalRuns() {
    static std::map<WindowHandle, ModalRun*> runs;
    return runs;
}

// The program's shown and enabled windows but one, disabled for as long as
// this object lives, as the system's modal loop does it.
class OtherWindowsDisabled {
public:
    explicit OtherWindowsDisabled(WindowHandle kept) {
        for (const auto& [handle, w] : D().windows())
            if (handle != kept && w.form && w.visible && w.enabled) disabled_.push_back(handle);
        for (WindowHandle handle : disabled_) D().Find(handle)->enabled = false;
    }
    ~OtherWindowsDisabled() {
        for (WindowHandle handle : disabled_)
            if (sim::WindowRecord* w = D().Find(handle)) w->enabled = true;
    }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

private:
    std::vector<WindowHandle> disabled_;
};

}  // namespace

ModalResult Form::ShowModal() {
    const WindowHandle dialog = Handle();
    ModalRun run;
    ModalRuns()[dialog] = &run;
    D().modalStack.push_back(dialog);
    {
        const OtherWindowsDisabled others(dialog);
        Show();
        // Ends without `ended` when the program quits (cancel, as on the
        // system) or when no scripted input is left: then the user closes
        // the dialog (cancel), since nothing else ever could.
        D().RunModalLoop([&run] { return run.ended; });
    }
    Hide();
    auto& stack = D().modalStack;
    stack.erase(std::remove(stack.begin(), stack.end(), dialog), stack.end());
    ModalRuns().erase(dialog);
    return run.result;
}

void Form::EndModal(ModalResult result) {
    const auto found = ModalRuns().find(Handle());
    if (found == ModalRuns().end()) {
        Hide();
        return;
    }
    found->second->ended = true;
    found->second->result = result;
}

}  // namespace platform

namespace sim {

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
