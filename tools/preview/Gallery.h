// The gallery of a pack (--gallery DIR --out FOLDER): every offered category
// of the catalogue (General Count / Name<n> with State true) rendered along
// one path into FOLDER/<name>.gif, and FOLDER/index.html showing each
// animation with its name and the keys of its catalogue section.
//
// Each category is shown by writing a Config.ini that selects it
// ([General] CurrentSelect=<name>) into the private copy of the pack, so
// every category shows the catalogue's own defaults whatever the pack's
// Config.ini holds.
#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tools/preview/Options.h"
#include "tools/preview/PreviewRun.h"
#include "tools/preview/Progress.h"

namespace preview {

using SectionEntries = std::vector<std::pair<std::string, std::string>>;

struct GalleryEntry {
    std::string name;      // the category's name, as in the catalogue
    std::string fileName;  // its picture in the output folder
    SectionEntries parameters;
    std::string failure;   // why it was not rendered; empty when it was
};

struct GalleryPlan {
    std::filesystem::path packDir;
    std::filesystem::path outDir;
    std::string pathName;
    RunSetup setup;  // shared by every category; the program folder is made by the run
    std::vector<GalleryEntry> entries;
};

// The keys and values of a catalogue section as the program reads them
// (storage::IniFile), in file order; a key written twice is shown once, with
// the value that is read.
SectionEntries ReadSectionEntries(const std::filesystem::path& iniFile, const std::string& section);

// A file name made of the category name's letters, digits, '-' and '_'
// (others become '_'), unique among `taken` without regard to case.
std::string GalleryFileName(const std::string& category, std::vector<std::string>& taken);

// Checks the pack and the output folder and lists the offered categories.
// Throws UsageError; touches no file.
GalleryPlan PlanGallery(const Options& options);

// Renders every category, then writes index.html. A category that cannot be
// rendered is reported on `err` and named in the index; returns false then.
bool ExecuteGallery(GalleryPlan& plan, ProgressLine& progress, std::ostream& err);

// The index page.
std::string GalleryIndexHtml(const GalleryPlan& plan);

}  // namespace preview
