#include "settings/OptionsForm.h"

#include <algorithm>
#include <exception>

#include "app/ErrorReport.h"
#include "app/Global.h"
#include "app/Messages.h"
#include "platform/Application.h"

namespace settings {

using platform::kNoItem;
namespace option = platform::option;

namespace {

// Two columns, so that the dialog stays lower than a 768-line screen's work
// area up to 125 %: what the effects do on the left, which programs change
// them on the right.
constexpr platform::Size kClientSize{832, 401};
constexpr std::int32_t kProgramColumnWidth = 180;
// Wide enough for a long rule; the list scrolls sideways.
constexpr std::int32_t kRuleColumnWidth = 320;
constexpr std::int32_t kCategoryColumnWidth = 140;

}  // namespace

TOptionsF::TOptionsF(OptionsOwner owner)
    : platform::Form({platform::FormStyle::Dialog, "Nuxo Cursor Options", kClientSize}),
      GroupBox_Effects({this, 8, 8, 404, 172, " Effects "}),
      CheckBox_QuietFullScreen(
          {&GroupBox_Effects, 12, 20, 380, 17, "Quiet while a program fills the screen (games, videos, slide shows)"}),
      CheckBox_FollowSystemAnimations(
          {&GroupBox_Effects, 12, 42, 380, 17, "Follow \"Show animations in Windows\" (quiet while it is off)"}),
      CheckBox_QuietOnBatterySaver({&GroupBox_Effects, 12, 64, 380, 17, "Quiet while battery saver is on"}),
      CheckBox_ClickRipple({&GroupBox_Effects, 12, 86, 380, 17, "Ripple where the left or right button is pressed"}),
      CheckBox_HideFromCapture({&GroupBox_Effects, 12, 108, 380, 17, "Hide effects from screen capture"}),
      Label_CaptureReason({&GroupBox_Effects, 30, 128, 0, 0, "", option::kHidden}),
      CheckBox_OneWindow({&GroupBox_Effects, 12, 146, 380, 17, "Draw all effects in one window (uses less CPU)"}),
      GroupBox_Exclude({this, 420, 8, 404, 144, " Excluded programs "}),
      Label_Exclude({&GroupBox_Exclude, 12, 17, 0, 0, "Effects are quiet while one of these programs is in front:"}),
      ListView_Exclude({&GroupBox_Exclude, 12, 34, 214, 74, "", 0, kProgramColumnWidth}),
      Button_ExcludeRemove({&GroupBox_Exclude, 234, 34, 158, 25, "Remove"}),
      Button_ExcludeFront({&GroupBox_Exclude, 234, 64, 158, 25, "Add the program in front"}),
      Label_FrontProgram({&GroupBox_Exclude, 236, 93, 156, 13, ""}),
      Edit_Exclude({&GroupBox_Exclude, 12, 115, 214, 21, ""}),
      Button_ExcludeAdd({&GroupBox_Exclude, 234, 113, 158, 25, "Add"}),
      GroupBox_Rules({this, 420, 160, 404, 200, " Effects per program "}),
      Label_Rules({&GroupBox_Rules, 12, 17, 0, 0, "While one of these programs is in front, its category plays:"}),
      ListView_Rules({&GroupBox_Rules, 12, 34, 214, 64, "", 0, kRuleColumnWidth}),
      Button_RuleRemove({&GroupBox_Rules, 234, 34, 158, 25, "Remove"}),
      Label_RuleProgram({&GroupBox_Rules, 12, 109, 0, 0, "Program:"}),
      Edit_RuleProgram({&GroupBox_Rules, 66, 106, 160, 21, ""}),
      Button_RuleFront({&GroupBox_Rules, 234, 104, 158, 25, "Use the program in front"}),
      Label_RuleCategory({&GroupBox_Rules, 12, 134, 0, 0, "Category:"}),
      ListView_RuleCategory({&GroupBox_Rules, 66, 133, 160, 56, "", 0, kCategoryColumnWidth}),
      Button_RuleAdd({&GroupBox_Rules, 234, 164, 158, 25, "Add or change the rule"}),
      GroupBox_Hotkeys({this, 8, 188, 404, 92, " Hotkeys "}),
      Label_ToggleHotkey({&GroupBox_Hotkeys, 12, 22, 0, 0, "Switch the effects on and off:"}),
      Edit_ToggleHotkey({&GroupBox_Hotkeys, 172, 19, 96, 21, ""}),
      Label_ToggleState({&GroupBox_Hotkeys, 274, 22, 0, 0, ""}),
      Label_SettingsHotkey({&GroupBox_Hotkeys, 12, 49, 0, 0, "Show the settings window:"}),
      Edit_SettingsHotkey({&GroupBox_Hotkeys, 172, 46, 96, 21, ""}),
      Label_SettingsState({&GroupBox_Hotkeys, 274, 49, 0, 0, ""}),
      Label_HotkeyHelp({&GroupBox_Hotkeys, 12, 72, 0, 0, "Ctrl, Alt, Shift, Win joined by + and at most one key: Alt+Z, Ctrl+Shift+F9"}),
      Button_OK({this, 589, 368, 75, 25, "OK", option::kDefaultButton}),
      Button_Cancel({this, 669, 368, 75, 25, "Cancel"}),
      Button_Apply({this, 749, 368, 75, 25, "Apply"}),
      owner_(std::move(owner)) {
    Button_OK.OnClick = app::ReportingErrors(this, &TOptionsF::Button_OKClick);
    Button_Cancel.OnClick = app::ReportingErrors(this, &TOptionsF::Button_CancelClick);
    Button_Apply.OnClick = app::ReportingErrors(this, &TOptionsF::Button_ApplyClick);
    Button_ExcludeAdd.OnClick = app::ReportingErrors(this, &TOptionsF::Button_ExcludeAddClick);
    Button_ExcludeRemove.OnClick = app::ReportingErrors(this, &TOptionsF::Button_ExcludeRemoveClick);
    Button_ExcludeFront.OnClick = app::ReportingErrors(this, &TOptionsF::Button_ExcludeFrontClick);
    Button_RuleAdd.OnClick = app::ReportingErrors(this, &TOptionsF::Button_RuleAddClick);
    Button_RuleRemove.OnClick = app::ReportingErrors(this, &TOptionsF::Button_RuleRemoveClick);
    Button_RuleFront.OnClick = app::ReportingErrors(this, &TOptionsF::Button_RuleFrontClick);
}

// The command id sits in the low word of wParam and the high word carries other data, so the whole
// value must not be compared. The cancel command ends here; everything else goes on to the default
// handler.
void TOptionsF::WndProc(platform::Message& m) {
    // Escape, as the dialog keyboard reports it, cancels.
    if (m.msg == platform::msg::kCommand && platform::LowWord(m.wParam) == platform::msg::kCancelCommandId) {
        Button_CancelClick();
        return;
    }
    DefaultHandler(m);
}

platform::ModalResult TOptionsF::Execute(const std::string& programInFront, const std::string& captureReason) {
    programInFront_ = programInFront;
    categories_.clear();
    // A name holding '|' cannot be stored in a rule.
    if (owner_.categories)
        for (const std::string& name : owner_.categories())
            if (name.find('|') == std::string::npos) categories_.push_back(name);
    LoadOptions(app::g_Options);
    const bool captureOffered = captureReason.empty();
    CheckBox_HideFromCapture.SetEnabled(captureOffered);
    Label_CaptureReason.SetCaption(captureReason);
    Label_CaptureReason.SetVisible(!captureOffered);
    Button_ExcludeFront.SetEnabled(!programInFront_.empty());
    Button_RuleFront.SetEnabled(!programInFront_.empty());
    Label_FrontProgram.SetCaption(programInFront_.empty() ? "No program in front" : "In front: " + programInFront_);
    return ShowModal();
}

void TOptionsF::LoadOptions(const storage::EffectOptions& options) {
    CheckBox_QuietFullScreen.SetChecked(options.QuietFullScreen);
    CheckBox_FollowSystemAnimations.SetChecked(options.FollowSystemAnimations);
    CheckBox_QuietOnBatterySaver.SetChecked(options.QuietOnBatterySaver);
    CheckBox_ClickRipple.SetChecked(options.ClickRipple);
    CheckBox_HideFromCapture.SetChecked(options.HideFromCapture);
    CheckBox_OneWindow.SetChecked(options.OneWindow);
    ListView_Exclude.Clear();
    for (const std::string& name : options.Exclude) ListView_Exclude.AddItem(name);
    Edit_Exclude.SetText("");
    ShowRules(options.ProgramEffects, kNoItem);
    Edit_RuleProgram.SetText("");
    ListView_RuleCategory.Clear();
    for (const std::string& name : categories_) ListView_RuleCategory.AddItem(name);
    Edit_ToggleHotkey.SetText(options.ToggleHotkey);
    Edit_SettingsHotkey.SetText(options.SettingsHotkey);
    ShowHotkeyStates();
}

void TOptionsF::ShowHotkeyStates() {
    auto state = [](const std::function<bool()>& registered) {
        return !registered || registered() ? "" : kHotkeyHeldElsewhere;
    };
    Label_ToggleState.SetCaption(state(owner_.toggleRegistered));
    const bool equal = owner_.hotkeysEqual && owner_.hotkeysEqual();
    Label_SettingsState.SetCaption(equal ? kHotkeysEqual : state(owner_.settingsRegistered));
}

std::optional<storage::EffectOptions> TOptionsF::CollectOptions() {
    storage::EffectOptions options = app::g_Options;
    options.QuietFullScreen = CheckBox_QuietFullScreen.Checked();
    options.FollowSystemAnimations = CheckBox_FollowSystemAnimations.Checked();
    options.QuietOnBatterySaver = CheckBox_QuietOnBatterySaver.Checked();
    options.ClickRipple = CheckBox_ClickRipple.Checked();
    // A greyed box keeps what was stored: the system cannot change it here.
    if (CheckBox_HideFromCapture.Enabled()) options.HideFromCapture = CheckBox_HideFromCapture.Checked();
    options.OneWindow = CheckBox_OneWindow.Checked();
    options.Exclude.clear();
    for (int i = 0; i < ListView_Exclude.Count(); ++i) options.Exclude.push_back(ListView_Exclude.ItemCaption(i));
    // The entries that are no rule stay as app::g_Options holds them.
    options.ProgramEffects = RulesShown();

    const std::optional<storage::Hotkey> toggle = storage::AcceptedHotkey(Edit_ToggleHotkey.Text());
    const std::optional<storage::Hotkey> settings = storage::AcceptedHotkey(Edit_SettingsHotkey.Text());
    if (!toggle || !settings) {
        Label_ToggleState.SetCaption(toggle ? "" : kHotkeyNotValid);
        Label_SettingsState.SetCaption(settings ? "" : kHotkeyNotValid);
        return std::nullopt;
    }
    if (*toggle == *settings) {
        Label_ToggleState.SetCaption("");
        Label_SettingsState.SetCaption(kHotkeysEqual);
        return std::nullopt;
    }
    options.ToggleHotkey = storage::FormatHotkey(*toggle);
    options.SettingsHotkey = storage::FormatHotkey(*settings);
    return options;
}

bool TOptionsF::ApplyEdited() {
    // A name typed and not yet added counts as added: Enter presses OK.
    if (!storage::TrimProgramName(Edit_Exclude.Text()).empty()) {
        if (!AddProgram(Edit_Exclude.Text())) return false;
        Edit_Exclude.SetText("");
    }
    if (!storage::TrimProgramName(Edit_RuleProgram.Text()).empty()) {
        if (!AddRule()) return false;
        Edit_RuleProgram.SetText("");
    }
    const std::optional<storage::EffectOptions> edited = CollectOptions();
    if (!edited) return false;
    if (owner_.apply) owner_.apply(*edited);
    // The canonical spelling of what was stored, and whether it registered.
    LoadOptions(app::g_Options);
    return true;
}

void TOptionsF::Button_ApplyClick() { ApplyEdited(); }

void TOptionsF::Button_OKClick() {
    // The dialog closes only after a successful apply. A refusal returns false and a failed write
    // leaves by exception, and both skip EndModal, so the dialog stays open.
    if (ApplyEdited()) EndModal(platform::ModalResult::Ok);
}

void TOptionsF::Button_CancelClick() { EndModal(platform::ModalResult::Cancel); }

bool TOptionsF::AddProgram(const std::string& text) {
    const std::string name = storage::ProgramFileName(storage::TrimProgramName(text));
    if (!storage::IsProgramFileName(name)) {
        app::ShowError(
            std::string("\"").append(storage::TrimProgramName(text)).append("\" is not a program's file name."));
        return false;
    }
    std::vector<std::string> names;
    for (int i = 0; i < ListView_Exclude.Count(); ++i) {
        if (storage::SameProgramName(ListView_Exclude.ItemCaption(i), name)) {
            ListView_Exclude.Select(i);
            return true;
        }
        names.push_back(ListView_Exclude.ItemCaption(i));
    }
    names.push_back(name);
    if (!storage::ProgramListFits(names)) {
        app::ShowError(storage::ProgramListFullMessage(name));
        return false;
    }
    ListView_Exclude.Select(ListView_Exclude.AddItem(name));
    return true;
}

void TOptionsF::ExclusionChanged(const std::string& program, bool excluded) {
    std::vector<std::string> names;
    bool listed = false;
    for (int i = 0; i < ListView_Exclude.Count(); ++i) {
        const std::string caption = ListView_Exclude.ItemCaption(i);
        const bool same = storage::SameProgramName(caption, program);
        listed = listed || same;
        if (!same || excluded) names.push_back(caption);
    }
    if (excluded && listed) return;
    if (excluded) names.push_back(program);
    ListView_Exclude.Clear();
    for (const std::string& name : names) ListView_Exclude.AddItem(name);
}

void TOptionsF::Button_ExcludeAddClick() {
    // An empty field is ignored quietly, so pressing Add with nothing typed does not bring up the
    // error box.
    if (storage::TrimProgramName(Edit_Exclude.Text()).empty()) return;
    if (AddProgram(Edit_Exclude.Text())) Edit_Exclude.SetText("");
}

// Rebuilds the list without the selected row, copying the names out before Clear empties it. The
// selection keeps its index unless the last row went: removing index 2 of three leaves two names,
// and min(2, 1) selects index 1. Removing the only row leaves no selection to make.
void TOptionsF::Button_ExcludeRemoveClick() {
    const int selected = ListView_Exclude.Selected();
    if (selected == kNoItem) return;
    std::vector<std::string> kept;
    for (int i = 0; i < ListView_Exclude.Count(); ++i)
        if (i != selected) kept.push_back(ListView_Exclude.ItemCaption(i));
    ListView_Exclude.Clear();
    for (const std::string& name : kept) ListView_Exclude.AddItem(name);
    // The next one moves up into the removed one's place.
    if (!kept.empty()) ListView_Exclude.Select(std::min(selected, static_cast<int>(kept.size()) - 1));
}

void TOptionsF::Button_ExcludeFrontClick() {
    // Execute greys the button when there is no such program, and this check covers a direct call.
    // Text being typed in Edit_Exclude is left alone.
    if (!programInFront_.empty()) AddProgram(programInFront_);
}

}  // namespace settings

