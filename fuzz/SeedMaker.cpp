/*
 * Builds the fuzz seeds in memory, checks them against the list of targets, and lays out the
 * program folder that a catalogue input runs in. MakeSeeds hands one vector to four makers in
 * turn, each of which appends its own corpus, so the same repository gives the same seeds in the
 * same order. A seed's corpus string is its link to ReadTargets: SeedProblems looks for the target
 * whose name without "_fuzz" equals it. The Dot and Star folders named by the catalogue texts are
 * ones LayCatalogueProgram makes, so the two have to change together. Files that cannot be read or
 * written end the work with std::runtime_error.
 */
#include "fuzz/SeedMaker.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/sim/PngWriter.h"
#include "tests/common/profile_cases.h"

namespace fs = std::filesystem;

namespace fuzzseeds {
namespace {

// Binary mode keeps CR LF pairs and image bytes exactly as they are on disk, so a seed does not
// depend on the host's text conversion.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), {}};
}

// The fields of an input, each ended by a NUL but the last.
std::string Fields(const std::vector<std::string>& fields) {
    // The inverse of fuzz::SplitFields with a count one below the number of fields. {"a", "b", ""}
    // becomes a NUL b NUL: an empty last field still leaves the separator before it. Only the last
    // field may itself contain a NUL, because one in an earlier field would shift all that follow.
    std::string joined;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) joined += '\0';
        joined += fields[i];
    }
    return joined;
}

// SECTION \0 KEY \0 VALUE \0 SECTION2 \0 KEY2 \0 FILE (fuzz/profile_fuzz.cpp):
// each case's operation as the write, its file as the file, a neighbour key
// as the second.
void ProfileSeeds(std::vector<Seed>& seeds) {
    // Six fields, so five separators. A case without a file gives the same empty last field as a
    // case whose file is empty.
    for (const profile_cases::ProfileCase& c : profile_cases::AllProfileCases())
        seeds.push_back({"profile", c.name,
                         Fields({c.section, c.key, c.argument, "General", "Count", c.fileBefore.value_or("")})});
}

