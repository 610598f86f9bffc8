// Where the pointer goes in a preview run: the pointer script, read whole or
// streamed as the run goes, and the built-in paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/sim/PreviewFixture.h"
#include "tools/preview/PointerScript.h"

namespace previewtest {
namespace {

using namespace std::string_literals;

using platform::Point;
using platform::Size;
using preview::PointerMove;

// Checks the sources of pointer moves, each move being a time in milliseconds and a point. Script
// text is parsed into an expected list, and the same text read from a file through
// StreamPointerScript must agree with ParsePointerScript in moves and error message. The built-in
// paths are checked by their properties instead of exact points: start, end, spacing, step length,
// screen bounds and reach.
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
    // Two moves at time 15 are both kept, in script order. Blanks around numbers and the carriage
    // return are dropped, and 767 is the last row of a screen 768 high.
    const std::vector<PointerMove> expected = {{0, {10, 20}}, {15, {11, 21}}, {15, {12, 22}}, {40, {0, 767}}};
    EXPECT_EQ(preview::ParsePointerScript(text, {1024, 768}), expected);
    EXPECT_TRUE(preview::ParsePointerScript("", {1024, 768}).empty());
}

TEST(PreviewPathTest, BuiltInPathsStartAtTheCentreMoveEveryTenMsAndStayOnScreen) {
    // A whole number of steps, so that equal spacing can end exactly on the last millisecond.
    constexpr std::uint64_t kMs = 4000;
    constexpr double kLongestStep = 40;  // pixels in 10 ms: a quick hand, no jump
    const Size screen{1024, 768};
    for (const std::string name : {"circle", "figure8", "line", "zigzag", "rest"}) {
        // The second centre lies 3 pixels from the left edge and 7 from the last row, so a path of
        // normal size around it must be kept inside the screen.
        for (const Point centre : {Point{512, 384}, Point{3, 760}}) {
            SCOPED_TRACE(name + " around " + std::to_string(centre.x) + "," + std::to_string(centre.y));
            const auto moves = preview::BuiltInPath(name, screen, centre, kMs);
            ASSERT_FALSE(moves.empty());
            EXPECT_EQ(moves.front(), (PointerMove{0, centre}));
            EXPECT_EQ(moves.back().t, kMs);
            for (std::size_t i = 1; i < moves.size(); ++i) {
                const PointerMove& a = moves[i - 1];
                const PointerMove& b = moves[i];
                // Exact spacing holds for the resting path too, which must repeat its point at
                // each step.
                ASSERT_EQ(b.t, a.t + preview::kBuiltInStepMs);
                ASSERT_LE(std::hypot(b.p.x - a.p.x, b.p.y - a.p.y), kLongestStep) << "at t=" << b.t;
                ASSERT_TRUE(b.p.x >= 0 && b.p.y >= 0 && b.p.x < screen.width && b.p.y < screen.height);
            }
        }
    }
}

TEST(PreviewPathTest, PathsThatMoveLeaveTheCentre) {
    // The resting path is left out because it has no distance to cover.
    for (const std::string name : {"circle", "figure8", "line", "zigzag"}) {
        const auto moves = preview::BuiltInPath(name, {1024, 768}, {512, 384}, 3000);
        int farthest = 0;
        // Distance here is across plus down: a point 60 right and 50 below the centre counts as
        // 110.
        for (const PointerMove& m : moves) farthest = std::max(farthest, std::abs(m.p.x - 512) + std::abs(m.p.y - 384));
        EXPECT_GT(farthest, 100) << name;
    }
}

TEST(PreviewPointerScriptTest, AStreamedScriptGivesTheSameMovesAndErrorsAsTheWholeText) {
    const testsupport::TempFolder temp;
    const fs::path file = temp.Root() / "moves.txt";
    const std::string texts[] = {
        "",
        "0,10,20\n15,30,40",
        "# comment\r\n\r\n0, 1 ,2\r\n5,3,4\r\n",
        "0,1,2\n\n\n9,9,9\n",
        "0,1,2\n5,1\n",
        "20,1,2\n10,1,2\n",
        "0,1,2\n3,4,\0" "5\n"s,  // a NUL inside a field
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
        if (text.find('\0') != std::string::npos) {
            EXPECT_EQ(wholeError.rfind("line 2: y '", 0), 0u) << wholeError;
        }
        if (wholeError.empty()) {
            EXPECT_EQ(streamed, whole);
        }
    }
}

}  // namespace
}  // namespace previewtest
