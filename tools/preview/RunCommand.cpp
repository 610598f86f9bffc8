#include "tools/preview/RunCommand.h"

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/sim/PngWriter.h"
#include "tools/preview/GifWriter.h"
#include "tools/preview/Interrupt.h"
#include "tools/preview/Trace.h"
#include "tools/preview/WorkFiles.h"

namespace fs = std::filesystem;

namespace preview {
namespace {

std::string ScriptProblem(const std::string& script, const ScriptError& e) {
    return "--pointer: '" + script + "' " + e.what();
}

// A script read again during the run: a line that has gone bad since the
// check fails the run, naming the file.
class RereadScript : public MoveSource {
public:
    RereadScript(std::string script, platform::Size screen) : script_(std::move(script)) {
        try {
            // The file may have vanished since PlanPath read it, so opening can fail here too.
            source_ = StreamPointerScript(script_, screen);
        } catch (const ScriptError& e) {
            throw std::runtime_error(ScriptProblem(script_, e));
        }
    }
    std::optional<PointerMove> Next() override {
        try {
            return source_->Next();
        } catch (const ScriptError& e) {
            throw std::runtime_error(ScriptProblem(script_, e));
        }
    }

private:
    std::string script_;
    std::unique_ptr<MoveSource> source_;
};

// The path of the run, each move made or read as the run reaches it. A
// script file is read through once here, keeping nothing, so that a bad line
// is refused before anything is written; the run reads it again. A script
// that cannot be read twice (a pipe) is held in memory instead.
MoveSourceFactory PlanPath(const Options& options) {
    if (options.pointerScript.empty())
        return [name = options.pathName, screen = options.screen, start = options.StartPoint(),
                ms = options.durationMs] { return BuiltInPathSource(name, screen, start, ms); };
    const std::string& script = options.pointerScript;
    try {
        std::error_code error;
        if (!fs::is_regular_file(script, error)) {
            std::string text;
            try {
                text = ReadWholeStoppably(script);
            } catch (const std::runtime_error&) {
                throw ScriptError("cannot be read");
            }
            auto moves = std::make_shared<const std::vector<PointerMove>>(ParsePointerScript(text, options.screen));
            return [moves] { return MovesFrom(*moves); };
        }
        const std::unique_ptr<MoveSource> check = StreamPointerScript(script, options.screen);
        while (check->Next()) ThrowIfInterrupted();
    } catch (const ScriptError& e) {
        throw UsageError(ScriptProblem(script, e));
    }
    return [script, screen = options.screen]() -> std::unique_ptr<MoveSource> {
        return std::make_unique<RereadScript>(script, screen);
    };
}

// The path with its links and ".." resolved; a path that cannot be (a link
// loop) is bad input, named by its flag.
fs::path ResolvedFor(const std::string& flag, const std::string& path) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    if (error) throw UsageError(flag + ": '" + path + "' cannot be followed: " + error.message());
    return resolved;
}

// Every output names its own file, none is the pointer script, and none
// lies inside the pack.
void CheckOutputsDistinct(const Options& options) {
    std::map<fs::path, std::string> claimed;
    if (!options.pointerScript.empty()) claimed[ResolvedFor("--pointer", options.pointerScript)] = "--pointer";
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--trace", &options.traceFile}, {"--gif", &options.gifFile}, {"--png", &options.pngFile}};
    for (const auto& [flag, path] : outputs) {
        if (path->empty()) continue;
        CheckOutputPath(flag, *path);
        CheckOutsidePack(flag, *path, options.programDir);
        const auto [it, fresh] = claimed.emplace(ResolvedFor(flag, *path), flag);
        if (!fresh) throw UsageError(std::string(flag) + " and " + it->second + " name the same file '" + *path + "'");
    }
}

// Built in place, so PendingOutput needs neither a copy nor a move.
std::optional<PendingOutput> PendingIfWanted(const fs::path& path) {
    if (path.empty()) return std::nullopt;
    return std::optional<PendingOutput>(std::in_place, path);
}

}  // namespace

std::unique_ptr<GifAnimation> OpenGif(const PendingOutput& output, platform::Size screen) {
    try {
        return std::make_unique<GifAnimation>(output.temporary().string(), screen);
    } catch (const GifWriteError&) {
        throw std::runtime_error("cannot create " + output.final().string());
    }
}

namespace {

// The outputs of one run, open under their temporary names until every one
// of them is complete.
class RunOutputs {
public:
    explicit RunOutputs(const RunPlan& plan)
        : screen_(plan.setup.screen),
          traceFile_(PendingIfWanted(plan.traceFile)),
          gifFile_(PendingIfWanted(plan.gifFile)),
          pngFile_(PendingIfWanted(plan.pngFile)) {
        if (traceFile_) {
            // Binary mode keeps newlines from being translated on Windows.
            trace_.open(traceFile_->temporary(), std::ios::binary);
            if (!trace_) throw std::runtime_error("cannot create " + traceFile_->final().string());
            traceWriter_ = std::make_unique<TraceWriter>(trace_);
        }
        if (gifFile_) gif_ = OpenGif(*gifFile_, screen_);
    }