// CATEGORY.INI \0 CONFIG.INI (fuzz/catalogue_fuzz.cpp). The fuzz target's
// program folder holds Cursor\Dot\ (a.png, b.png), Cursor\Star\a.png and
// Cursor\a.png. Every row a category shows has a range that holds its
// value, so that applying it keeps the value and windows are made.
void CatalogueSeeds(const fs::path& repo, std::vector<Seed>& seeds) {
    // Shared by all the catalogue seeds, so they differ only in their first field.
    const std::string config = "[General]\r\nAutoStartup=0\r\n";
    const std::pair<const char*, std::string> catalogues[] = {
        {"pack", ReadAll(repo / "assets" / "Category.ini")},
        // Particles thrown off by moves, and a ring around the pointer.
        {"preview",
         "[General]\r\nCount=4\r\nName0=Spark\r\nName1=Halo\r\nName3=Hidden\r\n"
         "[Spark]\r\nState=1\r\nDirectory=Dot|\r\nCursorType=2\r\nCursorSubType=0\r\n"
         "ParaEn0=1\r\nLabelPara0=Chance <1 in N>\r\nEditPara0=1\r\nUpDownParaMin0=1\r\nUpDownParaMax0=100\r\n"
         "ParaEn1=1\r\nEditPara1=20\r\nUpDownParaMin1=1\r\nUpDownParaMax1=200\r\n"
         "[Halo]\r\nState=1\r\nDirectory=Dot|\r\nCursorType=3\r\nCursorSubType=5\r\n"
         "ParaEn0=1\r\nEditPara0=6\r\nUpDownParaMin0=1\r\nUpDownParaMax0=36\r\n"
         "ParaEn1=1\r\nEditPara1=80\r\nUpDownParaMin1=0\r\nUpDownParaMax1=100\r\n"
         "ParaEn2=1\r\nEditPara2=30\r\nUpDownParaMin2=0\r\nUpDownParaMax2=200\r\n"
         "[Hidden]\r\nState=0\r\nCursorType=3\r\n"},
        // The catalogue's slots: gaps, a State of -1, none and 0, a name
        // past Count, folder lists with an empty first name.
        {"slots",
         "[General]\r\nCount=5\r\nName0=Zeta\r\nName2=Alpha\r\nName3=NoState\r\nName4=Off\r\nName5=Beyond\r\n"
         "name1=\r\nNAME2=Second\r\nName02=Padded\r\n"
         "[Zeta]\r\nState=1\r\nDirectory=Star|Dot|\r\n[Alpha]\r\nState=-1\r\nDirectory=|Star|\r\n"
         "[NoState]\r\nDirectory=x|\r\n[Off]\r\nState=0\r\n[Beyond]\r\nState=1\r\n"},
        // A chain of eight links on the controller's timer.
        {"chain",
         "[General]\r\nCount=1\r\nName0=Chain\r\n"
         "[Chain]\r\nState=1\r\nDirectory=Star|\r\nCursorType=1\r\nCursorSubType=1\r\nTimer=1\r\nInterval=$20\r\n"
         "ParaEn0=1\r\nEditPara0=8\r\nUpDownParaMin0=1\r\nUpDownParaMax0=50\r\n"
         "ParaEn1=1\r\nEditPara1=90\r\nUpDownParaMin1=0\r\nUpDownParaMax1=100\r\n"
         "ParaEn2=1\r\nEditPara2=4\r\nUpDownParaMin2=0\r\nUpDownParaMax2=20\r\n"},
        // Zooming particles (kind 4): from 50 % to 300 % over 20 frames.
        {"zoom",
         "[General]\r\nCount=1\r\nName0=Zoom\r\n"
         "[Zoom]\r\nState=1\r\nDirectory=Dot|Star|\r\nCursorType=2\r\nCursorSubType=4\r\n"
         "ParaEn0=1\r\nEditPara0=1\r\nUpDownParaMin0=1\r\nUpDownParaMax0=100\r\n"
         "ParaEn1=1\r\nEditPara1=30\r\nUpDownParaMin1=1\r\nUpDownParaMax1=100\r\n"
         "ParaEn2=1\r\nEditPara2=50\r\nUpDownParaMin2=1\r\nUpDownParaMax2=500\r\n"
         "ParaEn3=1\r\nEditPara3=300\r\nUpDownParaMin3=1\r\nUpDownParaMax3=500\r\n"
         "ParaEn4=1\r\nEditPara4=20\r\nUpDownParaMin4=1\r\nUpDownParaMax4=100\r\n"},
        // A group of falling particles made together.
        {"group",
         "[General]\r\nCount=1\r\nName0=Group\r\n"
         "[Group]\r\nState=1\r\nDirectory=|\r\nCursorType=4\r\nCursorSubType=1\r\nRandomColor=1\r\n"
         "ParaEn0=1\r\nEditPara0=5\r\nUpDownParaMin0=1\r\nUpDownParaMax0=40\r\n"
         "ParaEn1=1\r\nEditPara1=100\r\nUpDownParaMin1=0\r\nUpDownParaMax1=100\r\n"
         "ParaEn2=1\r\nEditPara2=10\r\nUpDownParaMin2=0\r\nUpDownParaMax2=100\r\n"
         "ParaEn3=1\r\nEditPara3=4\r\nUpDownParaMin3=0\r\nUpDownParaMax3=100\r\n"},
    };
    for (const auto& [name, text] : catalogues) seeds.push_back({"catalogue", name, Fields({text, config})});
}

// SCREEN-BYTE SCRIPT (fuzz/pointer_fuzz.cpp), the first screen.
void PointerSeeds(std::vector<Seed>& seeds) {
    // The "nul" script needs its length spelled out, since a std::string made from the bare
    // literal would end at the embedded NUL: 6 bytes for the first line, 4 for "3,4,", the NUL,
    // then "5" and the line feed make 13. The literal is split after \0 because "\05" would be
    // read as a single octal escape.
    const std::pair<const char*, std::string> scripts[] = {
        {"moves", "# t,x,y\n0,10,20\n\n  # comment\n15, 30 ,40\r\n15,31,41\n"},
        {"bad-field", "# moves\n0,1,2\n10,x,2\n"},
        {"short-line", "0,1,2\n\n5,1\n"},
        {"long-line", "0,1,2,3\n"},
        {"backwards", "20,1,2\r\n10,1,2\r\n"},
        {"negative", "-1,1,2\n"},
        {"fraction", "0,1,2.5\n"},
        {"off-screen", "0,1024,0\n"},
        {"nul", std::string("0,1,2\n3,4,\0" "5\n", 13)},
    };
    // The leading byte is the screen choice, value 0; joining std::strings keeps the NUL inside
    // the script as well.
    for (const auto& [name, text] : scripts) seeds.push_back({"pointer", name, std::string(1, '\0') + text});
}

// The pack's images small enough to mutate quickly, named folder-file.
void PngSeeds(const fs::path& repo, std::vector<Seed>& seeds) {
    // Bytes of the PNG file, not pixels.
    constexpr std::uintmax_t kLargestImage = 4096;
    std::vector<fs::path> images;
    for (const auto& entry : fs::recursive_directory_iterator(repo / "assets" / "Cursor"))
        if (entry.path().extension() == ".png" && entry.file_size() <= kLargestImage) images.push_back(entry.path());
    // Directory iteration has no specified order; without the sort the seeds' order could differ
    // between machines.
    std::sort(images.begin(), images.end());
    // Only the nearest folder goes into the name: Cursor/Dot/a.png becomes "Dot-a.png". Images in
    // equally named folders at different depths would share a name if their file names match too.
    for (const fs::path& image : images)
        seeds.push_back({"png", image.parent_path().filename().string() + "-" + image.filename().string(),
                         ReadAll(image)});
}

