#include "tools/preview/Gallery.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engines/AsciiCase.h"
#include "storage/Catalogue.h"
#include "storage/IniFile.h"
#include "tools/preview/GifWriter.h"
#include "tools/preview/Interrupt.h"
#include "tools/preview/RunCommand.h"
#include "tools/preview/WorkFiles.h"

namespace fs = std::filesystem;

namespace preview {
namespace {

constexpr const char* kIndexFile = "index.html";
constexpr const char* kGalleryExtension = ".gif";

// Quotes are escaped as well as angle brackets, since the results also go into attribute values
// such as src and alt.
std::string Html(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

void WriteSelectingConfig(const fs::path& programFolder, const std::string& category) {
    // Truncating replaces the selection written for the category before.
    std::ofstream config(programFolder / kConfigFile, std::ios::binary | std::ios::trunc);
    config << "[General]\r\nCurrentSelect=" << category << "\r\n";
    // Closed before the check because buffered bytes may reach the disk only now, and a failed
    // write would otherwise go unnoticed.
    config.close();
    if (config.fail()) throw std::runtime_error("cannot write the private " + std::string(kConfigFile));
}

RunResult RenderCategory(const GalleryPlan& plan, const GalleryEntry& entry, const fs::path& programFolder,
                         const std::string& progressLabel, ProgressLine& progress) {
    // Has to come before the run, which is to find this category selected in its program folder.
    WriteSelectingConfig(programFolder, entry.name);
    // A copy, so that the folder set here does not end up in the plan shared by all categories.
    RunSetup setup = plan.setup;
    setup.programFolder = programFolder;
    const FrameSchedule schedule(setup.durationMs, setup.fps);
    PendingOutput output(plan.outDir / entry.fileName);
    const std::unique_ptr<GifAnimation> gif = OpenGif(output, setup.screen);
    RunHooks hooks;
    hooks.onFrame = [&](std::size_t frame, const std::vector<std::uint8_t>& rgba) {
        gif->AddFrame(rgba, schedule.DelayCentiseconds(frame));
    };
    hooks.checkStop = ThrowIfInterrupted;
    hooks.onProgress = [&](std::uint64_t now) {
        // The stop check is made here as well as in checkStop, so an interrupt is also noticed
        // whenever progress is reported.
        ThrowIfInterrupted();
        progress.Update(progressLabel, now, setup.durationMs);
    };
    const RunResult result = RunProgramOnDesktop(setup, hooks);
    // Finish closes the GIF and throws if that fails, so Commit is reached only with a complete
    // file. An exception anywhere earlier skips Commit too.
    gif->Finish();
    output.Commit();
    return result;
}

void WriteIndex(const GalleryPlan& plan) {
    PendingOutput output(plan.outDir / kIndexFile);
    std::ofstream page(output.temporary(), std::ios::binary);
    page << GalleryIndexHtml(plan);
    page.close();
    if (page.fail()) throw std::runtime_error("cannot write " + output.final().string());
    output.Commit();
}

std::string ParametersTable(const SectionEntries& parameters) {
    std::string html = "<table>\n";
    for (const auto& [key, value] : parameters)
        html += "<tr><th>" + Html(key) + "</th><td>" + Html(value) + "</td></tr>\n";
    return html + "</table>\n";
}

}  // namespace

SectionEntries ReadSectionEntries(const fs::path& iniFile, const std::string& section) {
    const storage::IniFile ini(iniFile.string());
    SectionEntries entries;
    std::vector<std::string> seen;
    for (const std::string& key : ini.ReadKeyNames(section)) {
        // A key written twice reads as its first line, and is shown once.
        if (std::any_of(seen.begin(), seen.end(),
                        [&](const std::string& s) { return platform::SameIgnoringAsciiCase(s, key); }))
            continue;
        seen.push_back(key);
        entries.emplace_back(key, ini.ReadString(section, key, ""));
    }
    return entries;
}

std::string GalleryFileName(const std::string& category, std::vector<std::string>& taken) {
    std::string base;
    // The unsigned type matters, as isalnum must not be given a negative value. The name is
    // handled byte by byte, so a character of several bytes can become several underscores.
    for (unsigned char c : category) base += (std::isalnum(c) || c == '-' || c == '_') ? static_cast<char>(c) : '_';
    std::string name = base;
    // `taken` holds lower-case names without extension, so names that differ only in case cannot
    // overwrite each other on a file system that ignores case. With "Red Star" and then "red_star"
    // the files are Red_Star.gif and red_star-2.gif.
    for (int suffix = 2; std::find(taken.begin(), taken.end(), platform::AsciiLowered(name)) != taken.end(); ++suffix)
        name = base + "-" + std::to_string(suffix);
    taken.push_back(platform::AsciiLowered(name));
    return name + kGalleryExtension;
}

GalleryPlan PlanGallery(const Options& options) {
    CheckProgramDir("--gallery", options.programDir);
    std::error_code error;
    // A folder that does not exist yet is accepted, since ExecuteGallery creates it; only
    // something else of that name is refused.
    if (fs::exists(options.galleryOut, error) && !fs::is_directory(options.galleryOut, error))
        throw UsageError("--out: '" + options.galleryOut + "' is not a folder");
    CheckOutsidePack("--out", options.galleryOut, options.programDir);
    const fs::path catalogue = fs::path(options.programDir) / kCatalogueFile;
    const std::vector<std::string> names = storage::EnumerateCategories(storage::IniFile(catalogue.string()));
    if (names.empty())
        throw UsageError("--gallery: '" + catalogue.string() +
                         "' offers no category (General Count and Name<n>, each with State=1)");
    GalleryPlan plan;
    plan.packDir = options.programDir;
    plan.outDir = options.galleryOut;
    plan.pathName = options.pathName;
    plan.setup.durationMs = options.durationMs;
    plan.setup.screen = options.screen;
    plan.setup.start = options.StartPoint();
    // Captures copies of the values, so the plan stays usable after `options` is gone.
    plan.setup.path = [name = options.pathName, screen = options.screen, start = plan.setup.start,
                       ms = options.durationMs] { return BuiltInPathSource(name, screen, start, ms); };
    plan.setup.fps = options.fps;
    // Shared by the whole loop, so each file name is checked against all those given out before
    // it.
    std::vector<std::string> taken;
    for (const std::string& name : names)
        plan.entries.push_back({name, GalleryFileName(name, taken), ReadSectionEntries(catalogue, name), ""});
    return plan;
}

bool ExecuteGallery(GalleryPlan& plan, ProgressLine& progress, std::ostream& err) {
    fs::create_directories(plan.outDir);
    const PrivateProgramFolder folder(plan.packDir);
    bool allRendered = true;
    for (std::size_t i = 0; i < plan.entries.size(); ++i) {
        GalleryEntry& entry = plan.entries[i];
        const std::string label = "nuxo-preview: " + entry.name + " (" + std::to_string(i + 1) + "/" +
                                  std::to_string(plan.entries.size()) + ")";
        // One category's failure must not cost the others. The handler takes only what derives
        // from std::exception; anything else leaves the function at once, before the index is
        // written.
        try {
            const RunResult result = RenderCategory(plan, entry, folder.path(), label, progress);
            // The progress line is cleared before anything else is printed, so that warnings do
            // not run into it.
            progress.Clear();
            ReportRunWarnings(result, "nuxo-preview: " + entry.name + ": ", err);
        } catch (const std::exception& e) {
            progress.Clear();
            entry.failure = e.what();
            err << "nuxo-preview: " << entry.name << ": " << e.what() << '\n';
            allRendered = false;
        }
    }
    WriteIndex(plan);
    return allRendered;
}

std::string GalleryIndexHtml(const GalleryPlan& plan) {
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         << "<title>Nuxo Cursor gallery</title>\n<style>\n"
         << "body { font-family: sans-serif; background: #f4f4f4; margin: 1.5em; }\n"
         << ".category { display: inline-block; vertical-align: top; background: #fff; margin: 0 1em 1em 0;"
            " padding: 0.5em 1em 1em; border-radius: 6px; box-shadow: 0 1px 3px #0003; }\n"
         << "img { display: block; max-width: 100%; height: auto; }\n"
         << "th { text-align: left; padding-right: 1em; font-weight: normal; color: #555; }\n"
         << "td, th { font-size: 0.85em; font-family: monospace; }\n"
         << ".failure { color: #a00; }\n</style>\n</head>\n<body>\n"
         << "<h1>Nuxo Cursor gallery</h1>\n<p>Every offered category of <code>" << Html(plan.packDir.string())
         << "</code>, " << plan.setup.durationMs << " ms along the <code>" << Html(plan.pathName)
         << "</code> path on a " << plan.setup.screen.width << "x" << plan.setup.screen.height
         << " screen.</p>\n";
    for (const GalleryEntry& entry : plan.entries) {
        html << "<div class=\"category\">\n<h2>" << Html(entry.name) << "</h2>\n";
        // An empty failure text is what marks a rendered category. The picture is named without a
        // folder because the page lies beside it in the output folder.
        if (entry.failure.empty())
            html << "<img src=\"" << Html(entry.fileName) << "\" alt=\"" << Html(entry.name) << "\" width=\""
                 << plan.setup.screen.width << "\" height=\"" << plan.setup.screen.height << "\">\n";
        else
            html << "<p class=\"failure\">Not rendered: " << Html(entry.failure) << "</p>\n";
        html << ParametersTable(entry.parameters) << "</div>\n";
    }
    html << "</body>\n</html>\n";
    return html.str();
}

}  // namespace preview
