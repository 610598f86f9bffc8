// Unit OptionsForm: the Options dialog, a small fixed dialog in the settings
// window's style that edits the effect options (storage/Options.h): quiet in
// full screen, following the system's animation setting, click ripples,
// quiet on battery saver, hiding the effects from screen capture, drawing
// them all in one window, the excluded programs, the programs with an
// effect of their own and the two hotkeys. Shown modally from the tray menu
// and from the settings window.
//
// The controls hold an edited copy only: each showing loads them afresh from
// app::g_Options, Cancel (or the close button, or Escape) leaves without a
// trace, and Apply or OK hand the whole edited copy to the settings window,
// which stores the keys that changed, has the controller take them and
// registers changed hotkeys again. A hotkey text that is not a hotkey, or the
// same combination twice, is refused before anything is stored, and the
// dialog says so beside the hotkey.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Form.h"
#include "storage/Options.h"

namespace settings {

// What the dialog needs of its owner (the settings window).
struct OptionsOwner {
    // Stores and adopts the edited options; throws storage::IniWriteError
    // when Config.ini refuses the write.
    std::function<void(const storage::EffectOptions&)> apply;
    // Whether each hotkey is registered for the program right now (false:
    // another program holds it).
    std::function<bool()> toggleRegistered;
    std::function<bool()> settingsRegistered;
    // The names of the offered categories, in the category list's order.
    std::function<std::vector<std::string>()> categories;
    // Whether the stored hotkeys are the same combination (as a file can
    // say), so that the settings hotkey is not registered.
    std::function<bool()> hotkeysEqual;
};

// The texts the dialog shows beside a hotkey.
inline constexpr const char* kHotkeyHeldElsewhere = "Held by another program";
inline constexpr const char* kHotkeyNotValid = "Not a hotkey";
inline constexpr const char* kHotkeysEqual = "Same as the other hotkey";
// Behind a rule whose category the catalogue does not offer (any more).
inline constexpr const char* kRuleCategoryMissing = " (not in the catalogue)";

class TOptionsF : public platform::Form {
public:
    explicit TOptionsF(OptionsOwner owner);

    // Loads the controls from app::g_Options, notes the program that was in
    // front (empty for none) and whether the system can hide windows from
    // capture (`captureReason` empty when it can, else why not), then shows
    // the dialog modally.
    platform::ModalResult Execute(const std::string& programInFront, const std::string& captureReason);

    // The options as the controls show them, or nothing (and the reason beside
    // the hotkey concerned) when a hotkey is not acceptable.
    std::optional<storage::EffectOptions> CollectOptions();

    // The tray menu's "Exclude <program>" changed the stored list while the
    // dialog is up: its list follows, so that its OK or Apply keeps that.
    void ExclusionChanged(const std::string& program, bool excluded);

    // --- event handlers
    void Button_ApplyClick();
    void Button_OKClick();
    void Button_CancelClick();
    void Button_ExcludeAddClick();
    void Button_ExcludeRemoveClick();
    void Button_ExcludeFrontClick();
    void Button_RuleAddClick();
    void Button_RuleRemoveClick();
    void Button_RuleFrontClick();

    platform::GroupBox GroupBox_Effects;
    platform::CheckBox CheckBox_QuietFullScreen;
    platform::CheckBox CheckBox_FollowSystemAnimations;
    platform::CheckBox CheckBox_QuietOnBatterySaver;
    platform::CheckBox CheckBox_ClickRipple;
    platform::CheckBox CheckBox_HideFromCapture;
    platform::Label Label_CaptureReason;
    platform::CheckBox CheckBox_OneWindow;
    platform::GroupBox GroupBox_Exclude;
    platform::Label Label_Exclude;
    platform::ListView ListView_Exclude;
    platform::Button Button_ExcludeRemove;
    platform::Button Button_ExcludeFront;
    platform::Label Label_FrontProgram;
    platform::Edit Edit_Exclude;
    platform::Button Button_ExcludeAdd;
    platform::GroupBox GroupBox_Rules;
    platform::Label Label_Rules;
    // Each item's caption is "program: category" (and a note when the
    // category is missing); its data is the rule as stored.
    platform::ListView ListView_Rules;
    platform::Button Button_RuleRemove;
    platform::Label Label_RuleProgram;
    platform::Edit Edit_RuleProgram;
    platform::Button Button_RuleFront;
    platform::Label Label_RuleCategory;
    platform::ListView ListView_RuleCategory;
    platform::Button Button_RuleAdd;
    platform::GroupBox GroupBox_Hotkeys;
    platform::Label Label_ToggleHotkey;
    platform::Edit Edit_ToggleHotkey;
    platform::Label Label_ToggleState;
    platform::Label Label_SettingsHotkey;
    platform::Edit Edit_SettingsHotkey;
    platform::Label Label_SettingsState;
    platform::Label Label_HotkeyHelp;
    platform::Button Button_OK;
    platform::Button Button_Cancel;
    platform::Button Button_Apply;

protected:
    void WndProc(platform::Message& m) override;

private:
    void LoadOptions(const storage::EffectOptions& options);
    void ShowHotkeyStates();
    // Adds a program's file name to the list unless it is there (any case);
    // selects it either way. False, said in an error box, for a name that
    // cannot be a file name or does not fit in the stored list.
    bool AddProgram(const std::string& name);
    // Adds the rule for the edit's program and the selected category, or
    // changes the category of that program's rule; false (and says why)
    // when there is no program's file name or no category.
    bool AddRule();
    void ShowRules(const std::vector<storage::ProgramEffect>& rules, int selected);
    std::vector<storage::ProgramEffect> RulesShown() const;
    // Runs Apply; false when nothing was applied (a refused hotkey, or a
    // write Config.ini refused, which is reported).
    bool ApplyEdited();

    OptionsOwner owner_;
    std::string programInFront_;
    std::vector<std::string> categories_;  // offered, as the dialog last opened
};

}  // namespace settings
