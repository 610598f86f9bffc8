// nuxo-fuzz-seeds [REPO]: writes the seed corpora of REPO/fuzz/corpus/ (REPO
// defaults to the current folder) from fuzz/SeedMaker.cpp, replacing each
// corpus folder's files with exactly the seeds made for it. Run it after the
// test tables or the pack change: `cmake --build --preset host --target
// nuxo_fuzz_seeds` does it on the source tree.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <stdexcept>

#include "fuzz/SeedMaker.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: nuxo-fuzz-seeds [REPO]\n";
        return 2;
    }
    const fs::path repo = argc == 2 ? fs::path(argv[1]) : fs::path(".");
    try {
        const std::vector<fuzzseeds::Seed> seeds = fuzzseeds::MakeSeeds(repo);
        const std::vector<std::string> problems = fuzzseeds::SeedProblems(seeds, fuzzseeds::ReadTargets(repo));
        for (const std::string& problem : problems) std::cerr << "nuxo-fuzz-seeds: " << problem << '\n';
        if (!problems.empty()) return 1;
        const fs::path corpora = repo / "fuzz" / "corpus";
        std::set<fs::path> made;
        for (const fuzzseeds::Seed& seed : seeds) made.insert(corpora / seed.corpus / seed.name);
        for (const fuzzseeds::Seed& seed : seeds) {
            const fs::path folder = corpora / seed.corpus;
            fs::create_directories(folder);
            for (const auto& entry : fs::directory_iterator(folder))
                if (!made.count(entry.path())) fs::remove(entry.path());
            std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
            out << seed.bytes;
            if (!out.flush()) throw std::runtime_error("cannot write " + (folder / seed.name).string());
        }
        std::cout << "nuxo-fuzz-seeds: " << seeds.size() << " seeds in " << corpora.string() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "nuxo-fuzz-seeds: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
