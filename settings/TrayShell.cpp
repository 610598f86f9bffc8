// The settings window's share of the shell: the tray icon that switches the
// effects, its popup menu (the categories, then the fixed items), the two
// hotkeys, showing and hiding the window through the tray, and the end of
// the program (Exit, the end of the Windows session).
#include <algorithm>

#include "app/AboutForm.h"
#include "app/Global.h"
#include "app/Messages.h"
#include "platform/Application.h"
#include "settings/MainForm.h"
#include "settings/TrayImages.h"
#include "storage/IniFile.h"

namespace settings {
namespace {

constexpr const char* kCategoryItemPrefix = "Cur_";

constexpr int HOTKEY_TOGGLE_EFFECTS = 1376;
constexpr int HOTKEY_SHOW_SETTINGS = 1377;
constexpr std::uint32_t kVirtualKeyZ = 0x5A;

// The fixed items, top to bottom; the Enable item is the third, the Disable
// item the fourth.
const platform::MenuItem kFixedItems[] = {
    {"-", ""},
    {"Setting...\t Alt + Z", "Setting"},
    {"Enable Nuxo Cursor\t Ctrl + Alt", "Enable"},
    {"Disable Nuxo Cursor\t Ctrl + Alt", "Disable"},
    {"-", ""},
    {"About...", "About"},
    {"-", ""},
    {"Exit", "Exit"},
};
constexpr int kEnableItem = 2;
constexpr int kDisableItem = 3;

}  // namespace

void TMainF::BuildTrayMenu() {
    TrayMenu = std::make_unique<platform::PopupMenu>();
    TrayMenu->OnPopup = [this] { TrayMenuPopup(); };
    TrayMenu->OnItemClick = [this](int index) { MenuItemClick(index); };
    for (int i = 0; i < ListView_Category.Count(); ++i) {
        const std::string caption = ListView_Category.ItemCaption(i);
        TrayMenu->items.push_back({caption, kCategoryItemPrefix + caption});
    }
    for (std::size_t i = 0; i < std::size(kFixedItems); ++i) {
        FixedMenuItems[i] = static_cast<int>(TrayMenu->items.size());
        TrayMenu->items.push_back(kFixedItems[i]);
    }
    TrayIcon.popupMenu = TrayMenu.get();
    TrayIcon.OnClick = [this] { TrayIconClick(); };
}

// ---------------------------------------------------------------- effects on and off

void TMainF::SetEffectsShown(bool on) {
    TrayIcon.SetIconIndex(on ? kIconEffectsOn : kIconEffectsOff);
    TrayIcon.SetHint(on ? kHintEnabled : kHintDisabled);
}

void TMainF::EnableEffects() {
    app::EnableCursor();
    SetEffectsShown(true);
}

void TMainF::DisableEffects() {
    app::DisableCursor();
    SetEffectsShown(false);
}

void TMainF::TrayIconClick() {
    if (app::g_b_CursorEnabled)
        DisableEffects();
    else
        EnableEffects();
}

// ---------------------------------------------------------------- hotkeys

bool TMainF::RegisterHotkeys() {
    // Both are tried: a combination another program holds costs only itself.
    const bool toggle = platform::RegisterHotKey(Handle(), HOTKEY_TOGGLE_EFFECTS,
                                                 platform::hotkey::kControl | platform::hotkey::kAlt, 0);
    const bool show = platform::RegisterHotKey(Handle(), HOTKEY_SHOW_SETTINGS, platform::hotkey::kAlt, kVirtualKeyZ);
    return toggle && show;
}

void TMainF::UnregisterHotkeys() {
    platform::UnregisterHotKey(Handle(), HOTKEY_TOGGLE_EFFECTS);
    platform::UnregisterHotKey(Handle(), HOTKEY_SHOW_SETTINGS);
}

void TMainF::WMHotKey(platform::Message& m) {
    switch (static_cast<int>(m.wParam)) {
        case HOTKEY_TOGGLE_EFFECTS: TrayIconClick(); break;
        case HOTKEY_SHOW_SETTINGS: TrayIcon.Restore(); break;
        default: break;
    }
}

// ---------------------------------------------------------------- the menu

void TMainF::MenuItemClick(int index) {
    if (!TrayMenu || index < 0 || index >= static_cast<int>(TrayMenu->items.size())) return;
    const platform::MenuItem item = TrayMenu->items[static_cast<std::size_t>(index)];
    if (item.name.find(kCategoryItemPrefix) != std::string::npos) {
        const Item category = FindCategory(item.caption);
        if (category == platform::kNoItem) return;
        ListView_Category.Select(category);
        ShowCategory(ListView_Category.Selected());
        ApplyReportingErrors();
        return;
    }
    if (item.name == "About") {
        if (app::AboutF) app::AboutF->Execute();
    } else if (item.name == "Enable") {
        EnableEffects();
    } else if (item.name == "Disable") {
        DisableEffects();
    } else if (item.name == "Exit") {
        ExitRequested = true;
        CloseWindow();
    } else if (item.name == "Setting") {
        TrayIcon.Restore();
    }
}

void TMainF::TrayMenuPopup() {
    auto& items = TrayMenu->items;
    if (MarkedCategoryItem >= 0 && MarkedCategoryItem < static_cast<int>(items.size())) {
        items[static_cast<std::size_t>(MarkedCategoryItem)].checked = false;
        items[static_cast<std::size_t>(MarkedCategoryItem)].isDefault = false;
    }
    MarkedCategoryItem = -1;
    // Category items come first, so a category named like a fixed item is
    // still the one marked.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].caption == ActiveCategoryName) {
            items[i].checked = true;
            items[i].isDefault = true;
            MarkedCategoryItem = static_cast<int>(i);
            break;
        }
    }
    items[static_cast<std::size_t>(FixedMenuItems[kEnableItem])].enabled = !app::g_b_CursorEnabled;
    items[static_cast<std::size_t>(FixedMenuItems[kDisableItem])].enabled = app::g_b_CursorEnabled;
}

// ---------------------------------------------------------------- showing and hiding

void TMainF::TrayIconMinimize() {
    // The next showing reloads the category, dropping what was not applied.
    ShownCategoryItem = platform::kNoItem;
    Hide();
}

void TMainF::TrayIconRestore() {
    Show();
    platform::BringToFront(Handle());
    ShowCategory(ListView_Category.Selected());
}

void TMainF::CheckBox_TrayMouseUp(platform::MouseButton) { TrayIcon.SetVisible(CheckBox_Tray.Checked()); }

// ---------------------------------------------------------------- the end of the program

bool TMainF::FormCloseQuery() {
    TrayIcon.Minimize();
    return ExitRequested;
}

void TMainF::CloseWindow() {
    platform::Message close{platform::msg::kClose};
    Dispatch(close);
}

void TMainF::WMQueryEndSession(platform::Message& m) {
    SessionEnding_ = true;
    try {
        SaveStartupOptions();
    } catch (const storage::IniWriteError&) {
        // The session must be able to end: a box would hold it up. The
        // options keep what the file held.
    }
    m.result = 1;
    ExitRequested = true;
    CloseWindow();
}

}  // namespace settings
