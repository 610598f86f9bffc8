// libFuzzer target for the category catalogue.
//
// Input: CATEGORY.INI-BYTES \0 CONFIG.INI-BYTES. The catalogue's offered
// categories, which the program finds from the slots that General's keys
// name, are held to the plain walk of every slot from 0 to Count - 1; then
// the whole program starts with it on the simulated desktop, beside a small
// Cursor tree, applies the active category and runs a short while: the
// settings window lists the images of the folder lists, the controller
// reads the category's parameters and the effects load and draw their
// images. Properties:
//  - the offered categories are those of the slot-by-slot walk, in order
//    (for a Count the walk can cover; beyond it, the named slots below that
//    far are those whose name the walk reads);
//  - the program's run ends without a sanitizer report.
#include "fuzz/FuzzFiles.h"
#include "fuzz/SeedMaker.h"
#include "storage/Catalogue.h"
#include "tools/preview/PreviewRun.h"

namespace {

namespace fs = std::filesystem;

// How far the plain walk goes: far enough for any Count a seed or a small
// mutation of one holds.
constexpr std::int32_t kWalkedSlots = 10000;

std::string NameInSlot(const storage::IniFile& catalogue, std::int32_t n) {
    return catalogue.ReadString(storage::kGeneralSection, "Name" + std::to_string(n), "");
}

// Every slot read in turn, as the catalogue's format describes it.
std::vector<std::string> WalkEverySlot(const storage::IniFile& catalogue, std::int32_t count) {
    std::vector<std::string> offered;
    for (std::int32_t n = 0; n < count; ++n) {
        const std::string name = NameInSlot(catalogue, n);
        if (!name.empty() && catalogue.ReadBool(name, "State", false)) offered.push_back(name);
    }
    return offered;
}

void CheckOfferedCategories(const storage::IniFile& catalogue) {
    const std::int32_t count = catalogue.ReadInteger(storage::kGeneralSection, "Count", 0);
    if (count <= kWalkedSlots) {
        fuzz::Require(storage::EnumerateCategories(catalogue) == WalkEverySlot(catalogue, count),
                      "the offered categories are not those of the slot-by-slot walk");
        return;
    }
    const std::vector<std::int32_t> named =
        storage::NamedSlots(catalogue.ReadKeyNames(storage::kGeneralSection), count);
    std::vector<std::int32_t> withName;
    for (std::int32_t n = 0; n < kWalkedSlots; ++n)
        if (!NameInSlot(catalogue, n).empty()) withName.push_back(n);
    std::vector<std::int32_t> namedBelow;
    for (std::int32_t n : named)
        if (n < kWalkedSlots && !NameInSlot(catalogue, n).empty()) namedBelow.push_back(n);
    fuzz::Require(namedBelow == withName, "the named slots miss a slot the walk finds a name in");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> f = fuzz::SplitFields(data, size, 1);
    const fs::path program = fuzz::ScratchFolder() / "program";
    fuzzseeds::LayCatalogueProgram(program, f[0], f[1]);
    CheckOfferedCategories(storage::IniFile((program / "Category.ini").string()));
    preview::RunProgramOnDesktop(fuzzseeds::CatalogueRun(program), {});
    return 0;
}
