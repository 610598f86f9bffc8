// The single run of nuxo-preview (--dir): the checks of every input and
// output before anything is written, then the run with its trace, GIF and
// PNG written under temporary names and renamed into place only when the
// whole run has succeeded.
#pragma once
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "tools/preview/GifWriter.h"
#include "tools/preview/Options.h"
#include "tools/preview/PreviewRun.h"
#include "tools/preview/Progress.h"
#include "tools/preview/WorkFiles.h"

namespace preview {

struct RunPlan {
    std::filesystem::path packDir;
    RunSetup setup;  // everything but the program folder, which is made by the run
    std::filesystem::path traceFile, gifFile, pngFile;  // empty: not wanted
};

// Checks the folder, reads the pointer script or builds the path, checks the
// output paths. Throws UsageError; touches no file.
RunPlan PlanRun(const Options& options);

// Runs and writes the outputs. The program's error boxes and an early end
// are reported on `err` as warnings. Throws std::runtime_error when an
// output cannot be written; no output file is left behind then.
void ExecuteRun(const RunPlan& plan, ProgressLine& progress, std::ostream& err);

// The animation of a pending output, written to its temporary name; an
// error names the final file.
std::unique_ptr<GifAnimation> OpenGif(const PendingOutput& output, platform::Size screen);

// The warnings about a finished run, one line each, for `err`.
void ReportRunWarnings(const RunResult& result, const std::string& prefix, std::ostream& err);

}  // namespace preview
