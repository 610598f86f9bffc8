// nuxo-preview: the command line and its refusals, the pointer script and
// the built-in paths, the trace of a whole run, and the gallery. The tool's
// code runs here as it runs in the command, on a small pack written by the
// test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "app/Global.h"
#include "effects/TailBaseForm.h"
#include "platform/sim/PngWriter.h"
#include "platform/sim/SimDesktop.h"
#include "tools/preview/CommandLine.h"
#include "tools/preview/Gallery.h"
#include "tools/preview/Options.h"
#include "tools/preview/PointerScript.h"
#include "tools/preview/PreviewRun.h"
#include "tools/preview/Trace.h"
#include "tools/preview/WorkFiles.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::Point;
using platform::Size;
using preview::PointerMove;

constexpr const char* kCatalogue =
    "[General]\r\nCount=4\r\nName0=Spark\r\nName1=Halo\r\nName3=Hidden\r\n"
    "[Spark]\r\nState=1\r\nDirectory=Dot|\r\nCursorType=2\r\nCursorSubType=0\r\n"
    "ParaEn0=1\r\nLabelPara0=Chance <1 in N>\r\nEditPara0=1\r\nParaEn1=1\r\nEditPara1=20\r\n"
    "[Halo]\r\nState=1\r\nDirectory=Dot|\r\nCursorType=3\r\nCursorSubType=5\r\n"
    "ParaEn0=1\r\nEditPara0=6\r\nParaEn1=1\r\nEditPara1=80\r\n"
    "[Hidden]\r\nState=0\r\nCursorType=3\r\n";

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A soft round dot of one colour, `side` pixels square.
void WriteDot(const fs::path& path, int side, std::array<std::uint8_t, 3> colour) {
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
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadAll(entry.path());
    return files;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct CommandResult {
    int code = 0;
    std::string out;
    std::string err;
};

class PreviewTest : public testing::Test {
protected:
    void SetUp() override {
        work_ = fs::temp_directory_path() / ("nuxo-preview-test-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(counter_++));
        fs::remove_all(work_);
        WriteText(pack() / "Category.ini", kCatalogue);
        WriteText(pack() / "Config.ini", "[General]\r\nAutoStartup=0\r\n");
        WriteDot(pack() / "Cursor" / "Dot" / "a.png", 12, {250, 200, 40});
        WriteDot(pack() / "Cursor" / "Dot" / "b.png", 9, {230, 60, 160});
        fs::create_directories(out());
    }

    void TearDown() override { fs::remove_all(work_); }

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

    fs::path work_;
    static inline int counter_ = 0;
};

// ---------------------------------------------------------------- options

TEST(PreviewOptionsTest, FlagsParseIntoTheirFields) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(const preview::Options&)> check;
    };
    const Case cases[] = {
        {{"--dir", "p"},
         [](const preview::Options& o) {
             EXPECT_EQ(o.mode, preview::Mode::Run);
             EXPECT_EQ(o.programDir, "p");
             EXPECT_EQ(o.durationMs, 3000u);
             EXPECT_EQ(o.fps, 25);
             EXPECT_EQ(o.screen, (Size{1024, 768}));
             EXPECT_EQ(o.StartPoint(), (Point{512, 384}));
             EXPECT_EQ(o.pathName, "figure8");
             EXPECT_FALSE(o.hookMissing);
         }},
        {{"--dir", "p", "--ms", "1500", "--path", "zigzag", "--screen", "800x600", "--start", "10,20", "--no-hook",
          "--trace", "t.jsonl", "--gif", "a.gif", "--png", "a.png", "--fps", "50"},
         [](const preview::Options& o) {
             EXPECT_EQ(o.durationMs, 1500u);
             EXPECT_EQ(o.pathName, "zigzag");
             EXPECT_EQ(o.screen, (Size{800, 600}));
             EXPECT_EQ(o.StartPoint(), (Point{10, 20}));
             EXPECT_TRUE(o.hookMissing);
             EXPECT_EQ(o.traceFile, "t.jsonl");
             EXPECT_EQ(o.gifFile, "a.gif");
             EXPECT_EQ(o.pngFile, "a.png");
             EXPECT_EQ(o.fps, 50);
         }},
        {{"--dir=p", "--ms=0", "--pointer=moves.txt", "--screen=7X5"},
         [](const preview::Options& o) {
             EXPECT_EQ(o.programDir, "p");
             EXPECT_EQ(o.durationMs, 0u);
             EXPECT_EQ(o.pointerScript, "moves.txt");
             EXPECT_EQ(o.pathName, "");
             EXPECT_EQ(o.screen, (Size{7, 5}));
             EXPECT_EQ(o.StartPoint(), (Point{3, 2}));
         }},
        {{"--gallery", "p", "--out", "g"},
         [](const preview::Options& o) {
             EXPECT_EQ(o.mode, preview::Mode::Gallery);
             EXPECT_EQ(o.programDir, "p");
             EXPECT_EQ(o.galleryOut, "g");
             EXPECT_EQ(o.pathName, "figure8");
             EXPECT_EQ(o.screen, (Size{640, 480}));
         }},
        {{"--help"}, [](const preview::Options& o) { EXPECT_EQ(o.mode, preview::Mode::Help); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        c.check(preview::ParseOptions(c.args));
    }
}

TEST_F(PreviewTest, HelpGoesToStandardOutput) {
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

// ---------------------------------------------------------------- pointer

TEST(PreviewPointerScriptTest, ReadsMovesSkippingBlankAndCommentLines) {
    const std::string text =
        "# t,x,y\n"
        "0,10,20\n"
        "\n"
        "   \t\n"
        "  # indented comment\r\n"
        " 15 , 11 ,21 \r\n"
        "15,12,22\n"
        "40,0,767";  // no line break at the end
    const std::vector<PointerMove> expected = {{0, {10, 20}}, {15, {11, 21}}, {15, {12, 22}}, {40, {0, 767}}};
    EXPECT_EQ(preview::ParsePointerScript(text, {1024, 768}), expected);
    EXPECT_TRUE(preview::ParsePointerScript("", {1024, 768}).empty());
}

TEST(PreviewPathTest, BuiltInPathsStartAtTheCentreMoveEveryTenMsAndStayOnScreen) {
    constexpr std::uint64_t kMs = 4000;
    constexpr double kLongestStep = 40;  // pixels in 10 ms: a quick hand, no jump
    const Size screen{1024, 768};
    for (const std::string name : {"circle", "figure8", "line", "zigzag", "rest"}) {
        for (const Point centre : {Point{512, 384}, Point{3, 760}}) {
            SCOPED_TRACE(name + " around " + std::to_string(centre.x) + "," + std::to_string(centre.y));
            const auto moves = preview::BuiltInPath(name, screen, centre, kMs);
            ASSERT_FALSE(moves.empty());
            EXPECT_EQ(moves.front(), (PointerMove{0, centre}));
            EXPECT_EQ(moves.back().t, kMs);
            for (std::size_t i = 1; i < moves.size(); ++i) {
                const PointerMove& a = moves[i - 1];
                const PointerMove& b = moves[i];
                ASSERT_EQ(b.t, a.t + preview::kBuiltInStepMs);
                ASSERT_LE(std::hypot(b.p.x - a.p.x, b.p.y - a.p.y), kLongestStep) << "at t=" << b.t;
                ASSERT_TRUE(b.p.x >= 0 && b.p.y >= 0 && b.p.x < screen.width && b.p.y < screen.height);
            }
        }
    }
}

TEST(PreviewPathTest, PathsThatMoveLeaveTheCentre) {
    for (const std::string name : {"circle", "figure8", "line", "zigzag"}) {
        const auto moves = preview::BuiltInPath(name, {1024, 768}, {512, 384}, 3000);
        int farthest = 0;
        for (const PointerMove& m : moves) farthest = std::max(farthest, std::abs(m.p.x - 512) + std::abs(m.p.y - 384));
        EXPECT_GT(farthest, 100) << name;
    }
}

// ---------------------------------------------------------------- trace

TEST(PreviewTraceTest, EventsAreWrittenWithTheirKeysInOrder) {
    sim::Desktop::Get().Reset();
    std::ostringstream text;
    preview::TraceWriter trace(text);
    trace.Created({1, "TItemFrom", 2, "Cursor\\Star\\a.png", 255, std::array<int, 3>{12, 200, 7}});
    trace.Drawn(1, {500, 380}, {32, 32}, 255);
    trace.Created({2, "TChainForm", 0, "Cursor\\\\b \"q\"\t.png", 382, std::nullopt});
    trace.Drawn(2, {-3, 4}, {0, 0}, 126);
    sim::Desktop::Get().RunUntil(40);
    trace.Done(1, 2);
    trace.Destroyed(1);
    trace.PointerAccepted({510, 384});
    EXPECT_EQ(text.str(),
              "{\"t\":0,\"ev\":\"create\",\"id\":1,\"class\":\"TItemFrom\",\"kind\":2,"
              "\"image\":\"Cursor\\\\Star\\\\a.png\",\"alpha\":255,\"tint\":[12,200,7]}\n"
              "{\"t\":0,\"ev\":\"draw\",\"id\":1,\"x\":500,\"y\":380,\"w\":32,\"h\":32,\"alpha\":255}\n"
              "{\"t\":0,\"ev\":\"create\",\"id\":2,\"class\":\"TChainForm\",\"kind\":0,"
              "\"image\":\"Cursor\\\\\\\\b \\\"q\\\"\\u0009.png\",\"alpha\":382}\n"
              "{\"t\":0,\"ev\":\"draw\",\"id\":2,\"x\":-3,\"y\":4,\"w\":0,\"h\":0,\"alpha\":126}\n"
              "{\"t\":40,\"ev\":\"done\",\"id\":1,\"kind\":2}\n"
              "{\"t\":40,\"ev\":\"destroy\",\"id\":1}\n"
              "{\"t\":40,\"ev\":\"pointer\",\"x\":510,\"y\":384}\n");
}

TEST(PreviewTraceTest, StringsStayValidJson) {
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"a\\b", "\"a\\\\b\""},
        {"line\nbreak", "\"line\\u000abreak\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},             // UTF-8 passes through
        {"caf\xE9", "\"caf\\u00e9\""},                  // a code-page byte becomes its Latin-1 letter
        {"\xC3", "\"\\u00c3\""},                        // a cut sequence
        {"\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""},  // a surrogate is not UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(preview::JsonString(c.text), c.json) << c.text;
}

// A run of the program whose category is set up the way the settings window
// hands it over: a ring of six tinted dots around the pointer.
class PreviewRunTest : public PreviewTest {
protected:
    std::string TraceOfRun(bool hookMissing) {
        const preview::PrivateProgramFolder folder(pack());
        preview::RunSetup setup;
        setup.programFolder = folder.path();
        setup.durationMs = 600;
        setup.screen = {320, 240};
        setup.start = {160, 120};
        setup.path = [] { return preview::BuiltInPathSource("circle", {320, 240}, {160, 120}, 600); };
        setup.hookMissing = hookMissing;
        std::ostringstream text;
        preview::TraceWriter trace(text);
        preview::RunHooks hooks;
        hooks.events = &trace;
        hooks.onStarted = [] {
            app::g_s_MovingMethodName = "Halo";
            app::g_b_RandomColor = true;
            app::g_b_RandomImage = true;
            *app::g_sl_SelectCursor = {app::s_ExePath + "Cursor\\Dot\\a.png", app::s_ExePath + "Cursor\\Dot\\b.png"};
            app::g_i_ParaArray = {6, 80, 30, 4, 0, 0, 0, 0, 0};
            app::ReloadCursor();
        };
        const preview::RunResult result = preview::RunProgramOnDesktop(setup, hooks);
        EXPECT_TRUE(result.errorBoxes.empty());
        EXPECT_FALSE(result.endedEarly);
        return text.str();
    }
};

TEST_F(PreviewRunTest, TraceFollowsTheRunAndEndsWithEveryLiveWindowDestroyed) {
    const std::regex kLine[] = {
        std::regex(R"re(\{"t":(\d+),"ev":"create","id":(\d+),"class":"(TChainForm|TItemFrom)","kind":-?\d+,)re"
                   R"re("image":"Cursor\\\\Dot\\\\[ab]\.png","alpha":-?\d+(,"tint":\[\d+,\d+,\d+\])?\})re"),
        std::regex(R"re(\{"t":(\d+),"ev":"draw","id":(\d+),"x":-?\d+,"y":-?\d+,"w":\d+,"h":\d+,"alpha":\d+\})re"),
        std::regex(R"re(\{"t":(\d+),"ev":"done","id":(\d+),"kind":-?\d+\})re"),
        std::regex(R"re(\{"t":(\d+),"ev":"destroy","id":(\d+)\})re"),
        std::regex(R"re(\{"t":(\d+),"ev":"pointer","x":\d+,"y":\d+\})re"),
    };
    const std::vector<std::string> lines = Lines(TraceOfRun(false));
    ASSERT_FALSE(lines.empty());
    std::set<std::string> live, seenEvents;
    std::uint64_t lastTime = 0;
    std::uint64_t lastCreated = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        std::smatch m;
        const auto kind = std::find_if(std::begin(kLine), std::end(kLine),
                                       [&](const std::regex& r) { return std::regex_match(line, m, r); });
        ASSERT_NE(kind, std::end(kLine)) << "not a trace line";
        const std::size_t eventAt = line.find("\"ev\":\"") + 6;
        const std::string event = line.substr(eventAt, line.find('"', eventAt) - eventAt);
        seenEvents.insert(event);
        const std::uint64_t t = std::stoull(m[1]);
        EXPECT_GE(t, lastTime);
        lastTime = t;
        if (event == "pointer") continue;
        const std::string id = m[2];
        if (event == "create") {
            EXPECT_EQ(std::stoull(id), ++lastCreated) << "serials count from 1 in creation order";
            EXPECT_TRUE(live.insert(id).second);
        } else {
            EXPECT_EQ(live.count(id), 1u) << "an event of a window that is not alive";
            if (event == "destroy") live.erase(id);
        }
    }
    EXPECT_TRUE(live.empty()) << "every window is destroyed by the end";
    for (const char* event : {"create", "draw", "destroy", "pointer"}) EXPECT_EQ(seenEvents.count(event), 1u) << event;
    // The end is the Exit: the last lines are the destruction of the ring at the end time.
    std::size_t tailDestroys = 0;
    for (auto it = lines.rbegin(); it != lines.rend() && it->find("\"ev\":\"destroy\"") != std::string::npos; ++it) {
        EXPECT_EQ(it->rfind("{\"t\":600,", 0), 0u) << *it;
        ++tailDestroys;
    }
    EXPECT_EQ(tailDestroys, lastCreated);
}

TEST_F(PreviewRunTest, TwoRunsOfTheSameInputsGiveTheSameTrace) {
    const std::string first = TraceOfRun(false);
    EXPECT_NE(first.find("\"tint\""), std::string::npos);
    EXPECT_EQ(TraceOfRun(false), first);
}

TEST_F(PreviewRunTest, PointerEventsComeOnlyWithTheHookLibrary) {
    const std::string withHook = TraceOfRun(false);
    const std::string withoutHook = TraceOfRun(true);
    EXPECT_NE(withHook.find("\"ev\":\"pointer\""), std::string::npos);
    EXPECT_EQ(withoutHook.find("\"ev\":\"pointer\""), std::string::npos);
    EXPECT_NE(withoutHook.find("\"ev\":\"create\""), std::string::npos) << "the effects still run";
}

// ---------------------------------------------------------------- the command

// The screen and the trace of a whole run are the same whether the effect
// windows retain their surfaces or render every frame anew.
TEST_F(PreviewRunTest, RetainedDrawingShowsWhatTheLiteralPathShows) {
    using Path = effects::TBaseForm::DrawingPath;
    for (const char* category : {"Spark", "Halo"}) {
        SCOPED_TRACE(category);
        std::string traces[2];
        std::vector<std::vector<std::uint8_t>> frames[2];
        for (const Path path : {Path::Literal, Path::Retained}) {
            const int i = path == Path::Retained;
            effects::TBaseForm::SetDrawingPath(path);
            const preview::PrivateProgramFolder folder(pack());
            preview::RunSetup setup;
            setup.programFolder = folder.path();
            setup.durationMs = 800;
            setup.screen = {240, 180};
            setup.start = {120, 90};
            setup.path = [] { return preview::BuiltInPathSource("figure8", {240, 180}, {120, 90}, 800); };
            std::ostringstream text;
            preview::TraceWriter trace(text);
            preview::RunHooks hooks;
            hooks.events = &trace;
            hooks.onStarted = [category] {
                app::g_s_MovingMethodName = category;
                app::g_b_RandomColor = true;
                *app::g_sl_SelectCursor = {app::s_ExePath + "Cursor\\Dot\\a.png",
                                           app::s_ExePath + "Cursor\\Dot\\b.png"};
                app::g_i_ParaArray = {2, 12, 30, 20, 8, 0, 0, 0, 0};
                app::ReloadCursor();
            };
            hooks.onFrame = [&frames, i](std::size_t, const std::vector<std::uint8_t>& rgba) {
                frames[i].push_back(rgba);
            };
            preview::RunProgramOnDesktop(setup, hooks);
            traces[i] = text.str();
        }
        effects::TBaseForm::SetDrawingPath(Path::Retained);
        EXPECT_EQ(traces[1], traces[0]);
        EXPECT_NE(traces[0].find("\"ev\":\"draw\""), std::string::npos);
        ASSERT_EQ(frames[1].size(), frames[0].size());
        for (std::size_t f = 0; f < frames[0].size(); ++f) EXPECT_TRUE(frames[1][f] == frames[0][f]) << "frame " << f;
    }
}

TEST_F(PreviewTest, SameInputsWriteTheSameFilesAndLeaveThePackAlone) {
    const auto before = Snapshot(pack());
    const fs::path script = WriteScript("moves.txt", "# a short drag\n0,100,100\n20,110,104\n40,125,110\n60,140,118\n");
    std::vector<std::map<std::string, std::string>> runs;
    for (const char* name : {"one", "two"}) {
        const fs::path folder = out() / name;
        fs::create_directories(folder);
        const CommandResult r =
            Run({"--dir", pack().string(), "--ms", "200", "--screen", "200x150", "--pointer", script.string(),
                 "--fps", "20", "--trace", (folder / "t.jsonl").string(), "--gif", (folder / "a.gif").string(),
                 "--png", (folder / "a.png").string()});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(fs::exists(sim::Desktop::Get().ProgramFolderHost())) << "the private copy is removed";
        runs.push_back(Snapshot(folder));
    }
    ASSERT_EQ(runs[0].size(), 3u) << "nothing but the three outputs";
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[0]["a.gif"].substr(0, 6), "GIF89a");
    EXPECT_EQ(runs[0]["a.png"].substr(1, 3), "PNG");
    EXPECT_NE(runs[0]["t.jsonl"].find("{\"t\":40,\"ev\":\"pointer\",\"x\":125,\"y\":110}"), std::string::npos);
    EXPECT_EQ(Snapshot(pack()), before);
}

// ---------------------------------------------------------------- gallery

TEST_F(PreviewTest, GalleryRendersEveryOfferedCategoryWithAnIndex) {
    const auto before = Snapshot(pack());
    const CommandResult r =
        Run({"--gallery", pack().string(), "--out", (out() / "gallery").string(), "--ms", "100", "--screen",
             "160x120"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto files = Snapshot(out() / "gallery");
    std::set<std::string> names;
    for (const auto& [name, bytes] : files) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"Halo.gif", "Spark.gif", "index.html"}));
    EXPECT_EQ(files.at("Halo.gif").substr(0, 6), "GIF89a");
    const std::string& index = files.at("index.html");
    for (const char* shown : {"<img src=\"Halo.gif\"", "<img src=\"Spark.gif\"", "<h2>Spark</h2>",
                              "<th>CursorType</th><td>3</td>", "<td>Chance &lt;1 in N&gt;</td>"})
        EXPECT_NE(index.find(shown), std::string::npos) << shown;
    EXPECT_EQ(index.find("Hidden"), std::string::npos);
    EXPECT_EQ(Snapshot(pack()), before);
}

TEST(PreviewGalleryTest, SectionEntriesComeFromTheFirstMatchingSection) {
    const fs::path ini = fs::temp_directory_path() / ("nuxo-preview-section-" + std::to_string(::getpid()) + ".ini");
    WriteText(ini, "[General]\r\nCount=1\r\n[ STAR ]\r\n; a comment\r\nState = 1\r\nnot a key\r\n"
                   "LabelPara0=Size (px)\r\n\r\n[Other]\r\nState=0\r\n[star]\r\nState=9\r\n");
    const preview::SectionEntries expected = {{"State", "1"}, {"LabelPara0", "Size (px)"}};
    EXPECT_EQ(preview::ReadSectionEntries(ini, "Star"), expected);
    EXPECT_TRUE(preview::ReadSectionEntries(ini, "Missing").empty());
    fs::remove(ini);
}

TEST(PreviewGalleryTest, FileNamesAreSafeAndUnique) {
    std::vector<std::string> taken{"index.html"};
    EXPECT_EQ(preview::GalleryFileName("Star_2", taken), "Star_2.gif");
    EXPECT_EQ(preview::GalleryFileName("star_2", taken), "star_2-2.gif");
    EXPECT_EQ(preview::GalleryFileName("../x y", taken), "___x_y.gif");
}

// ---------------------------------------------------------------- stopping and leftovers

namespace hardening {

// A process id that was in use and is not any more.
pid_t DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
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

bool HasEntryStartingWith(const fs::path& folder, const std::string& prefix) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace hardening

// A start-up that reads a large catalogue slot by slot (300000 named slots,
// seconds of reads): the run must stop at a signal all the same, and remove
// its private copy and its pending outputs. A killed run leaves them; the
// next run removes them.
TEST_F(PreviewTest, ASignalStopsALongStartUpAndKilledRunsAreCleanedUpNextTime) {
    std::string catalogue = "[General]\r\nCount=2000000000\r\n";
    for (int n = 0; n < 300000; ++n) catalogue += "Name" + std::to_string(n) + "=Spark\r\n";
    catalogue += "[Spark]\r\nState=1\r\nDirectory=Dot|\r\n";
    WriteText(work_ / "slow" / "Category.ini", catalogue);
    const fs::path temporary = work_ / "tmp";
    const hardening::ScopedTemporaryFolder scoped(temporary);
    const std::vector<std::string> args = {"--dir", (work_ / "slow").string(), "--trace", Out("t.jsonl")};
    struct Case {
        int signal;
        bool leavesFiles;
    };
    const Case cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGKILL, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::strsignal(c.signal));
        const pid_t child = ::fork();
        if (child == 0) {
            std::ostringstream out, err;
            ::_exit(preview::RunCommandLine(args, out, err, false));
        }
        // The pending trace exists from just before the program starts.
        const std::string part = ".t.jsonl.part-" + std::to_string(child);
        for (int i = 0; i < 3000 && !fs::exists(out() / part); ++i) ::usleep(10'000);
        ASSERT_TRUE(fs::exists(out() / part)) << "the run did not start";
        ::usleep(100'000);  // well into the slot walk
        ::kill(child, c.signal);
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 2000 && ended == 0; ++i) {
            ended = ::waitpid(child, &status, WNOHANG);
            if (ended == 0) ::usleep(10'000);
        }
        if (ended == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            FAIL() << "the run did not stop";
        }
        if (c.leavesFiles) {
            EXPECT_TRUE(WIFSIGNALED(status));
            EXPECT_TRUE(fs::exists(out() / part));
            EXPECT_TRUE(hardening::HasEntryStartingWith(temporary, "nuxo-preview-" + std::to_string(child) + "-"));
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 130);
            EXPECT_TRUE(fs::is_empty(out()));
            EXPECT_TRUE(fs::is_empty(temporary));
        }
    }
    // The next run, of the good pack, clears what the killed one left.
    const CommandResult r = Run({"--dir", pack().string(), "--ms", "50", "--trace", Out("t.jsonl")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Snapshot(out()).size(), 1u) << "the trace alone";
    EXPECT_TRUE(fs::is_empty(temporary));
}

// Only leftovers that are plainly a dead run's own are removed.
TEST_F(PreviewTest, OnlyStaleLeftoversOfDeadRunsAreRemoved) {
    const fs::path temporary = work_ / "tmp";
    const hardening::ScopedTemporaryFolder scoped(temporary);
    const std::string dead = std::to_string(hardening::DeadPid());
    const std::string alive = "1";  // init never ends
    const std::string self = std::to_string(::getpid());
    struct Case {
        fs::path path;
        enum { kFolder, kFile, kLink } kind;
        bool removed;
    };
    const Case cases[] = {
        {temporary / ("nuxo-preview-" + dead + "-Ab12Cd"), Case::kFolder, true},
        {out() / (".t.jsonl.part-" + dead), Case::kFile, true},
        {temporary / ("nuxo-preview-" + alive + "-Ab12Cd"), Case::kFolder, false},
        {temporary / ("nuxo-preview-" + self + "-Ab12Cd"), Case::kFolder, false},
        {temporary / ("nuxo-preview-" + dead + "-toolong"), Case::kFolder, false},
        {temporary / ("nuxo-preview-" + dead + "-Ef34Gh"), Case::kFile, false},
        {temporary / ("nuxo-preview-" + dead + "-Ij56Kl"), Case::kLink, false},
        {temporary / "nuxo-preview-Mn78Op", Case::kFolder, false},
        {out() / (".t.jsonl.part-" + alive), Case::kFile, false},
        {out() / (".t.jsonl.part-" + dead + "x"), Case::kFile, false},
        {out() / (".t.jsonl.part-" + dead + "-link"), Case::kLink, false},
        {out() / (".other.jsonl.part-" + dead), Case::kFile, false},
    };
    fs::create_directories(work_ / "keep");
    for (const Case& c : cases) {
        if (c.kind == Case::kFolder) WriteText(c.path / "Category.ini", "[General]\r\n");
        if (c.kind == Case::kFile) WriteText(c.path, "{}");
        if (c.kind == Case::kLink) fs::create_directory_symlink(work_ / "keep", c.path);
    }
    const CommandResult r = Run({"--dir", pack().string(), "--ms", "50", "--trace", Out("t.jsonl")});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(c.path)), !c.removed) << c.path;
    EXPECT_TRUE(fs::exists(work_ / "keep"));
}