// The catalogue target's run.
constexpr platform::Size kScreen{320, 240};
// Half of each side of kScreen; it has to follow when the screen changes.
constexpr platform::Point kCentre{160, 120};
constexpr std::uint64_t kDurationMs = 60;

// Flushing before the check brings a failed buffered write to light here; the stream's destructor
// would drop the error silently.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// The images are laid once and kept, while both INI files are overwritten on each call, so
// repeated inputs in one folder cost two small writes.
void LayCatalogueProgram(const fs::path& folder, const std::string& catalogue, const std::string& config) {
    const std::pair<const char*, std::uint32_t> images[] = {
        {"Dot/a.png", 8}, {"Dot/b.png", 5}, {"Star/a.png", 16}, {"a.png", 3}};
    for (const auto& [name, side] : images) {
        const fs::path path = folder / "Cursor" / name;
        // An image already there is kept whatever it holds, so a change to the sides or the
        // pattern shows only in a fresh folder.
        if (fs::exists(path)) continue;
        fs::create_directories(path.parent_path());
        std::vector<std::uint8_t> rgba(std::size_t{side} * side * 4);
        // The cast wraps at 256. For side 8 the first pixel's bytes are 8, 45, 82 and 119, and the
        // fourth byte of the next is 267 - 256 = 11, so alpha varies across the picture too.
        for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 37 + side);
        if (!sim::WritePngRgba(path.string(), side, side, rgba)) throw std::runtime_error("cannot write " + path.string());
    }
    WriteFile(folder / "Category.ini", catalogue);
    WriteFile(folder / "Config.ini", config);
}

preview::RunSetup CatalogueRun(const fs::path& programFolder) {
    preview::RunSetup setup;
    setup.programFolder = programFolder;
    setup.durationMs = kDurationMs;
    setup.screen = kScreen;
    setup.start = kCentre;
    // Captures nothing: the constants have static storage, so the function may be called after
    // this one returns. The path gets the same screen, start and duration as the run itself.
    setup.path = [] { return preview::BuiltInPathSource("zigzag", kScreen, kCentre, kDurationMs); };
    return setup;
}

std::vector<Seed> MakeSeeds(const fs::path& repo) {
    std::vector<Seed> seeds;
    ProfileSeeds(seeds);
    CatalogueSeeds(repo, seeds);
    PointerSeeds(seeds);
    PngSeeds(repo, seeds);
    return seeds;
}

std::vector<Target> ReadTargets(const fs::path& repo) {
    const fs::path file = repo / "fuzz" / "targets.txt";
    std::istringstream lines(ReadAll(file));
    std::vector<Target> targets;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream words(line);
        Target target;
        // The length test comes first so that the subtraction cannot wrap, and it refuses a bare
        // "_fuzz", which would leave an empty corpus name. Words after the length are not looked
        // at.
        if (!(words >> target.name >> target.maxLength) || target.name.size() <= 5 ||
            target.name.compare(target.name.size() - 5, 5, "_fuzz") != 0)
            throw std::runtime_error(file.string() + ": not \"NAME_fuzz LENGTH [FLAGS...]\": " + line);
        // "png_fuzz" has 8 characters, so the first 3 remain: "png".
        target.corpus = target.name.substr(0, target.name.size() - 5);
        targets.push_back(target);
    }
    return targets;
}

// An empty result means that each seed fits its target. A seed exactly as long as the limit
// passes, and a seed gives at most one line, as the length is compared only once a target is
// found.
std::vector<std::string> SeedProblems(const std::vector<Seed>& seeds, const std::vector<Target>& targets) {
    std::vector<std::string> problems;
    for (const Seed& seed : seeds) {
        const auto target = std::find_if(targets.begin(), targets.end(),
                                         [&](const Target& t) { return t.corpus == seed.corpus; });
        if (target == targets.end())
            problems.push_back(seed.corpus + "/" + seed.name + ": no target reads fuzz/corpus/" + seed.corpus);
        else if (seed.bytes.size() > target->maxLength)
            problems.push_back(seed.corpus + "/" + seed.name + ": " + std::to_string(seed.bytes.size()) +
                               " bytes, longer than " + target->name + "'s " + std::to_string(target->maxLength));
    }
    return problems;
}

}  // namespace fuzzseeds
