/*
 * Turns the words of a command line into an exit code. The words are parsed into options, the mode
 * picks help, a single run or a gallery, and both kinds of rendering make a plan before they
 * execute it. Errors travel up as exceptions and are turned into a message and an exit code in one
 * place.
 */
#include "tools/preview/CommandLine.h"

#include <exception>

#include "tools/preview/Gallery.h"
#include "tools/preview/Interrupt.h"
#include "tools/preview/Options.h"
#include "tools/preview/RunCommand.h"

namespace preview {
namespace {

constexpr const char* kPrefix = "nuxo-preview: ";
constexpr int kExitInterrupted = 130;  // as a shell reports a Ctrl-C

int RunOnce(const Options& options, ProgressLine& progress, std::ostream& err) {
    const RunPlan plan = PlanRun(options);
    ExecuteRun(plan, progress, err);
    return kExitSuccess;
}

int RunGallery(const Options& options, ProgressLine& progress, std::ostream& err) {
    // Not const, because ExecuteGallery notes in the plan why a category failed.
    GalleryPlan plan = PlanGallery(options);
    return ExecuteGallery(plan, progress, err) ? kExitSuccess : kExitFailure;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress) {
    // Declared outside the try block so that the handlers can clear a half-drawn progress line
    // before they print.
    ProgressLine progress(err, showProgress);
    const ScopedInterruptHandler interrupts;
    try {
        const Options options = ParseOptions(args);
        switch (options.mode) {
            case Mode::Help: out << UsageText(); return kExitSuccess;
            case Mode::Gallery: return RunGallery(options, progress, err);
            case Mode::Run: return RunOnce(options, progress, err);
        }
    } catch (const UsageError& e) {
        progress.Clear();
        err << kPrefix << e.what() << '\n';
        return kExitBadInput;
    } catch (const std::exception& e) {
        progress.Clear();
        err << kPrefix << e.what() << '\n';
        return kExitFailure;
    } catch (const Interrupted&) {
        progress.Clear();
        err << kPrefix << "interrupted\n";
        return kExitInterrupted;
    }
    return kExitFailure;
}

}  // namespace preview
