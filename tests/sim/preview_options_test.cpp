// nuxo-preview's command line parsed into its options: each flag into its
// field, and the defaults.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/preview/Options.h"

namespace previewtest {
namespace {

using platform::Point;
using platform::Size;

// Runs a table of command lines through ParseOptions and hands each result to that row's own
// check. The rows cover the defaults, flags with separate values, flags joined to their values by
// an equals sign, the gallery mode and the help mode. StartPoint is checked along with the plain
// fields because it depends on the screen size when no start is given.
TEST(PreviewOptionsTest, FlagsParseIntoTheirFields) {
    struct Case {
        std::vector<std::string> args;
        // A function per row, since each command line concerns different fields.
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
             // Without a start flag the point is the middle of the screen, half of 1024 by 768.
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
             // An explicit start wins over the middle, which would be 400,300 here.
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
             // A pointer script replaces the default figure8, leaving the path name empty.
             EXPECT_EQ(o.pathName, "");
             // A capital X separates width and height as well as a small one.
             EXPECT_EQ(o.screen, (Size{7, 5}));
             // Halves are rounded down: 7 / 2 = 3 and 5 / 2 = 2.
             EXPECT_EQ(o.StartPoint(), (Point{3, 2}));
         }},
        {{"--gallery", "p", "--out", "g"},
         [](const preview::Options& o) {
             EXPECT_EQ(o.mode, preview::Mode::Gallery);
             EXPECT_EQ(o.programDir, "p");
             EXPECT_EQ(o.galleryOut, "g");
             EXPECT_EQ(o.pathName, "figure8");
             // Gallery mode has a smaller default screen than a run.
             EXPECT_EQ(o.screen, (Size{640, 480}));
         }},
        {{"--help"}, [](const preview::Options& o) { EXPECT_EQ(o.mode, preview::Mode::Help); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        c.check(preview::ParseOptions(c.args));
    }
}

}  // namespace
}  // namespace previewtest
