// libFuzzer target for the category catalogue and its folder lists.
//
// Input: CATEGORY.INI-BYTES \0 CONFIG.INI-BYTES. The readers of the catalogue
// run on it directly (the offered categories, each one's behaviour and
// folder list), then the whole program starts with it on the simulated
// desktop, beside a small Cursor tree, applies the active category and runs
// a short while: the settings window lists the images of the folder lists,
// the controller reads the category's parameters and the effects load and
// draw their images. Properties:
//  - a folder list is never empty, no name holds '|', only the first name
//    may be empty, and the names with a '|' after each spell the value's
//    start (a value without '|' is one empty name);
//  - every offered category has State set;
//  - the program's run ends without a sanitizer report.
#include "fuzz/FuzzFiles.h"
#include "platform/sim/PngWriter.h"
#include "storage/Catalogue.h"
#include "tools/preview/PreviewRun.h"

namespace {

namespace fs = std::filesystem;

// A program folder with a few images in folders the seeds name.
const fs::path& ProgramFolder() {
    static const fs::path folder = [] {
        const fs::path root = fuzz::ScratchFolder() / "program";
        const std::pair<const char*, std::uint32_t> images[] = {
            {"Dot/a.png", 8}, {"Dot/b.png", 5}, {"Star/a.png", 16}, {"a.png", 3}};
        for (const auto& [name, side] : images) {
            const fs::path path = root / "Cursor" / name;
            fs::create_directories(path.parent_path());
            std::vector<std::uint8_t> rgba(std::size_t{side} * side * 4);
            for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 37 + side);
            fuzz::Require(sim::WritePngRgba(path.string(), side, side, rgba), "cannot write a fixture image");
        }
        return root;
    }();
    return folder;
}

void CheckFolderList(const std::string& value) {
    const std::vector<std::string> names = storage::ParseFolderList(value);
    fuzz::Require(!names.empty(), "an empty folder list");
    std::string spelled;
    for (std::size_t i = 0; i < names.size(); ++i) {
        fuzz::Require(names[i].find('|') == std::string::npos, "a folder name holds '|'");
        fuzz::Require(i == 0 || !names[i].empty(), "an empty folder name after the first");
        spelled += names[i] + "|";
    }
    if (value.find('|') == std::string::npos)
        fuzz::Require(names.size() == 1 && names[0].empty(), "a value without '|' is not the root alone");
    else
        fuzz::Require(value.compare(0, spelled.size(), spelled) == 0, "the names do not spell the value's start");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> f = fuzz::SplitFields(data, size, 1);
    const fs::path& program = ProgramFolder();
    fuzz::WriteFile(program / "Category.ini", f[0]);
    fuzz::WriteFile(program / "Config.ini", f[1]);

    const storage::IniFile catalogue((program / "Category.ini").string());
    for (const std::string& name : storage::EnumerateCategories(catalogue)) {
        fuzz::Require(storage::ReadCategoryBehaviour(catalogue, name).state, "an offered category without State");
        CheckFolderList(catalogue.ReadString(name, "Directory", ""));
    }
    CheckFolderList(f[0].substr(0, 200));

    preview::RunSetup setup;
    setup.programFolder = program;
    setup.durationMs = 60;
    setup.screen = {320, 240};
    setup.start = {160, 120};
    setup.path = [] { return preview::BuiltInPathSource("zigzag", {320, 240}, {160, 120}, 60); };
    preview::RunProgramOnDesktop(setup, {});
    return 0;
}
