// Unit MainForm: the settings window, the program's main window. It opens the
// two INI files and owns them and the list of selected images for the whole
// run; it lists the offered categories, shows the chosen category's images
// with a preview and its parameters, copies what it shows into the
// program-wide state and stores it for that category on Apply or OK, and
// saves the general options and the autostart entry when it is destroyed.
// It is hidden to the tray and shown from it; closing it for real ends the
// program.
//
// Between showings nothing is cached: a category is read from the INI files
// each time it is shown, and what the user changes lives only in the controls
// until it is applied.
//
// TMainF's members are defined in MainForm.cpp (the window, the category and
// image lists, the parameter panel, Apply and OK), MainFormTray.cpp (the tray
// icon, its menu, the hotkeys and the end of the program) and
// MainFormOptions.cpp (the Options dialog and what it changes).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Tray.h"
#include "settings/OptionsForm.h"
#include "storage/IniFile.h"
#include "storage/StoredCategory.h"
#include "storage/UserConfig.h"

namespace settings {

// The tray icon's hints.
inline constexpr const char* kHintEnabled = "Nuxo Cursor -- Enabled";
inline constexpr const char* kHintDisabled = "Nuxo Cursor -- Disabled";

// The tray menu: the eight fixed items, and the items added among them
// (Options..., Clear effects, a separator, Exclude <program>).
inline constexpr std::size_t kFixedMenuItemCount = 8;
inline constexpr std::size_t kAddedMenuItemCount = 4;
// What a tray menu item does when chosen: each item carries its command.
enum class MenuCommand : std::int32_t {
    None = 0,  // the separators
    PickCategory,
    ShowSettings,
    Enable,
    Disable,
    About,
    Exit,
    Options,
    ClearEffects,
    ExcludeProgram,
};
// The exclusion item's caption, greyed, while no program is in front.
inline constexpr const char* kExcludeNoneCaption = "Exclude the program in front";
// The title of the balloon that says a hotkey is held by another program.
inline constexpr const char* kHotkeyClashTitle = "Nuxo Cursor: hotkey in use";

// The number an edit's text stands for: leading white space, an optional sign,
// then the decimal digits up to the first other character. No digits read as
// 0; values beyond 32 bits stop at the nearest 32-bit value.
std::int32_t EditNumber(std::string_view text);

using storage::ClampToRange;
using storage::ImageNameOf;

class TMainF : public platform::Form {
public:
    static constexpr int kRows = storage::kParameterCount;
    using Item = int;  // an index into a list view, platform::kNoItem for none

    TMainF();
    ~TMainF() override;

    void FormCreate() override;
    void FormDestroy() override;

    // --- event handlers
    void ListView_CategorySelectItem(Item item, bool selected);
    void ListView_ItemSelectItem(Item item, bool selected);
    void CheckBox_SelectAllMouseUp(platform::MouseButton button);
    void CheckBox_CustomClick();
    void Button_ApplyClick();
    void Button_OKClick();
    void Button_CancelClick();
    // A key the window sees before its controls; Escape hides the window.
    void FormShortCut(std::uint32_t charCode);

    // --- operations
    void LoadStartupOptions();
    void SaveStartupOptions();
    void LoadCategoryList();
    void ShowCategory(Item item);
    void ShowCategoryHeader(Item item);
    void LoadImageList(Item item);
    void ShowPreview(Item item);
    void LoadParameterPanel(Item item);
    void CollectSettings();
    void SaveCategorySettings(Item item);
    // The first item of the category list captioned exactly `name`.
    Item FindCategory(const std::string& name) const;

    // The window goes to the tray and comes back from it only through the
    // tray icon's Minimize and Restore.
    void HideToTray() { TrayIcon.Minimize(); }
    void RestoreFromTray() { TrayIcon.Restore(); }

    // --- tray icon, popup menu and hotkeys
    void EnableEffects();
    void DisableEffects();
    void TrayIconClick();
    bool RegisterHotkeys();
    void UnregisterHotkeys();
    void MenuItemClick(int index);
    void TrayMenuPopup();
    void TrayIconMinimize();
    void TrayIconRestore();
    void CheckBox_TrayMouseUp(platform::MouseButton button);

