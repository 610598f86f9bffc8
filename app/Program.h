// The program's entry: the command-line rules, the autostart check, the
// single-instance rule, the creation of the three forms in their fixed order,
// the message loop, and the shut-down that destroys the forms in reverse.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controller/MessageForm.h"
#include "platform/Form.h"

namespace app {

enum class ArgumentVerdict {
    NormalStart,  // no argument
    AutoStart,    // exactly "-start": start only when AutoStartup is on
    Reject,       // anything else: end at once
};

ArgumentVerdict ClassifyArguments(const std::vector<std::string>& args);

// AutoStartup of section General in Config.ini in `programFolder`; true when
// the file, the section or the key is missing or unreadable.
bool AutoStartupEnabled(const std::string& programFolder);

// Posts WM_SHOW_SETTINGS to a running instance's settings window. Returns
// true when one was found.
bool SignalRunningInstance();

// Owns the forms: creates each, runs its creation event before the next one
// is made, and destroys them in reverse order of creation.
class FormOwner {
public:
    ~FormOwner() { DestroyAll({}); }

    template <typename T, typename... Args>
    T* CreateForm(Args&&... args) {
        auto form = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = form.get();
        forms_.push_back(std::move(form));
        raw->FormCreate();
        return raw;
    }

    // A destruction event that throws is reported to `onError`; the other
    // forms are still destroyed.
    void DestroyAll(const std::function<void(const std::string&)>& onError);

private:
    std::vector<std::unique_ptr<platform::Form>> forms_;
};

// Creates the forms and sets the titles (steps that may throw). The forms
// live in `owner`; the controller is made with `wiring`.
void CreateProgramForms(FormOwner& owner, const controller::ControllerWiring& wiring = {});

// The program's end: the forms are made unreachable first (the global
// pointers cleared; each form's destruction event removes what the system
// could still deliver to it), then destroyed in reverse order of creation.
// An error a destruction event reports (a refused Config.ini write) runs an
// error box with its own message loop, so nothing may lead to a destroyed
// form by then.
void DestroyProgramForms(FormOwner& owner, const std::function<void(const std::string&)>& onError);

// Checks the arguments and the running instance; returns false when the
// process should end at once.
bool MayStart(const std::vector<std::string>& args);

// The whole program: returns the exit code, always 0. An exception that
// escapes start-up or the message loop is shown in the standard error box.
int RunProgram();

}  // namespace app