namespace settings {

void TOptionsF::ShowRules(const std::vector<storage::ProgramEffect>& rules, int selected) {
    ListView_Rules.Clear();
    for (const storage::ProgramEffect& rule : rules) {
        const bool offered = std::find(categories_.begin(), categories_.end(), rule.category) != categories_.end();
        ListView_Rules.AddItem(rule.program + ": " + rule.category + (offered ? "" : kRuleCategoryMissing),
                               platform::ListView::Check::Off, storage::JoinProgramEffects({rule}, {}));
    }
    if (selected != kNoItem) ListView_Rules.Select(selected);
}

std::vector<storage::ProgramEffect> TOptionsF::RulesShown() const {
    std::vector<storage::ProgramEffect> rules;
    for (int i = 0; i < ListView_Rules.Count(); ++i)
        for (storage::ProgramEffect& rule : storage::SplitProgramEffects(ListView_Rules.ItemData(i)).rules)
            rules.push_back(std::move(rule));
    return rules;
}

bool TOptionsF::AddRule() {
    const std::string typed(storage::TrimProgramName(Edit_RuleProgram.Text()));
    const std::string program = storage::ProgramFileName(typed);
    if (!storage::IsProgramFileName(program)) {
        app::ShowError("\"" + typed + "\" is not a program's file name.");
        return false;
    }
    const int category = ListView_RuleCategory.Selected();
    if (category == kNoItem) {
        app::ShowError("Choose the category to show while " + program + " is in front.");
        return false;
    }
    std::vector<storage::ProgramEffect> rules = RulesShown();
    const auto same = [&](const storage::ProgramEffect& rule) { return storage::SameProgramName(rule.program, program); };
    auto it = std::find_if(rules.begin(), rules.end(), same);
    if (it == rules.end()) {
        rules.push_back({program, ""});
        it = rules.end() - 1;
    }
    it->category = ListView_RuleCategory.ItemCaption(category);
    // Stored with the entries that are no rule, it must be read back whole.
    if (storage::JoinProgramEffects(rules, app::g_Options.UnreadProgramEffects).size() > storage::kProgramListCapacity) {
        app::ShowError("\"" + program + ":" + it->category +
                       "\" does not fit in the list of programs with an effect of their own, which holds " +
                       std::to_string(storage::kProgramListCapacity) + " characters. Remove a rule first.");
        return false;
    }
    ShowRules(rules, static_cast<int>(it - rules.begin()));
    return true;
}

void TOptionsF::Button_RuleAddClick() {
    if (storage::TrimProgramName(Edit_RuleProgram.Text()).empty()) {
        app::ShowError("Type the program's file name, or use the program in front.");
        return;
    }
    if (AddRule()) Edit_RuleProgram.SetText("");
}

void TOptionsF::Button_RuleRemoveClick() {
    const int selected = ListView_Rules.Selected();
    if (selected == kNoItem) return;
    std::vector<storage::ProgramEffect> rules = RulesShown();
    rules.erase(rules.begin() + selected);
    // The next one moves up into the removed one's place.
    ShowRules(rules, rules.empty() ? kNoItem : std::min(selected, static_cast<int>(rules.size()) - 1));
}

void TOptionsF::Button_RuleFrontClick() {
    if (!programInFront_.empty()) Edit_RuleProgram.SetText(programInFront_);
}

}  // namespace settings
