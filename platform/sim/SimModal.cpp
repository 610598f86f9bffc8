// Modal showings on the simulated desktop: a modal showing runs the
// desktop's modal loop, which takes the tests' scripted steps, with the
// program's other windows disabled until EndModal or the user's close button
// ends it.
#include <algorithm>
#include <map>
#include <vector>

#include "platform/Form.h"
#include "platform/sim/SimDesktop.h"

namespace platform {

namespace {
sim::Desktop& D() { return sim::Desktop::Get(); }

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