    // The frame hook holds `this` and a reference to `schedule`, so both must outlive the run.
    RunHooks Hooks(const FrameSchedule& schedule) {
        RunHooks hooks;
        hooks.events = traceWriter_.get();
        if (gif_ || pngFile_)
            hooks.onFrame = [this, &schedule](std::size_t frame, const std::vector<std::uint8_t>& rgba) {
                if (gif_) gif_->AddFrame(rgba, schedule.DelayCentiseconds(frame));
                // With a GIF every frame arrives here, so the PNG picks out its own: of 25 frames,
                // index 24.
                if (pngFile_ && frame + 1 == schedule.count()) lastFrame_ = rgba;
            };
        // Without a GIF only the closing picture can matter, so the run need not compose the
        // others.
        hooks.lastFrameOnly = !gif_;
        return hooks;
    }

    // Completing comes first and renaming second: an output that fails to complete throws before
    // any file gets its final name.
    void FinishAndCommit() {
        if (traceFile_) FinishTrace();
        if (gif_) gif_->Finish();
        if (pngFile_) WriteLastFrame();
        for (auto* output : {&traceFile_, &gifFile_, &pngFile_})
            if (*output) (*output)->Commit();
    }

private:
    void FinishTrace() {
        // Closing flushes the buffered rest and sets the fail state if that goes wrong, so the
        // test has to follow it.
        trace_.close();
        if (trace_.fail()) throw std::runtime_error("cannot write " + traceFile_->final().string());
    }

    void WriteLastFrame() {
        // lastFrame_ is filled by now, since a schedule has at least one frame and its last is
        // captured in either mode.
        if (!sim::WritePngRgba(pngFile_->temporary().string(), static_cast<std::uint32_t>(screen_.width),
                               static_cast<std::uint32_t>(screen_.height), lastFrame_))
            throw std::runtime_error("cannot write " + pngFile_->final().string());
    }

    platform::Size screen_;
    // Declared before what writes into them, so the writers close first.
    std::optional<PendingOutput> traceFile_, gifFile_, pngFile_;
    std::ofstream trace_;
    std::unique_ptr<TraceWriter> traceWriter_;
    std::unique_ptr<GifAnimation> gif_;
    // RGBA of the schedule's last frame, kept only when a PNG is wanted.
    std::vector<std::uint8_t> lastFrame_;
};

}  // namespace

RunPlan PlanRun(const Options& options) {
    CheckProgramDir("--dir", options.programDir);
    // Done before PlanPath, so a clash of outputs is refused without reading a long script.
    CheckOutputsDistinct(options);
    RunPlan plan;
    plan.packDir = options.programDir;
    plan.setup.durationMs = options.durationMs;
    plan.setup.screen = options.screen;
    plan.setup.start = options.StartPoint();
    plan.setup.path = PlanPath(options);
    plan.setup.hookMissing = options.hookMissing;
    plan.setup.fps = options.fps;
    plan.traceFile = options.traceFile;
    plan.gifFile = options.gifFile;
    plan.pngFile = options.pngFile;
    return plan;
}

void ReportRunWarnings(const RunResult& result, const std::string& prefix, std::ostream& err) {
    for (const std::string& text : result.errorBoxes)
        err << prefix << "warning: the program showed an error box: " << text << '\n';
    // An exception that escapes a handler gives both warnings, its text as an error box and the
    // early end.
    if (result.endedEarly) err << prefix << "warning: the program ended at t=" << result.endTime << " ms\n";
}

void ExecuteRun(const RunPlan& plan, ProgressLine& progress, std::ostream& err) {
    const PrivateProgramFolder folder(plan.packDir);
    RunSetup setup = plan.setup;
    setup.programFolder = folder.path();
    const FrameSchedule schedule(setup.durationMs, setup.fps);
    // Opened before the run, so an output that cannot be created fails without any rendering.
    RunOutputs outputs(plan);
    RunHooks hooks = outputs.Hooks(schedule);
    hooks.checkStop = ThrowIfInterrupted;
    hooks.onProgress = [&](std::uint64_t now) {
        // checkStop is called only at file reads; this check after each frame covers stretches
        // without any. It runs outside the program's handlers, so the exception goes straight to
        // the caller.
        ThrowIfInterrupted();
        progress.Update("nuxo-preview: rendering", now, setup.durationMs);
    };
    const RunResult result = RunProgramOnDesktop(setup, hooks);
    // Wiped first, or the warnings would start on top of the percentage.
    progress.Clear();
    // Warnings do not hold back the commit: a program that ended early still leaves its outputs.
    ReportRunWarnings(result, "nuxo-preview: ", err);
    outputs.FinishAndCommit();
}

}  // namespace preview
