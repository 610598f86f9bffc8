// A whole run of the program on the simulated desktop as nuxo-preview makes
// it: the trace follows the run, two runs of the same inputs are the same,
// pointer events come only with the hook library, and the retained drawing
// shows what the literal one shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Global.h"
#include "effects/TailBaseForm.h"
#include "tests/sim/PreviewFixture.h"
#include "tools/preview/PointerScript.h"
#include "tools/preview/PreviewRun.h"
#include "tools/preview/Trace.h"
#include "tools/preview/WorkFiles.h"

namespace previewtest {
namespace {

// Runs the program on the simulated desktop and judges it by its trace text and, in the last test,
// by its frames. Each run gets a private program folder, a RunSetup and hooks; the onStarted hook
// fills the program's global settings and reloads the cursor, and the trace is read once
// RunProgramOnDesktop returns. Lines cuts that text up so each event can be matched and followed
// per window. The other tests compare the traces of whole runs that differ in one condition or in
// none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A run of the program whose category is set up the way the settings window
// hands it over: a ring of six tinted dots around the pointer.
class PreviewRunTest : public PreviewTest {
protected:
    std::string TraceOfRun(bool hookMissing) {
        const preview::PrivateProgramFolder folder(pack());
        preview::RunSetup setup = SetupOfRun(folder.path(), 600, {320, 240}, "circle");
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
    // In each pattern group 1 is the time, and group 2 is the window's id in all but the pointer
    // pattern, which has no id.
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
    // Ids of windows created and not yet destroyed, kept as text just as they stand in the trace.
    std::set<std::string> live, seenEvents;
    std::uint64_t lastTime = 0;
    std::uint64_t lastCreated = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        std::smatch m;
        // The search stops at the first pattern that fits, so m still holds that pattern's groups
        // afterwards.
        const auto kind = std::find_if(std::begin(kLine), std::end(kLine),
                                       [&](const std::regex& r) { return std::regex_match(line, m, r); });
        // Ends the test on an unknown line, because the groups read below would be empty.
        ASSERT_NE(kind, std::end(kLine)) << "not a trace line";
        // Six is the length of the text searched for, so this is where the event's name begins.
        const std::size_t eventAt = line.find("\"ev\":\"") + 6;
        const std::string event = line.substr(eventAt, line.find('"', eventAt) - eventAt);
        seenEvents.insert(event);
        const std::uint64_t t = std::stoull(m[1]);
        // Several events may share a time; it just may not go back.
        EXPECT_GE(t, lastTime);
        lastTime = t;
        // Must come before the id is read, as a pointer line has none.
        if (event == "pointer") continue;
        const std::string id = m[2];
        if (event == "create") {
            // The counter is raised before the comparison, so the first id must be 1 and no number
            // may be skipped.
            EXPECT_EQ(std::stoull(id), ++lastCreated) << "serials count from 1 in creation order";
            EXPECT_TRUE(live.insert(id).second);
        } else {
            // Draw and done events leave the window in the set, while destroy takes it out, so a
            // second destroy or a later draw fails here.
            EXPECT_EQ(live.count(id), 1u) << "an event of a window that is not alive";
            if (event == "destroy") live.erase(id);
        }
    }
    EXPECT_TRUE(live.empty()) << "every window is destroyed by the end";
    // Done events are allowed but not required.
    for (const char* event : {"create", "draw", "destroy", "pointer"}) EXPECT_EQ(seenEvents.count(event), 1u) << event;
    // The end is the Exit: the last lines are the destruction of the ring at the end time.
    std::size_t tailDestroys = 0;
    // Walks back from the end through the unbroken block of destroy lines and stops at the first
    // other event.
    for (auto it = lines.rbegin(); it != lines.rend() && it->find("\"ev\":\"destroy\"") != std::string::npos; ++it) {
        // A prefix test: each of these lines must carry time 600, the full duration of the run.
        EXPECT_EQ(it->rfind("{\"t\":600,", 0), 0u) << *it;
        ++tailDestroys;
    }
    // As many windows go at the end as were ever created, so none was destroyed earlier in the
    // run.
    EXPECT_EQ(tailDestroys, lastCreated);
}

TEST_F(PreviewRunTest, TwoRunsOfTheSameInputsGiveTheSameTrace) {
    const std::string first = TraceOfRun(false);
    // Makes sure random tints are in the trace; without them, equal runs would say nothing about
    // the random choices repeating.
    EXPECT_NE(first.find("\"tint\""), std::string::npos);
    EXPECT_EQ(TraceOfRun(false), first);
}

TEST_F(PreviewRunTest, PointerEventsComeOnlyWithTheHookLibrary) {
    const std::string withHook = TraceOfRun(false);
    const std::string withoutHook = TraceOfRun(true);
    EXPECT_NE(withHook.find("\"ev\":\"pointer\""), std::string::npos);
    EXPECT_EQ(withoutHook.find("\"ev\":\"pointer\""), std::string::npos);
    // Guards against a trace that lacks pointer events merely because nothing ran.
    EXPECT_NE(withoutHook.find("\"ev\":\"create\""), std::string::npos) << "the effects still run";
}

// The screen and the trace of a whole run are the same whether the effect
// windows retain their surfaces or render every frame anew.
TEST_F(PreviewRunTest, RetainedDrawingShowsWhatTheLiteralPathShows) {
    using Path = effects::DrawingPath;
    for (const char* category : {"Spark", "Halo"}) {
        SCOPED_TRACE(category);
        std::string traces[2];
        std::vector<std::vector<std::uint8_t>> frames[2];
        for (const Path path : {Path::Literal, Path::Retained}) {
            const int i = path == Path::Retained;
            const preview::PrivateProgramFolder folder(pack());
            preview::RunSetup setup = SetupOfRun(folder.path(), 800, {240, 180}, "figure8");
            setup.drawingPath = path;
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
        EXPECT_EQ(traces[1], traces[0]);
        EXPECT_NE(traces[0].find("\"ev\":\"draw\""), std::string::npos);
        ASSERT_EQ(frames[1].size(), frames[0].size());
        for (std::size_t f = 0; f < frames[0].size(); ++f) EXPECT_TRUE(frames[1][f] == frames[0][f]) << "frame " << f;
    }
}

}  // namespace
}  // namespace previewtest
