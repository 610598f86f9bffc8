// The seed corpora of fuzz/corpus/, made from the test tables and the pack:
// every profile case, catalogues that make each kind of effect window (and
// the shipped pack's), the pointer scripts of the tests, and the pack's small
// images. build/host/bin/nuxo-fuzz-seeds writes them (the CMake target
// nuxo_fuzz_seeds runs it on the source tree); a test holds the committed
// corpora to what it makes.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/preview/PreviewRun.h"

namespace fuzzseeds {

struct Seed {
    std::string corpus;  // the folder under fuzz/corpus/
    std::string name;    // the file in it
    std::string bytes;
};

// Every seed, in a fixed order, from the repository at `repo`. Throws
// std::runtime_error when the pack's files are not there.
std::vector<Seed> MakeSeeds(const std::filesystem::path& repo);

// The catalogue target's program folder: the images its seeds name
// (Cursor\Dot\a.png and b.png, Cursor\Star\a.png, Cursor\a.png), laid
// once, and the two INI files of one input. Throws std::runtime_error when
// the folder cannot be written.
void LayCatalogueProgram(const std::filesystem::path& folder, const std::string& catalogue,
                         const std::string& config);

// The short run of the program that the catalogue target makes of each
// input: 60 ms of the zigzag path on a 320 x 240 screen.
preview::RunSetup CatalogueRun(const std::filesystem::path& programFolder);

struct Target {
    std::string name;    // png_fuzz
    std::string corpus;  // png
    std::size_t maxLength = 0;
};

// The targets of fuzz/targets.txt. Throws std::runtime_error when it cannot
// be read or a line is not "NAME LENGTH [FLAGS...]".
std::vector<Target> ReadTargets(const std::filesystem::path& repo);

// What is wrong with the seeds for the targets, one line each: a seed
// longer than its target's longest input, a corpus no target reads.
std::vector<std::string> SeedProblems(const std::vector<Seed>& seeds, const std::vector<Target>& targets);

}  // namespace fuzzseeds
