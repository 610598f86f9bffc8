// nuxo-preview as a command: help, the refusals of bad input (one line,
// exit code 2, nothing written), and whole runs that write the same files for
// the same inputs and leave the pack alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/sim/SimDesktop.h"
#include "tests/sim/PreviewFixture.h"
#include "tools/preview/Options.h"

#include <sys/stat.h>

namespace previewtest {
namespace {

TEST_F(PreviewTest, HelpGoesToStandardOutput) {
    // No --dir is given here, though a run without it is otherwise refused with "--dir is
    // required", so help has to be answered before the required options are checked.
    const CommandResult r = Run({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("--dir DIR"), std::string::npos);
    EXPECT_EQ(r.err, "");
}

TEST_F(PreviewTest, BadInputExitsWithTwoNamesTheProblemAndWritesNothing) {
    const std::string dir = pack().string();
    const std::string good = WriteScript("good.txt", "0,10,10\n").string();
    const auto script = [this](const std::string& name, const std::string& text) {
        return WriteScript(name, text).string();
    };
    fs::create_directories(work_ / "empty");
    fs::create_directory_symlink(pack(), work_ / "link-to-pack");
    // Packs whose image tree holds what cannot be copied as a file.
    const auto packWith = [this](const std::string& name, const std::function<void(const fs::path&)>& add) {
        const fs::path dir = work_ / name;
        WriteText(dir / "Category.ini", kCatalogue);
        fs::create_directories(dir / "Cursor" / "Dot");
        add(dir / "Cursor" / "Dot");
        return dir.string();
    };
    const std::string fifoPack = packWith("fifo-pack", [](const fs::path& dot) {
        ASSERT_EQ(::mkfifo((dot / "pipe.png").c_str(), 0600), 0);
    });
    const std::string loopPack = packWith("loop-pack", [](const fs::path& dot) {
        fs::create_symlink(dot / "loop.png", dot / "loop.png");
    });
    fs::create_directories(work_ / "elsewhere");
    WriteText(work_ / "elsewhere" / "big.png", "not copied");
    const std::string outsidePack = packWith("outside-pack", [this](const fs::path& dot) {
        fs::create_directory_symlink(work_ / "elsewhere", dot / "shared");
    });
    const std::string outsideFilePack = packWith("outside-file-pack", [this](const fs::path& dot) {
        fs::create_symlink(work_ / "elsewhere" / "big.png", dot / "big.png");
    });
    const fs::path loop = work_ / "loop";
    fs::create_symlink(work_ / "loop2", loop);
    fs::create_symlink(loop, work_ / "loop2");
    const std::string longField(1'000'000, '7');
    WriteText(work_ / "nothing" / "Category.ini", "[General]\r\nCount=1\r\nName0=Off\r\n[Off]\r\nState=0\r\n");
    const std::vector<std::string> outputs = {"--trace", Out("t.jsonl"), "--gif", Out("a.gif"), "--png", Out("a.png")};
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--dir", dir, "--bogus"}, "unknown option '--bogus'"},
        {{"--dir", dir, "stray"}, "unexpected argument 'stray'"},
        {{"--dir", dir, "--ms"}, "--ms needs a value"},
        {{"--dir", dir, "--gif", "--ms", "10"}, "--gif needs a value"},
        {{"--dir", dir, "--ms", "12a"}, "--ms: '12a'"},
        {{"--dir", dir, "--ms", "-5"}, "--ms: '-5'"},
        {{"--dir", dir, "--ms", "99999999999999999999"}, "--ms: '99999999999999999999'"},
        {{"--dir", dir, "--ms", "10", "--ms", "20"}, "--ms is given twice"},
        {{"--dir", dir, "--no-hook=1"}, "--no-hook takes no value"},
        {{"--dir", dir, "--fps", "0"}, "--fps: '0'"},
        {{"--dir", dir, "--fps", "51"}, "--fps: '51'"},
        {{"--dir", dir, "--screen", "1024"}, "--screen: '1024'"},
        {{"--dir", dir, "--screen", "0x768"}, "--screen: '0x768'"},
        {{"--dir", dir, "--screen", "9000x768"}, "--screen: '9000x768'"},
        {{"--dir", dir, "--screen", "8192x8192"}, "--screen: '8192x8192' is out of range: each side from 1 to 4096"},
        {{"--dir", dir, "--screen", "0x768"}, "'0x768' is out of range: each side from 1 to 4096"},
        {{"--dir", dir, "--screen", "99999999999999999999x1"}, "is out of range: each side from 1 to 4096"},
        {{"--dir", dir, "--screen", "-1x768"}, "'-1x768' is not of the form WIDTHxHEIGHT"},
        {{"--dir", dir, "--start", "99999,99999"}, "'99999,99999' is out of range: each coordinate from 0 to 4095"},
        {{"--dir", dir, "--start", "5;5"}, "--start: '5;5'"},
        {{"--dir", dir, "--start", "1024,0"}, "--start: 1024,0 lies outside the 1024x768 screen"},
        {{"--dir", dir, "--screen", "100x100", "--start", "50,100"}, "--start: 50,100 lies outside"},
        {{"--dir", dir, "--path", "spiral"}, "unknown path 'spiral'"},
        {{"--dir", dir, "--pointer", good, "--path", "line"}, "--pointer and --path cannot be used together"},
        {{"--ms", "10"}, "--dir is required"},
        {{"--dir", (work_ / "missing").string()}, "does not exist"},
        {{"--dir", good}, "is not a folder"},
        {{"--dir", (work_ / "empty").string()}, "holds no Category.ini"},
        {{"--dir", dir, "--pointer", (work_ / "none.txt").string()}, "none.txt' cannot be read"},
        {{"--dir", dir, "--pointer", script("a.txt", "# moves\n0,1,2\n10,x,2\n")}, "a.txt' line 3: x 'x'"},
        {{"--dir", dir, "--pointer", script("b.txt", "0,1,2\n\n5,1\n")}, "b.txt' line 3: expected 't,x,y'"},
        {{"--dir", dir, "--pointer", script("c.txt", "0,1,2,3\n")}, "c.txt' line 1: expected 't,x,y'"},
        {{"--dir", dir, "--pointer", script("d.txt", "20,1,2\r\n10,1,2\r\n")}, "d.txt' line 2: time 10 comes before"},
        {{"--dir", dir, "--pointer", script("e.txt", "-1,1,2\n")}, "e.txt' line 1: time '-1'"},
        {{"--dir", dir, "--pointer", script("f.txt", "0,1,2.5\n")}, "f.txt' line 1: y '2.5'"},
        {{"--dir", dir, "--pointer", script("g.txt", "0,1024,0\n")}, "g.txt' line 1: point 1024,0 lies outside"},
        {{"--dir", dir, "--pointer", script("h.txt", "0,1," + longField + "x\n")},
         "h.txt' line 1: y '" + longField.substr(0, 40) + "...' (1000001 characters) is not a whole number"},
        {{"--dir", dir, "--pointer", script("i.txt", "0,1,2\n" + longField + "\n")},
         "i.txt' line 2: expected 't,x,y', found 1 field(s) in '" + longField.substr(0, 40) + "...' (1000000 characters)"},
        {{"--dir", dir, "--gif", Out("same"), "--png", Out("same")}, "--png and --gif name the same file"},
        {{"--dir", dir, "--pointer", good, "--trace", good}, "--trace and --pointer name the same file"},
        {{"--dir", dir, "--gif", (out() / "sub" / "a.gif").string()}, "--gif: folder"},
        {{"--dir", dir, "--trace", out().string()}, "--trace: '" + out().string() + "' is a folder"},
        {{"--dir", dir, "--trace", dir + "/Category.ini"}, "--trace: '" + dir + "/Category.ini' lies inside the pack"},
        {{"--dir", dir, "--gif", dir + "/Cursor/new.gif"}, "--gif: '" + dir + "/Cursor/new.gif' lies inside the pack"},
        {{"--dir", dir, "--png", out().string() + "/../pack/a.png"}, "--png: '" + out().string() + "/../pack/a.png' lies inside"},
        {{"--dir", dir, "--trace", (work_ / "link-to-pack" / "t.jsonl").string()}, "link-to-pack/t.jsonl' lies inside"},
        {{"--dir", (work_ / "link-to-pack").string(), "--trace", dir + "/t.jsonl"}, "/t.jsonl' lies inside"},
        {{"--gallery", dir, "--out", dir + "/gallery"}, "--out: '" + dir + "/gallery' lies inside the pack"},
        {{"--dir", fifoPack}, "--dir: '" + fifoPack + "/Cursor/Dot/pipe.png' is a FIFO"},
        {{"--dir", loopPack}, "--dir: '" + loopPack + "/Cursor/Dot/loop.png' cannot be read"},
        {{"--dir", outsidePack}, "--dir: '" + outsidePack + "/Cursor/Dot/shared' is a link to '"},
        {{"--dir", outsidePack}, "elsewhere', outside the pack folder"},
        {{"--dir", outsideFilePack}, "/Cursor/Dot/big.png' is a link to '"},
        {{"--dir", dir, "--pointer", loop.string()}, "--pointer: '" + loop.string() + "' cannot be followed"},
        {{"--dir", dir, "--trace", loop.string()}, "--trace: '" + loop.string() + "' cannot be followed"},
        {{"--dir", dir, "--png", (loop / "a.png").string()}, "--png: "},
        {{"--gallery", dir}, "--gallery needs --out"},
        {{"--gallery", dir, "--out", out().string(), "--trace", Out("t")}, "--trace cannot be used with --gallery"},
        {{"--dir", dir, "--out", out().string()}, "--out is only used with --gallery"},
        {{"--gallery", (work_ / "nothing").string(), "--out", out().string()}, "offers no category"},
        {{"--gallery", dir, "--out", good}, "--out: '" + good + "' is not a folder"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        const bool namesOutputs = std::any_of(args.begin(), args.end(), [](const std::string& a) {
            return a == "--gallery" || a == "--out" || a == "--trace" || a == "--gif" || a == "--png";
        });
        if (!namesOutputs) args.insert(args.end(), outputs.begin(), outputs.end());
        SCOPED_TRACE(testing::PrintToString(args));
        const CommandResult r = Run(args);
        EXPECT_EQ(r.code, preview::kExitBadInput);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_LT(r.err.size(), 400u) << "short enough to read";
        EXPECT_TRUE(fs::is_empty(out()));
    }
}

TEST_F(PreviewTest, SameInputsWriteTheSameFilesAndLeaveThePackAlone) {
    // Taken before any run, for the comparison at the end of the test.
    const auto before = Snapshot(pack());
    const fs::path script = WriteScript("moves.txt", "# a short drag\n0,100,100\n20,110,104\n40,125,110\n60,140,118\n");
    std::vector<std::map<std::string, std::string>> runs;
    for (const char* name : {"one", "two"}) {
        // The folder must exist first, since an output in a missing folder is refused.
        const fs::path folder = out() / name;
        fs::create_directories(folder);
        const CommandResult r =
            Run({"--dir", pack().string(), "--ms", "200", "--screen", "200x150", "--pointer", script.string(),
                 "--fps", "20", "--trace", (folder / "t.jsonl").string(), "--gif", (folder / "a.gif").string(),
                 "--png", (folder / "a.png").string()});
        // Stops the test here, because the checks after the loop index into the results of both
        // runs.
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // Checked after each run, so the second one cannot depend on files left by the first.
        EXPECT_FALSE(fs::exists(sim::Desktop::Get().ProgramFolderHost())) << "the private copy is removed";
        runs.push_back(Snapshot(folder));
    }
    ASSERT_EQ(runs[0].size(), 3u) << "nothing but the three outputs";
    // Snapshot keys are relative to the folder, so the two maps can be equal although the folders
    // differ. This comes before the lookups below, as operator[] would add an empty entry for a
    // missing name.
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[0]["a.gif"].substr(0, 6), "GIF89a");
    // A PNG file starts with a non-text byte, so the letters begin at index 1.
    EXPECT_EQ(runs[0]["a.png"].substr(1, 3), "PNG");
    // The script's third move, 40,125,110, has to appear with its time and position unchanged.
    EXPECT_NE(runs[0]["t.jsonl"].find("{\"t\":40,\"ev\":\"pointer\",\"x\":125,\"y\":110}"), std::string::npos);
    EXPECT_EQ(Snapshot(pack()), before);
}

}  // namespace
}  // namespace previewtest
