// The committed seed corpora are exactly what the seed maker makes, and
// every seed fits the longest input its fuzz target is given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "effects/EffectEvents.h"
#include "fuzz/SeedMaker.h"
#include "tests/support/TempFolder.h"
#include "tools/preview/PreviewRun.h"

namespace {

namespace fs = std::filesystem;

// The comparison runs both ways: a seed that is missing or differs on disk fails in the first
// loop, and a file left over from a seed that is no longer made fails in the second. Both maps are
// keyed by the path below fuzz/corpus, so a renamed seed is reported twice, once under each name.
TEST(FuzzSeedsTest, TheCommittedCorporaAreWhatTheSeedMakerMakes) {
    const fs::path repo = NUXO_SOURCE_DIR;
    std::map<std::string, std::string> made, committed;
    const std::vector<fuzzseeds::Seed> seeds = fuzzseeds::MakeSeeds(repo);
    // Two seeds with the same corpus and name would fall on one key, and the later one would win.
    for (const fuzzseeds::Seed& seed : seeds) made[seed.corpus + "/" + seed.name] = seed.bytes;
    for (const auto& entry : fs::recursive_directory_iterator(repo / "fuzz" / "corpus")) {
        // The recursive walk also yields the corpus folders themselves.
        if (!entry.is_regular_file()) continue;
        // Seeds are raw bytes, so they are read without any line-end translation.
        std::ifstream in(entry.path(), std::ios::binary);
        // generic_string writes forward slashes on any system, which matches the "/" put into the
        // keys above.
        committed[fs::relative(entry.path(), repo / "fuzz" / "corpus").generic_string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    for (const auto& [name, bytes] : made) {
        // The bytes are compared inside EXPECT_TRUE, so a failure prints the seed's name and not
        // its binary content.
        const auto it = committed.find(name);
        if (it == committed.end())
            ADD_FAILURE() << name << " is not committed";
        else
            EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
    for (const auto& [name, bytes] : committed) EXPECT_TRUE(made.count(name)) << name << " is made by no one";
    // Printed once, after all the single differences.
    if (HasFailure())
        ADD_FAILURE() << "write them anew: cmake --build --preset host --target nuxo_fuzz_seeds";
}

TEST(FuzzSeedsTest, EverySeedFitsItsTarget) {
    const fs::path repo = NUXO_SOURCE_DIR;
    const auto problems = fuzzseeds::SeedProblems(fuzzseeds::MakeSeeds(repo), fuzzseeds::ReadTargets(repo));
    EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
    // The check sees a seed that does not fit.
    const std::vector<fuzzseeds::Target> tight = {{"catalogue_fuzz", "catalogue", 100}};
    // The limit is inclusive: with a longest input of 100, 101 bytes are a problem and 100 are
    // not.
    EXPECT_FALSE(fuzzseeds::SeedProblems({{"catalogue", "pack", std::string(101, 'x')}}, tight).empty());
    EXPECT_TRUE(fuzzseeds::SeedProblems({{"catalogue", "pack", std::string(100, 'x')}}, tight).empty());
    // A seed whose corpus belongs to no target is a problem too, however short it is.
    EXPECT_FALSE(fuzzseeds::SeedProblems({{"other", "a", "x"}}, tight).empty());
}

// Counts the effect windows a run makes, by kind.
class CreationCount : public effects::EffectEvents {
public:
    void Created(const effects::CreatedEvent& e) override { ++byKind[e.kind]; }
    void Drawn(std::uint64_t, platform::Point, platform::Size, std::uint8_t) override {}
    void Done(std::uint64_t, std::int32_t) override {}
    void Destroyed(std::uint64_t) override {}
    void PointerAccepted(platform::Point) override {}
    std::map<int, int> byKind;
};

// The catalogue seeds that set up an effect make its windows in the
// target's short run, of the kind they name; applying keeps their values.
TEST(FuzzSeedsTest, CatalogueSeedsMakeTheirEffectWindows) {
    // Seed name to the kind of window it must create. Catalogue seeds not named here are skipped.
    const std::map<std::string, int> kinds = {{"preview", 5}, {"chain", 1}, {"zoom", 4}, {"group", 1}};
    const testsupport::TempFolder temp;
    for (const fuzzseeds::Seed& seed : fuzzseeds::MakeSeeds(NUXO_SOURCE_DIR)) {
        if (seed.corpus != "catalogue" || !kinds.count(seed.name)) continue;
        SCOPED_TRACE(seed.name);
        // A catalogue seed is two texts joined by a NUL. The first NUL splits them and belongs to
        // neither part, so "ab", NUL, "cd" gives "ab" and "cd".
        const std::size_t nul = seed.bytes.find('\0');
        ASSERT_NE(nul, std::string::npos);
        // A folder for each seed keeps the files of one run out of the next.
        const fs::path program = temp.Root() / seed.name;
        fuzzseeds::LayCatalogueProgram(program, seed.bytes.substr(0, nul), seed.bytes.substr(nul + 1));
        CreationCount count;
        preview::RunHooks hooks;
        // The run reports through this pointer, so the counter has to outlive it. Both are made
        // afresh for each seed, which starts the counts at zero.
        hooks.events = &count;
        preview::RunProgramOnDesktop(fuzzseeds::CatalogueRun(program), hooks);
        // A kind that was never created reads as 0 here and fails, with the counts of the other
        // kinds printed.
        EXPECT_GT(count.byKind[kinds.at(seed.name)], 0) << testing::PrintToString(count.byKind);
    }
}

}  // namespace
