#include "tools/preview/PreviewRun.h"

#include <algorithm>
#include <exception>

#include "app/ErrorReport.h"
#include "app/Global.h"
#include "app/Messages.h"
#include "app/Program.h"
#include "effects/Random.h"
#include "effects/TailBaseForm.h"
#include "platform/Application.h"
#include "platform/sim/SimDesktop.h"
#include "tools/preview/Interrupt.h"
#include "tools/preview/Trace.h"

namespace preview {
namespace {

constexpr std::uint64_t kMsPerSecond = 1000;
constexpr std::uint64_t kMsPerCentisecond = 10;

sim::Desktop& Desktop() { return sim::Desktop::Get(); }

// The path's moves fed to the desktop as its clock reaches them. An error of
// the source stops the feed and is kept for the run to raise outside the
// program's own handlers, which would show it as the program's error.
class PathFeed {
public:
    explicit PathFeed(const MoveSourceFactory& path) {
        // Opening a script file is reading it: stoppable like any other read.
        if (path) source_ = path();
    }
    // The desktop outlives the run: it must not call into a feed that is gone.
    ~PathFeed() {
        Desktop().SetPointerFeed(nullptr);
        Desktop().stopCheck = nullptr;
    }
    PathFeed(const PathFeed&) = delete;
    PathFeed& operator=(const PathFeed&) = delete;

    sim::Desktop::PointerFeed Feed() {
        return [this](std::uint64_t& t, platform::Point& p) {
            if (!source_ || error_) return false;
            try {
                const std::optional<PointerMove> move = source_->Next();
                if (!move) return false;
                t = move->t;
                p = move->p;
                return true;
            } catch (...) {
                error_ = std::current_exception();
                return false;
            }
        };
    }

    void RethrowError() const {
        if (error_) std::rethrow_exception(error_);
    }

private:
    std::unique_ptr<MoveSource> source_;
    std::exception_ptr error_;
};

// The desktop and the program-wide state as at program load, t = 0.
void PrepareDesktop(const RunSetup& setup, const RunHooks& hooks, PathFeed& feed) {
    Desktop().Reset(setup.screen);
    Desktop().SetProgramFolder(setup.programFolder.string());
    Desktop().hookMode = setup.hookMissing ? sim::HookLibraryMode::Missing : sim::HookLibraryMode::Present;
    Desktop().SetPointer(setup.start);
    Desktop().SetPointerFeed(feed.Feed());
    Desktop().stopCheck = hooks.checkStop;
    effects::ResetRandom();
    effects::TBaseForm::ResetSerialsForTests();
    app::ResetGlobalForTests();
}

// The program as RunProgram runs it, with the message loop handed out in
// steps: an exception that escapes start-up or a handler is shown in the
// error box and ends the program, and the end destroys the forms in reverse
// order and releases the program-wide state.
class ProgramSession {
public:
    explicit ProgramSession(const controller::ControllerWiring& wiring) {
        try {
            Guard([this, &wiring] { app::CreateProgramForms(owner_, wiring); });
        } catch (...) {
            End();  // the forms made so far, as at any other end
            throw;
        }
    }

    ~ProgramSession() { End(); }
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Runs the loop up to `t`; false once the program has ended.
    bool RunUntil(std::uint64_t t) {
        if (running_) Guard([t] { Desktop().RunUntil(t); });
        if (Desktop().quitRequested) running_ = false;
        return running_;
    }

    bool running() const { return running_; }

    // The tray menu's Exit: the forms are destroyed in reverse order.
    void End() {
        if (ended_) return;
        ended_ = true;
        running_ = false;
        Desktop().stopCheck = nullptr;  // the end runs to its end
        owner_.DestroyAll(app::ShowError);
        app::MainF = nullptr;
        app::MessageF = nullptr;
        app::AboutF = nullptr;
        app::FinalizeGlobal();
    }

private:
    template <typename Step>
    void Guard(Step step) {
        try {
            step();
        } catch (const Interrupted&) {
            throw;  // the user stopping the run is no error of the program
        } catch (const std::exception& e) {
            app::ShowError(e.what());
            running_ = false;
        } catch (...) {
            app::ShowError("");
            running_ = false;
        }
    }

    app::FormOwner owner_;
    bool running_ = true;
    bool ended_ = false;
};

bool WantsFrame(const RunHooks& hooks, const FrameSchedule& schedule, std::size_t frame) {
    if (!hooks.onFrame) return false;
    return !hooks.lastFrameOnly || frame + 1 == schedule.count();
}

void Report(const RunHooks& hooks) {
    if (hooks.onProgress) hooks.onProgress(Desktop().Now());
}

}  // namespace

FrameSchedule::FrameSchedule(std::uint64_t durationMs, int fps) : fps_(fps) {
    const std::uint64_t framesCovering = (durationMs * fps + kMsPerSecond - 1) / kMsPerSecond;
    count_ = static_cast<std::size_t>(std::max<std::uint64_t>(1, framesCovering));
}

std::uint64_t FrameSchedule::TimeOf(std::size_t frame) const { return frame * kMsPerSecond / fps_; }

int FrameSchedule::DelayCentiseconds(std::size_t frame) const {
    const auto centiseconds = [this](std::size_t f) { return (TimeOf(f) + kMsPerCentisecond / 2) / kMsPerCentisecond; };
    return static_cast<int>(centiseconds(frame + 1) - centiseconds(frame));
}

RunResult RunProgramOnDesktop(const RunSetup& setup, const RunHooks& hooks) {
    PathFeed feed(setup.path);
    PrepareDesktop(setup, hooks, feed);
    const FrameSchedule schedule(setup.durationMs, setup.fps);
    RunResult result;
    {
        ProgramSession program({setup.drawingPath, hooks.events});
        if (hooks.onStarted && program.running()) hooks.onStarted();
        for (std::size_t frame = 0; frame < schedule.count(); ++frame) {
            // A program that ended early is gone from the screen for the
            // rest of the pictures.
            if (!program.RunUntil(schedule.TimeOf(frame))) program.End();
            feed.RethrowError();
            if (WantsFrame(hooks, schedule, frame)) hooks.onFrame(frame, Desktop().CompositeScreen());
            Report(hooks);
        }
        program.RunUntil(setup.durationMs);
        feed.RethrowError();
        result.endedEarly = !program.running();
        result.endTime = Desktop().Now();
        program.End();
        Report(hooks);
    }
    for (const auto& [title, text] : Desktop().errorBoxes) result.errorBoxes.push_back(text);
    return result;
}

}  // namespace preview