    // --- the effect options
    // Opens the Options dialog (brings it to the front when it is open).
    void ShowOptions();
    void Button_OptionsClick();
    // Stores the keys that changed, has the controller take the options and,
    // when a hotkey changed, registers both again and shows them in the menu.
    void ApplyEffectOptions(const storage::EffectOptions& edited);
    // Adds the program to the excluded programs, or takes it out when it is
    // there already; stored at once.
    void ToggleExclusion(const std::string& program);
    // The program the user was working in, other than this one and the
    // desktop or taskbar; empty when there is none.
    std::string ProgramInFront() const;
    // Why the effect windows cannot be kept out of screen captures here;
    // empty when they can.
    static std::string CaptureUnavailableReason();
    // A balloon from the tray icon, once a run, when a hotkey could not be
    // registered; nothing when the icon is hidden.
    void ReportHotkeyClash();
    void ShowHotkeysInMenu();
    // The close button, Exit and the end of the session: hides the window and
    // ends the program when ExitRequested is set.
    bool FormCloseQuery();
    // Closes the window as its close button does.
    void CloseWindow();

    // --- state shared with the tray
    Item ShownCategoryItem = platform::kNoItem;  // the category the controls show
    std::string ActiveCategoryName;              // chosen at start-up or applied last
    bool ExitRequested = false;                  // closing ends the program

    platform::TrayIcon TrayIcon{*this};
    std::unique_ptr<platform::PopupMenu> TrayMenu;
    // The eight fixed items' indexes in TrayMenu, in menu order.
    std::array<int, kFixedMenuItemCount> FixedMenuItems{};
    // The added items' indexes in TrayMenu, in the order they are added.
    std::array<int, kAddedMenuItemCount> AddedMenuItems{};
    int MarkedCategoryItem = -1;  // index in TrayMenu, -1 for none
    std::string MenuProgramInFront;  // as the menu last opened
    bool ToggleHotkeyRegistered = false;
    bool SettingsHotkeyRegistered = false;
    std::unique_ptr<TOptionsF> OptionsF;  // made when first shown

    // --- controls, in the order of the window's layout
    platform::Label Label1;
    platform::ListView ListView_Category;
    platform::GroupBox GroupBox;
    platform::Label Label3;
    platform::ListView ListView_Item;
    platform::Label Label4;
    platform::Bevel Bevel2;
    platform::ImageBox Image_Preview;
    platform::CheckBox CheckBox_SelectAll;
    platform::CheckBox CheckBox_RandomImage;
    platform::GroupBox GroupBox_Category;
    platform::CheckBox CheckBox_Run;
    platform::CheckBox CheckBox_Tray;
    platform::Button Button_OK;
    platform::Button Button_Cancel;
    platform::Button Button_Apply;
    platform::Label Label2;
    platform::Bevel Bevel1;
    platform::Label Label_Instruction;
    // Beside Apply, OK and Cancel, left of them, where no other control lies.
    platform::Button Button_Options;
    // The parameter panel inside GroupBox_Category: nine rows, element 0 being
    // Label_Para1, Edit_Para1 and so on, then the custom text and the hidden
    // colour choice.
    std::array<std::unique_ptr<platform::Label>, kRows> Label_Para;
    std::array<std::unique_ptr<platform::Edit>, kRows> Edit_Para;
    std::array<std::unique_ptr<platform::UpDown>, kRows> UpDown_Para;
    std::array<std::unique_ptr<platform::Label>, kRows> Label_Ins;
    platform::CheckBox CheckBox_Custom;
    platform::Edit Edit_ParaCustom;
    platform::Label Label5;
    // Random and Original: made before them, it outlives them.
    platform::RadioGroup ColourChoice;
    platform::RadioButton RadioButton_Random;
    platform::RadioButton RadioButton_Original;

    // The rows as every operation addresses them, filled by FormCreate.
    std::array<platform::Label*, kRows> ParaLabels{};
    std::array<platform::Label*, kRows> InsLabels{};
    std::array<platform::Edit*, kRows> ParaEdits{};
    std::array<platform::UpDown*, kRows> ParaUpDowns{};

protected:
    void WndProc(platform::Message& m) override;

private:
    void WMHotKey(platform::Message& m);
    void WMQueryEndSession(platform::Message& m);
    void BuildTrayMenu();
    void SetEffectsShown(bool on);

    bool SessionEnding_ = false;  // no error box may hold up the end of the session
    bool HotkeyClashReported_ = false;

    void CreateParameterRows();
    void ConnectEvents();
    void FillRowArrays();
    void ShowRow(int row, bool shown);
    void OpenSharedObjects();
    void ReleaseSharedObjects();
    std::string CategoryName(Item item) const { return ListView_Category.ItemCaption(item); }

    std::unique_ptr<storage::IniFile> Category_;
    std::unique_ptr<storage::IniFile> Config_;
    std::unique_ptr<std::vector<std::string>> SelectCursor_;
};

}  // namespace settings
