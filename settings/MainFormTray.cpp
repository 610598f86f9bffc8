// The settings window's share of the shell: the tray icon that switches the
// effects, its popup menu (the categories, then the fixed items), the two
// hotkeys, showing and hiding the window through the tray, and the end of
// the program (Exit, the end of the Windows session).
#include <algorithm>

#include "app/AboutForm.h"
#include "app/Global.h"
#include "app/ErrorReport.h"
#include "app/Messages.h"
#include "platform/Application.h"
#include "settings/MainForm.h"
#include "settings/TrayImages.h"
#include "storage/IniFile.h"

namespace settings {
namespace {

constexpr int HOTKEY_TOGGLE_EFFECTS = 1376;
constexpr int HOTKEY_SHOW_SETTINGS = 1377;

struct FixedItem {
    const char* caption;
    MenuCommand command;
};

platform::MenuItem MenuItemOf(const std::string& caption, MenuCommand command) {
    return {caption, static_cast<std::int32_t>(command)};
}

// The items beyond the fixed ones, each placed just before the fixed item at
// `before`.
struct AddedItem {
    FixedItem item;
    int before;
};

constexpr const FixedItem& ItemOf(const FixedItem& item) { return item; }
constexpr const FixedItem& ItemOf(const AddedItem& added) { return added.item; }

// The position in `table` of the item that carries `command`, so that the
// code names an item by what it does; a command missing from the table
// fails to compile.
template <typename Entry, std::size_t N>
constexpr int PositionOf(const Entry (&table)[N], MenuCommand command) {
    for (std::size_t i = 0; i < N; ++i)
        if (ItemOf(table[i]).command == command) return static_cast<int>(i);
    throw "no such menu item";
}

// The fixed items, top to bottom. The hotkeys' shortcut column is added to
// their captions as the hotkeys are set (ShowHotkeysInMenu).
constexpr FixedItem kFixedItems[] = {
    {"-", MenuCommand::None},
    {"Setting...", MenuCommand::ShowSettings},
    {"Enable Nuxo Cursor", MenuCommand::Enable},
    {"Disable Nuxo Cursor", MenuCommand::Disable},
    {"-", MenuCommand::None},
    {"About...", MenuCommand::About},
    {"-", MenuCommand::None},
    {"Exit", MenuCommand::Exit},
};
static_assert(std::size(kFixedItems) == kFixedMenuItemCount);
constexpr int kSettingItem = PositionOf(kFixedItems, MenuCommand::ShowSettings);
constexpr int kEnableItem = PositionOf(kFixedItems, MenuCommand::Enable);
constexpr int kDisableItem = PositionOf(kFixedItems, MenuCommand::Disable);

// In this order: Options after Setting, then after Disable the clearing of
// the effects and, set apart, the exclusion of the program in front.
constexpr AddedItem kAddedItems[] = {
    {{"Options...", MenuCommand::Options}, kEnableItem},
    {{"Clear effects", MenuCommand::ClearEffects}, kDisableItem + 1},
    {{"-", MenuCommand::None}, kDisableItem + 1},
    {{kExcludeNoneCaption, MenuCommand::ExcludeProgram}, kDisableItem + 1},
};
static_assert(std::size(kAddedItems) == kAddedMenuItemCount);
constexpr int kExcludeItem = PositionOf(kAddedItems, MenuCommand::ExcludeProgram);

// "Ctrl+Alt" as the menu's shortcut column shows it: " Ctrl + Alt".
std::string ShortcutText(const std::string& hotkey) {
    std::string text = " ";
    for (char c : hotkey) text += c == '+' ? std::string(" + ") : std::string(1, c);
    return text;
}

// A menu shows "&" as the underline of the next letter; "&&" shows one "&".
std::string MenuText(const std::string& text) {
    std::string escaped;
    for (char c : text) escaped += c == '&' ? std::string("&&") : std::string(1, c);
    return escaped;
}

}  // namespace

void TMainF::BuildTrayMenu() {
    TrayMenu = std::make_unique<platform::PopupMenu>();
    TrayMenu->OnPopup = [this] { TrayMenuPopup(); };
    TrayMenu->OnItemClick = [this](int index) { MenuItemClick(index); };
    for (int i = 0; i < ListView_Category.Count(); ++i) {
        const std::string caption = ListView_Category.ItemCaption(i);
        TrayMenu->items.push_back(MenuItemOf(caption, MenuCommand::PickCategory));
    }
    for (std::size_t i = 0; i < std::size(kFixedItems); ++i) {
        for (std::size_t a = 0; a < std::size(kAddedItems); ++a) {
            if (kAddedItems[a].before != static_cast<int>(i)) continue;
            AddedMenuItems[a] = static_cast<int>(TrayMenu->items.size());
            TrayMenu->items.push_back(MenuItemOf(kAddedItems[a].item.caption, kAddedItems[a].item.command));
        }
        FixedMenuItems[i] = static_cast<int>(TrayMenu->items.size());
        TrayMenu->items.push_back(MenuItemOf(kFixedItems[i].caption, kFixedItems[i].command));
    }
    ShowHotkeysInMenu();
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
    const storage::Hotkey toggle = storage::ToggleHotkeyOf(app::g_Options);
    const storage::Hotkey show = storage::SettingsHotkeyOf(app::g_Options);
    ToggleHotkeyRegistered =
        platform::RegisterHotKey(Handle(), HOTKEY_TOGGLE_EFFECTS, toggle.modifiers, toggle.virtualKey);
    // The same combination twice (as a file can say) would be reported as
    // held by another program: the settings hotkey is left out instead.
    const bool equal = storage::HotkeysAreEqual(app::g_Options);
    SettingsHotkeyRegistered =
        !equal && platform::RegisterHotKey(Handle(), HOTKEY_SHOW_SETTINGS, show.modifiers, show.virtualKey);
    return ToggleHotkeyRegistered && SettingsHotkeyRegistered;
}

void TMainF::ReportHotkeyClash() {
    if (HotkeyClashReported_ || (ToggleHotkeyRegistered && SettingsHotkeyRegistered)) return;
    const bool equal = storage::HotkeysAreEqual(app::g_Options);
    std::string held;
    if (!ToggleHotkeyRegistered) held = app::g_Options.ToggleHotkey + " (effects on and off)";
    if (!SettingsHotkeyRegistered && !equal)
        held += (held.empty() ? "" : " and ") + app::g_Options.SettingsHotkey + " (settings window)";
    const bool both = !ToggleHotkeyRegistered && !SettingsHotkeyRegistered;
    std::string text;
    if (!held.empty()) text = "Another program holds " + held + ". ";
    if (equal)
        text += "The settings window's hotkey " + app::g_Options.SettingsHotkey + ": " + kHotkeysEqual + ". ";
    // Said once a run, and only where it can be seen: the dialog shows it too.
    HotkeyClashReported_ = TrayIcon.ShowBalloon(
        kHotkeyClashTitle,
        text + "Choose " + (both ? "other hotkeys" : "another hotkey") + " under Options... in this icon's menu.");
}

void TMainF::ShowHotkeysInMenu() {
    if (!TrayMenu) return;
    const auto withShortcut = [this](int fixed, const std::string& hotkey) {
        TrayMenu->items[static_cast<std::size_t>(FixedMenuItems[fixed])].caption =
            std::string(kFixedItems[fixed].caption) + "\t" + ShortcutText(hotkey);
    };
    withShortcut(kSettingItem, app::g_Options.SettingsHotkey);
    withShortcut(kEnableItem, app::g_Options.ToggleHotkey);
    withShortcut(kDisableItem, app::g_Options.ToggleHotkey);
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
    switch (static_cast<MenuCommand>(item.command)) {
        case MenuCommand::PickCategory: {
            const Item category = FindCategory(item.caption);
            if (category == platform::kNoItem) return;
            ListView_Category.Select(category);
            ShowCategory(ListView_Category.Selected());
            app::RunReportingErrors([this] { Button_ApplyClick(); });
            return;
        }
        case MenuCommand::About:
            if (app::AboutF) app::AboutF->Execute();
            return;
        case MenuCommand::Enable: EnableEffects(); return;
        case MenuCommand::Disable: DisableEffects(); return;
        case MenuCommand::Exit:
            ExitRequested = true;
            CloseWindow();
            return;
        case MenuCommand::ShowSettings: TrayIcon.Restore(); return;
        case MenuCommand::Options: app::RunReportingErrors([this] { ShowOptions(); }); return;
        case MenuCommand::ClearEffects: app::ClearEffects(); return;
        case MenuCommand::ExcludeProgram: app::RunReportingErrors([this] { ToggleExclusion(MenuProgramInFront); }); return;
        case MenuCommand::None: return;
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

    // The program in front as the menu opens; its item is checked while the
    // program is excluded, and choosing it then lets the program go again.
    MenuProgramInFront = ProgramInFront();
    platform::MenuItem& exclude = items[static_cast<std::size_t>(AddedMenuItems[kExcludeItem])];
    exclude.enabled = !MenuProgramInFront.empty();
    exclude.caption = exclude.enabled ? "Exclude " + MenuText(MenuProgramInFront) : kExcludeNoneCaption;
    exclude.checked = exclude.enabled && storage::ProgramIsExcluded(app::g_Options, MenuProgramInFront);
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