// ---------------------------------------------------------------- the path as the run goes

TEST(PreviewPointerScriptTest, AStreamedScriptGivesTheSameMovesAndErrorsAsTheWholeText) {
    const fs::path file = fs::temp_directory_path() / ("nuxo-preview-stream-" + std::to_string(::getpid()));
    const std::string texts[] = {
        "",
        "0,10,20\n15,30,40",
        "# comment\r\n\r\n0, 1 ,2\r\n5,3,4\r\n",
        "0,1,2\n\n\n9,9,9\n",
        "0,1,2\n5,1\n",
        "20,1,2\n10,1,2\n",
        std::string("0,1,2\n3,4,\0") + "5\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        WriteText(file, text);
        std::vector<PointerMove> whole, streamed;
        std::string wholeError, streamedError;
        try {
            whole = preview::ParsePointerScript(text, {100, 100});
        } catch (const preview::ScriptError& e) {
            wholeError = e.what();
        }
        try {
            const auto source = preview::StreamPointerScript(file.string(), {100, 100});
            while (const auto move = source->Next()) streamed.push_back(*move);
        } catch (const preview::ScriptError& e) {
            streamedError = e.what();
        }
        EXPECT_EQ(streamedError, wholeError);
        if (wholeError.empty()) {
            EXPECT_EQ(streamed, whole);
        }
    }
    fs::remove(file);
}

}  // namespace
