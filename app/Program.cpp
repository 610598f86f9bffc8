/*
 * Takes the program from its command line to its exit code. RunProgram asks MayStart whether to go
 * on, has CreateProgramForms fill a FormOwner, runs the message loop and then shuts the forms
 * down. An exception from creation or from the loop is shown and leads into the same shut-down.
 */
#include "app/Program.h"

#include <exception>

#include "app/AboutForm.h"
#include "app/ErrorReport.h"
#include "app/Global.h"
#include "app/Messages.h"
#include "controller/MessageForm.h"
#include "platform/Application.h"
#include "platform/Monitors.h"
#include "settings/MainForm.h"
#include "storage/IniFile.h"

namespace app {

ArgumentVerdict ClassifyArguments(const std::vector<std::string>& args) {
    if (args.empty()) return ArgumentVerdict::NormalStart;
    if (args.size() == 1 && args[0] == "-start") return ArgumentVerdict::AutoStart;
    return ArgumentVerdict::Reject;
}

bool AutoStartupEnabled(const std::string& programFolder) {
    // The file name is appended without a separator, so the folder must already end in a
    // backslash.
    const storage::IniFile config(programFolder + "Config.ini");
    return config.ReadBool("General", "AutoStartup", true);
}

bool SignalRunningInstance() {
    // The settings window by its class too: the program's error boxes carry
    // the same title.
    const platform::WindowHandle running = platform::FindFormWindow(kApplicationTitle);
    if (running == 0 || !platform::IsWindowAlive(running)) return false;
    platform::PostMessageTo(running, WM_SHOW_SETTINGS, 0, 0);
    return true;
}

bool MayStart(const std::vector<std::string>& args) {
    switch (ClassifyArguments(args)) {
        case ArgumentVerdict::Reject: return false;
        case ArgumentVerdict::AutoStart:
            if (!AutoStartupEnabled(platform::ModuleFolder())) return false;
            break;
        case ArgumentVerdict::NormalStart: break;
    }
    // Asked last, so that a rejected command line or a disabled autostart ends without making the
    // running instance show its settings.
    return !SignalRunningInstance();
}

void FormOwner::DestroyAll(const std::function<void(const std::string&)>& onError) {
    while (!forms_.empty()) {
        // Taken out of the list before its destruction event runs, so the form is destroyed at the
        // end of this pass even when the event throws.
        std::unique_ptr<platform::Form> form = std::move(forms_.back());
        forms_.pop_back();
        try {
            form->FormDestroy();
        } catch (const std::exception& e) {
            if (onError) onError(e.what());
        } catch (...) {
            if (onError) onError("");
        }
    }
}

void CreateProgramForms(FormOwner& owner, const controller::ControllerWiring& wiring) {
    // The settings window fills the program-wide state that the controller
    // reads on its creation: the order matters.
    MainF = owner.CreateForm<settings::TMainF>();
    // CreateForm runs FormCreate before it returns, so MessageF is still null during the
    // controller's own creation.
    MessageF = owner.CreateForm<controller::TMessageF>(wiring);
    AboutF = owner.CreateForm<TAboutF>();
    MainF->SetCaption(kApplicationTitle);
}

void DestroyProgramForms(FormOwner& owner, const std::function<void(const std::string&)>& onError) {
    MainF = nullptr;
    MessageF = nullptr;
    AboutF = nullptr;
    owner.DestroyAll(onError);
}

int RunProgram() {
    // Before the first window: every coordinate and size in physical pixels.
    platform::UsePhysicalPixels();
    InitializeGlobal();
    if (!MayStart(platform::CommandLineArguments())) return 0;
    FormOwner owner;
    try {
        CreateProgramForms(owner);
        platform::RunMessageLoop();
    } catch (const std::exception& e) {
        ShowError(e.what());
    } catch (...) {
        ShowError("");
    }
    // Also reached after a failed creation. CreateForm stores a form before calling FormCreate, so
    // a form whose creation event threw gets its destruction event too.
    DestroyProgramForms(owner, ShowError);
    FinalizeGlobal();
    return 0;
}

}  // namespace app
