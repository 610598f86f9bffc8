// The one way the program tells the user of an error: the standard error box,
// titled with the program's name. An event handler that may fail (a refused
// write of Config.ini, a catalogue that cannot be read) runs through
// RunReportingErrors, so that the failure is shown and the window it belongs
// to carries on.
#pragma once
#include <exception>
#include <functional>
#include <string>

#include "app/Messages.h"
#include "platform/Application.h"

namespace app {

inline void ShowError(const std::string& text) { platform::ShowErrorBox(kApplicationTitle, text); }

// Runs `action`; an exception that escapes it is shown in the error box and
// goes no further.
inline void RunReportingErrors(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

// `method` of `form` as the controls call an event handler, reporting errors.
template <typename Form, typename... Args>
std::function<void(Args...)> ReportingErrors(Form* form, void (Form::*method)(Args...)) {
    return [form, method](Args... args) { RunReportingErrors([&] { (form->*method)(args...); }); };
}

}  // namespace app
