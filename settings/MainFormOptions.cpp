// The settings window's share of the effect options: it opens the Options
// dialog (from the tray menu and from its own Options... button), stores what
// the dialog or the tray menu's exclusion item changed through app::ApplyOptions,
// and registers the hotkeys again when they changed.
#include <algorithm>

#include "app/ErrorReport.h"
#include "app/Global.h"
#include "platform/Foreground.h"
#include "platform/FrontProgram.h"
#include "platform/Tray.h"
#include "settings/MainForm.h"
#include "settings/OptionsForm.h"

namespace settings {

void TMainF::ShowOptions() {
    if (!OptionsF) {
        OptionsOwner owner;
        owner.apply = [this](const storage::EffectOptions& edited) { ApplyEffectOptions(edited); };
        owner.toggleRegistered = [this] { return ToggleHotkeyRegistered; };
        owner.settingsRegistered = [this] { return SettingsHotkeyRegistered; };
        owner.categories = [this] {
            std::vector<std::string> names;
            for (Item i = 0; i < ListView_Category.Count(); ++i) names.push_back(ListView_Category.ItemCaption(i));
            return names;
        };
        owner.hotkeysEqual = [] { return storage::HotkeysAreEqual(app::g_Options); };
        OptionsF = std::make_unique<TOptionsF>(std::move(owner));
    }
    // The tray menu still opens while the dialog is up: one showing at a time.
    if (OptionsF->Visible()) {
        platform::BringToFront(OptionsF->Handle());
        return;
    }
    OptionsF->Execute(ProgramInFront(), CaptureUnavailableReason());
}

void TMainF::Button_OptionsClick() { ShowOptions(); }

void TMainF::ApplyEffectOptions(const storage::EffectOptions& edited) {
    const bool hotkeysChanged = edited.ToggleHotkey != app::g_Options.ToggleHotkey ||
                                edited.SettingsHotkey != app::g_Options.SettingsHotkey;
    app::ApplyOptions(edited);
    if (!hotkeysChanged) return;
    UnregisterHotkeys();
    RegisterHotkeys();
    ShowHotkeysInMenu();
}

void TMainF::ToggleExclusion(const std::string& program) {
    if (program.empty()) return;
    storage::EffectOptions edited = app::g_Options;
    auto& names = edited.Exclude;
    const std::size_t before = names.size();
    std::erase_if(names, [&](const std::string& name) { return storage::SameProgramName(name, program); });
    const bool excluded = names.size() == before;
    if (excluded) names.push_back(program);
    if (!storage::ProgramListFits(names)) {
        app::ShowError(storage::ProgramListFullMessage(program));
        return;
    }
    ApplyEffectOptions(edited);
    // The dialog, if up, would otherwise store its own list over this one.
    if (OptionsF && OptionsF->Visible()) OptionsF->ExclusionChanged(program, excluded);
}

std::string TMainF::ProgramInFront() const { return platform::ProgramInFront(); }

std::string TMainF::CaptureUnavailableReason() {
    std::string reason;
    if (platform::CanHideFromCapture(&reason)) return {};
    return reason.empty() ? "Not available on this system" : reason;
}

}  // namespace settings
