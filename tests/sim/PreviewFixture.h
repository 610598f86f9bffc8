// What the tests of nuxo-preview share: a small pack written by the test (a
// catalogue of two offered categories and two tinted dots), helpers that
// write and read files, and the command run as main() runs it. The tool's
// code runs here as it runs in the command.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sim/PngWriter.h"
#include "tests/support/TempFolder.h"
#include "tools/preview/CommandLine.h"
#include "tools/preview/PointerScript.h"
#include "tools/preview/PreviewRun.h"

namespace previewtest {

namespace fs = std::filesystem;

inline constexpr const char* kCatalogue =
    "[General]\r\nCount=4\r\nName0=Spark\r\nName1=Halo\r\nName3=Hidden\r\n"
    "[Spark]\r\nState=1\r\nDirectory=Dot|\r\nCursorType=2\r\nCursorSubType=0\r\n"
    "ParaEn0=1\r\nLabelPara0=Chance <1 in N>\r\nEditPara0=1\r\nParaEn1=1\r\nEditPara1=20\r\n"
    "[Halo]\r\nState=1\r\nDirectory=Dot|\r\nCursorType=3\r\nCursorSubType=5\r\n"
    "ParaEn0=1\r\nEditPara0=6\r\nParaEn1=1\r\nEditPara1=80\r\n"
    "[Hidden]\r\nState=0\r\nCursorType=3\r\n";

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A soft round dot of one colour, `side` pixels square.
inline void WriteDot(const fs::path& path, int side, std::array<std::uint8_t, 3> colour) {
    std::vector<std::uint8_t> rgba;
    const double centre = (side - 1) / 2.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double d = std::hypot(x - centre, y - centre) / (side / 2.0);
            rgba.insert(rgba.end(), {colour[0], colour[1], colour[2],
                                     static_cast<std::uint8_t>(255 * std::clamp(1.0 - d, 0.0, 1.0))});
        }
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(sim::WritePngRgba(path.string(), side, side, rgba));
}

// Every file under a folder with its bytes.
inline std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadAll(entry.path());
    return files;
}

struct CommandResult {
    int code = 0;
    std::string out;
    std::string err;
};

class PreviewTest : public testing::Test {
protected:
    void SetUp() override {
        WriteText(pack() / "Category.ini", kCatalogue);
        WriteText(pack() / "Config.ini", "[General]\r\nAutoStartup=0\r\n");
        WriteDot(pack() / "Cursor" / "Dot" / "a.png", 12, {250, 200, 40});
        WriteDot(pack() / "Cursor" / "Dot" / "b.png", 9, {230, 60, 160});
        fs::create_directories(out());
    }

    fs::path pack() const { return work_ / "pack"; }
    fs::path out() const { return work_ / "out"; }
    std::string Out(const std::string& name) const { return (out() / name).string(); }

    fs::path WriteScript(const std::string& name, const std::string& text) {
        WriteText(work_ / name, text);
        return work_ / name;
    }

    static CommandResult Run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int code = preview::RunCommandLine(args, out, err, false);
        return {code, out.str(), err.str()};
    }

    testsupport::TempFolder temp_;
    const fs::path work_ = temp_.Root();
};

// A run of `ms` virtual milliseconds on a `screen` of its own, the pointer
// starting at its centre and following the built-in path `path` (none: it
// stays there).
inline preview::RunSetup SetupOfRun(const fs::path& programFolder, std::uint64_t ms, platform::Size screen,
                                    const char* path) {
    preview::RunSetup setup;
    setup.programFolder = programFolder;
    setup.durationMs = ms;
    setup.screen = screen;
    setup.start = {screen.width / 2, screen.height / 2};
    if (path)
        setup.path = [=] { return preview::BuiltInPathSource(path, screen, {screen.width / 2, screen.height / 2}, ms); };
    return setup;
}

// Points the temporary folder at `folder` while it lives.
class ScopedTemporaryFolder {
public:
    explicit ScopedTemporaryFolder(const fs::path& folder) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        fs::create_directories(folder);
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~ScopedTemporaryFolder() {
        if (old_)
            ::setenv("TMPDIR", old_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> old_;
};

}  // namespace previewtest
