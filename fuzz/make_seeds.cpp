// Writes the seed corpora of fuzz/corpus/ from the test tables and the pack:
// every profile case, the catalogues of the tests and the shipped pack, the
// pointer scripts of the tests, and the pack's images. The corpora are kept
// in the repository; run this again after the tables grow:
//   g++ -std=c++20 -I. fuzz/make_seeds.cpp -o /tmp/make_seeds && /tmp/make_seeds
// (from the repository root).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/common/profile_cases.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCorpus = "fuzz/corpus";

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Fields(const std::vector<std::string>& fields) {
    std::string joined;
    for (std::size_t i = 0; i < fields.size(); ++i) joined += (i ? std::string(1, '\0') : "") + fields[i];
    return joined;
}

void ProfileSeeds() {
    // SECTION \0 KEY \0 VALUE \0 SECTION2 \0 KEY2 \0 FILE: each case's
    // operation as the write, its file as the file, a neighbour key as the
    // second.
    for (const profile_cases::ProfileCase& c : profile_cases::AllProfileCases())
        Write(kCorpus / "profile" / c.name,
              Fields({c.section, c.key, c.argument, "General", "Count", c.fileBefore.value_or("")}));
}

void CatalogueSeeds() {
    const std::string config = "[General]\r\nAutoStartup=0\r\n";
    const std::pair<const char*, std::string> catalogues[] = {
        {"pack", ReadAll("assets/Category.ini")},
        {"preview",
         "[General]\r\nCount=4\r\nName0=Spark\r\nName1=Halo\r\nName3=Hidden\r\n"
         "[Spark]\r\nState=1\r\nDirectory=Dot|\r\nCursorType=2\r\nCursorSubType=0\r\n"
         "ParaEn0=1\r\nLabelPara0=Chance <1 in N>\r\nEditPara0=1\r\nParaEn1=1\r\nEditPara1=20\r\n"
         "[Halo]\r\nState=1\r\nDirectory=Dot|\r\nCursorType=3\r\nCursorSubType=5\r\n"
         "ParaEn0=1\r\nEditPara0=6\r\nParaEn1=1\r\nEditPara1=80\r\n"
         "[Hidden]\r\nState=0\r\nCursorType=3\r\n"},
        {"slots",
         "[General]\r\nCount=5\r\nName0=Zeta\r\nName2=Alpha\r\nName3=NoState\r\nName4=Off\r\nName5=Beyond\r\n"
         "[Zeta]\r\nState=1\r\nDirectory=Star|Dot|\r\n[Alpha]\r\nState=-1\r\nDirectory=|Star|\r\n"
         "[NoState]\r\nDirectory=x|\r\n[Off]\r\nState=0\r\n[Beyond]\r\nState=1\r\n"},
        {"chain",
         "[General]\r\nCount=1\r\nName0=Chain\r\n"
         "[Chain]\r\nState=1\r\nDirectory=Star|\r\nCursorType=1\r\nCursorSubType=1\r\nTimer=1\r\nInterval=$20\r\n"},
        {"zoom",
         "[General]\r\nCount=1\r\nName0=Zoom\r\n"
         "[Zoom]\r\nState=1\r\nDirectory=Dot|Star|\r\nCursorType=2\r\nCursorSubType=0\r\n"
         "ParaEn0=1\r\nEditPara0=500\r\n"},
    };
    for (const auto& [name, text] : catalogues) Write(kCorpus / "catalogue" / name, Fields({text, config}));
}

void PointerSeeds() {
    const std::pair<const char*, std::string> scripts[] = {
        {"moves", "# t,x,y\n0,10,20\n\n  # comment\n15, 30 ,40\r\n15,31,41\n"},
        {"bad-field", "# moves\n0,1,2\n10,x,2\n"},
        {"short-line", "0,1,2\n\n5,1\n"},
        {"long-line", "0,1,2,3\n"},
        {"backwards", "20,1,2\r\n10,1,2\r\n"},
        {"negative", "-1,1,2\n"},
        {"fraction", "0,1,2.5\n"},
        {"off-screen", "0,1024,0\n"},
    };
    for (const auto& [name, text] : scripts) Write(kCorpus / "pointer" / name, std::string(1, '\0') + text);
}

void PngSeeds() {
    for (const auto& entry : fs::recursive_directory_iterator("assets/Cursor")) {
        if (entry.path().extension() != ".png" || entry.file_size() > 4096) continue;
        const std::string name = entry.path().parent_path().filename().string() + "-" + entry.path().filename().string();
        fs::copy_file(entry.path(), kCorpus / "png" / name, fs::copy_options::overwrite_existing);
    }
}

}  // namespace

int main() {
    if (!fs::is_directory("assets/Cursor")) {
        std::cerr << "make_seeds: run from the repository root\n";
        return 2;
    }
    fs::create_directories(kCorpus / "png");
    ProfileSeeds();
    CatalogueSeeds();
    PointerSeeds();
    PngSeeds();
    return 0;
}
