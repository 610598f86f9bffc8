// Setting up the active category on the simulated desktop: standing chains,
// rings and groups, particles spawned by pointer moves, the image choice, and
// the order of the random draws.
#include <gtest/gtest.h>

#include "app/Messages.h"
#include "controller/MessageForm.h"
#include "effects/EffectEvents.h"
#include "effects/Random.h"
#include "platform/Application.h"
#include "tests/sim/SimFixture.h"
#include "tests/support/ControllerView.h"

namespace {

using effects::TChainForm;
using effects::TItemFrom;
using platform::Point;

class SpawningTest : public testsupport::SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        WriteFile("Category.ini",
                  "[General]\r\nCount=6\r\nName0=Chain\r\nName1=Spawn\r\nName2=Ring\r\nName3=Group\r\n"
                  "Name4=Off\r\nName5=Odd\r\n"
                  "[Chain]\r\nState=1\r\nCursorType=1\r\nCursorSubType=0\r\n"
                  "[Spawn]\r\nState=1\r\nCursorType=2\r\nCursorSubType=5\r\nTimer=1\r\nInterval=250\r\n"
                  "[Ring]\r\nState=1\r\nCursorType=3\r\nCursorSubType=5\r\n"
                  "[Group]\r\nState=1\r\nCursorType=4\r\nCursorSubType=5\r\n"
                  "[Off]\r\nState=0\r\nCursorType=3\r\n"
                  "[Odd]\r\nState=1\r\nCursorType=5\r\nTimer=1\r\nInterval=70\r\n");
        for (const char* name : {"a", "b", "c"}) {
            testsupport::WriteOneColourPng(file(std::string("Cursor/Img/") + name + ".png"), 4, 4,
                                           {200, 200, 200, 200});
            images_.push_back(app::s_ExePath + "Cursor\\Img\\" + name + ".png");
        }
        StartProgram({effects::DrawingPath::Retained, &created_});
        app::g_b_RandomColor = false;
        app::g_b_RandomImage = false;
        *app::g_sl_SelectCursor = images_;
    }


    // Writes the globals that the controller reads and then has it rebuild, without going through
    // the settings window. params[0] is Para1 and params[8] is Para9. The globals must be set
    // before ReloadCursor, which works from them.
    void Apply(const std::string& category, std::array<std::int32_t, 9> params) {
        app::g_s_MovingMethodName = category;
        app::g_i_ParaArray = params;
        app::ReloadCursor();
    }

    // Scripts the move one step ahead and runs up to that moment, so it has been handled on
    // return. The clock advances by 1 with each call.
    void Move(Point p) {
        desktop().ScriptPointerMove(desktop().Now() + 1, p);
        desktop().RunUntil(desktop().Now() + 1);
    }

    // Whether the window's image loaded (the test images are 4 x 4).
    static bool ImageLoaded(const effects::TBaseForm& w) { return w.GetImage() && w.GetImage()->Width() == 4; }

    // The image path each new window was given, in order of creation.
    struct CreatedImages : effects::EffectEvents {
        // Keeps the path of every window from the start of the program on; a test that indexes the
        // list has to clear it first.
        void Created(const effects::CreatedEvent& e) override { paths.push_back(e.image); }
        void Drawn(std::uint64_t, platform::Point, platform::Size, std::uint8_t) override {}
        void Done(std::uint64_t, std::int32_t) override {}
        void Destroyed(std::uint64_t) override {}
        void PointerAccepted(platform::Point) override {}
        std::vector<std::string> paths;
    } created_;

    std::vector<std::string> images_;
};

TEST_F(SpawningTest, AChainLinksHeadFirstWithFollowers) {
    // Para1 is the number of links. The 99 in Para9 is a marker: if it were handed over, slot 6
    // would hold 99 and not 0.
    Apply("Chain", {5, 100, 3, 4, 0, 0, 5, 6, 99});
    const auto& live = testsupport::ControllerView().LiveWindows();
    ASSERT_EQ(live.size(), 5u);
    for (std::size_t i = 0; i < live.size(); ++i) {
        auto* link = dynamic_cast<TChainForm*>(live[i].get());
        ASSERT_NE(link, nullptr);
        // Each link points at its neighbours in the list, with null at both ends; with five links,
        // live[0] has no leader and live[4] no follower.
        EXPECT_EQ(link->GetLeader(), i == 0 ? nullptr : live[i - 1].get());
        EXPECT_EQ(link->GetFollower(), i + 1 == live.size() ? nullptr : live[i + 1].get());
        EXPECT_EQ(link->GetTimer().Enabled(), i == 0);  // only the head runs
        // Para3 to Para8; Para9 is not handed over.
        EXPECT_EQ(link->GetValue()[0], 3);
        EXPECT_EQ(link->GetValue()[5], 6);
        EXPECT_EQ(link->GetValue()[6], 0);
    }
    EXPECT_EQ(testsupport::ControllerView().MaxWindows(), 5);
    // A chain is complete once set up, so pointer moves add no windows to it.
    EXPECT_FALSE(testsupport::ControllerView().SpawnOnMove());
}

TEST_F(SpawningTest, TheRingSpreadsItsStartAngles) {
    struct Case {
        std::int32_t count;
        std::vector<std::int32_t> angles;
    };
    // The step is 360 / count in whole degrees, multiplied by the index. For 7 that is 51, so the
    // last particle stands at 6 * 51 = 306 and the remainder is not spread. For 361 the step is 0
    // and all particles share angle 0.
    const Case cases[] = {
        {7, {0, 51, 102, 153, 204, 255, 306}},
        {4, {0, 90, 180, 270}},
        {361, std::vector<std::int32_t>(361, 0)},
    };
    for (const Case& c : cases) {
        Apply("Ring", {c.count, 100, 80, 7, 0, 0, 0, 0, 0});
        const auto& live = testsupport::ControllerView().LiveWindows();
        // Stops the test on a wrong count, since the loop below indexes c.angles by the window's
        // position. It also shows that each Apply replaced the ring before it.
        ASSERT_EQ(live.size(), c.angles.size());
        for (std::size_t i = 0; i < live.size(); ++i) {
            EXPECT_EQ(live[i]->GetValue()[0], 80);
            EXPECT_EQ(live[i]->GetValue()[1], c.angles[i]) << "particle " << i << " of " << c.count;
            EXPECT_EQ(live[i]->GetValue()[2], 7);
        }
    }
}

TEST_F(SpawningTest, StandingEffectsTakeTheirAlphaFromPara2) {
    struct Case {
        std::int32_t percent;
        std::int32_t alpha;
    };
    // The alpha is percent * 255 / 100, cut to a whole number: 50 gives 127 and 150 gives 382.
    // Values above 255 are passed on as they are, without a limit.
    for (const Case& c : {Case{100, 255}, Case{50, 127}, Case{0, 0}, Case{150, 382}}) {
        for (const char* category : {"Chain", "Ring", "Group"}) {
            Apply(category, {2, c.percent, 0, 0, 0, 0, 0, 0, 0});
            EXPECT_EQ(testsupport::ControllerView().SpawnAlpha(), c.alpha) << category << " " << c.percent;
        }
    }
}

TEST_F(SpawningTest, ZeroOrNegativeCountsCreateNothing) {
    for (std::int32_t count : {0, -3}) {
        for (const char* category : {"Chain", "Ring", "Group"}) {
            Apply(category, {count, 100, 0, 0, 0, 0, 0, 0, 0});
            EXPECT_TRUE(testsupport::ControllerView().LiveWindows().empty()) << category;
        }
    }
}

TEST_F(SpawningTest, PointerMovesSpawnParticlesUpToTheCap) {
    // For a spawning category Para1 sets the chance, where 1 lets every move spawn, and Para2 is
    // the cap, here 2.
    Apply("Spawn", {1, 2, 10, 20, 30, 40, 50, 60, 70});
    EXPECT_TRUE(testsupport::ControllerView().LiveWindows().empty());
    EXPECT_TRUE(testsupport::ControllerView().SpawnOnMove());
    Move({100, 100});
    ASSERT_EQ(testsupport::ControllerView().LiveWindows().size(), 1u);
    // Para3 to Para9 are handed over.
    EXPECT_EQ(testsupport::ControllerView().LiveWindows()[0]->GetValue()[6], 70);
    Move({110, 100});
    // The third move finds two windows alive and adds none.
    Move({120, 100});
    EXPECT_EQ(testsupport::ControllerView().LiveWindows().size(), 2u);
    // Para2 is 2 here, but as a cap and not a percentage, so the alpha stays full.
    EXPECT_EQ(testsupport::ControllerView().SpawnAlpha(), 255);
}

TEST_F(SpawningTest, ACapOfZeroNeverSpawns) {
    Apply("Spawn", {0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (int i = 0; i < 5; ++i) Move({100 + i, 100});
    EXPECT_TRUE(testsupport::ControllerView().LiveWindows().empty());
}

TEST_F(SpawningTest, TheChanceDrawDecidesEachSpawn) {
    // The cap of 1000 is out of reach in 60 moves, so a move that adds no window was turned down
    // by the draw and not by the cap.
    Apply("Spawn", {3, 1000, 0, 0, 0, 0, 0, 0, 0});
    int spawned = 0;
    for (int i = 0; i < 60; ++i) {
        const auto before = testsupport::ControllerView().LiveWindows().size();
        const auto draws = effects::RandomDrawCount();
        Move({100 + i, 100});
        // A move that spawns nothing costs exactly one draw.
        if (testsupport::ControllerView().LiveWindows().size() == before) EXPECT_EQ(effects::RandomDrawCount(), draws + 1);
        else ++spawned;
    }
    // The count depends on the draws, so the bounds are wide: 6 to 39 spawns in 60 moves pass.
    // They still catch a chance that lets nearly every move through or hardly any.
    EXPECT_GT(spawned, 5);
    EXPECT_LT(spawned, 40);
}

TEST_F(SpawningTest, TheOrderOfRandomDrawsForOneSpawnedParticle) {
    // Kind 5 draws nothing in its set-up, so the draws are the controller's:
    // chance, index, and the image pick when random images are on.
    Apply("Spawn", {2, 100, 0, 0, 0, 0, 0, 0, 0});
    std::uint64_t draws = effects::RandomDrawCount();
    // The number of moves needed is left to the draws; every move is checked by itself, whether it
    // spawns or not.
    while (testsupport::ControllerView().LiveWindows().empty()) {
        Move({100, 100});
        const std::uint64_t now = effects::RandomDrawCount();
        EXPECT_EQ(now - draws, testsupport::ControllerView().LiveWindows().empty() ? 1u : 2u);
        // The baseline moves along with each step, so the next difference covers one move.
        draws = now;
    }
    app::g_b_RandomImage = true;
    const std::size_t before = testsupport::ControllerView().LiveWindows().size();
    while (testsupport::ControllerView().LiveWindows().size() == before) {
        Move({100, 100});
        const std::uint64_t now = effects::RandomDrawCount();
        // Random images add one draw to a spawning move, 3 where it was 2. A move that fails the
        // chance still costs 1, so the image is picked after the chance was won.
        EXPECT_EQ(now - draws, testsupport::ControllerView().LiveWindows().size() == before ? 1u : 3u);
        draws = now;
    }
}

TEST_F(SpawningTest, StandingWindowsTakeImagesInOrderThenAtRandom) {
    // Three images, five windows, random off: the first three pick by index
    // (no draw), the last two draw.
    const std::uint64_t before = effects::RandomDrawCount();
    // Drops the paths noted since the start, so that paths[0] belongs to the group's first window.
    created_.paths.clear();
    Apply("Group", {5, 100, 0, 0, 0, 0, 0, 0, 0});
    // Windows 0 to 2 find an image at their own index; 3 and 4 lie past the end of the list and
    // draw once each.
    EXPECT_EQ(effects::RandomDrawCount() - before, 2u);
    ASSERT_EQ(created_.paths.size(), 5u);
    // The events name the path without the program folder in front.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(app::s_ExePath + created_.paths[i], images_[i]);
    for (const auto& w : testsupport::ControllerView().LiveWindows()) EXPECT_TRUE(ImageLoaded(*w));
}

TEST_F(SpawningTest, PickImagePathFollowsTheIndexRule) {
    using controller::TMessageF;
    EXPECT_EQ(TMessageF::PickImagePath(1, false), images_[1]);
    // Counted from after the call with index 1, so the total below belongs to the next three
    // calls.
    const std::uint64_t before = effects::RandomDrawCount();
    const std::string outside = TMessageF::PickImagePath(3, false);
    const std::string negative = TMessageF::PickImagePath(-1, false);
    const std::string random = TMessageF::PickImagePath(0, true);
    // One draw for each: 3 is just past the last index, -1 is below the first, and index 0 would
    // be valid but random was asked for.
    EXPECT_EQ(effects::RandomDrawCount() - before, 3u);
    for (const std::string& p : {outside, negative, random})
        EXPECT_NE(std::find(images_.begin(), images_.end(), p), images_.end());
    app::g_sl_SelectCursor->clear();
    EXPECT_EQ(TMessageF::PickImagePath(0, true), "");
    // With nothing to choose from, the result is an empty path and no draw is spent, so the total
    // is still 3.
    EXPECT_EQ(effects::RandomDrawCount() - before, 3u);
}

TEST_F(SpawningTest, NoImageSelectedGivesWindowsWithAFailedImage) {
    app::g_sl_SelectCursor->clear();
    // A missing image does not stop the set-up: the three windows exist, each given an empty path.
    Apply("Ring", {3, 100, 10, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(testsupport::ControllerView().LiveWindows().size(), 3u);
    for (const auto& w : testsupport::ControllerView().LiveWindows()) EXPECT_FALSE(ImageLoaded(*w));
    for (const std::string& path : created_.paths) EXPECT_EQ(path, "");
}

TEST_F(SpawningTest, AnOffCategoryClearsAndKeepsTheTimer) {
    Apply("Spawn", {1, 5, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(testsupport::ControllerView().GetTimer().Enabled());
    EXPECT_EQ(testsupport::ControllerView().GetTimer().Interval(), 250u);
    // Gives the next step something to clear: without these three windows, the empty list after
    // Off would prove nothing.
    Apply("Ring", {3, 100, 10, 0, 0, 0, 0, 0, 0});
    Apply("Off", {3, 100, 10, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(testsupport::ControllerView().LiveWindows().empty());
    EXPECT_FALSE(testsupport::ControllerView().GetTimer().Enabled());  // Ring set it off; Off left it
    // CursorType 5 creates no windows, yet its timer settings are taken over. Setting the timer
    // does not depend on a window being made.
    Apply("Odd", {3, 100, 10, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(testsupport::ControllerView().LiveWindows().empty());
    EXPECT_TRUE(testsupport::ControllerView().GetTimer().Enabled());
    EXPECT_EQ(testsupport::ControllerView().GetTimer().Interval(), 70u);
}

TEST_F(SpawningTest, ApplyWhileOffOnlyClears) {
    Apply("Ring", {3, 100, 10, 0, 0, 0, 0, 0, 0});
    app::DisableCursor();
    // Nothing is built while the effects are off, but the category and its parameters are stored.
    // EnableCursor below builds the ring of three from them.
    Apply("Ring", {3, 100, 10, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(testsupport::ControllerView().LiveWindows().empty());
    app::EnableCursor();
    EXPECT_EQ(testsupport::ControllerView().LiveWindows().size(), 3u);
}

TEST_F(SpawningTest, WindowsStartAtThePointer) {
    // Comes before Apply, because the windows take the pointer's position at the moment they are
    // set up.
    Move({321, 123});
    Apply("Ring", {2, 100, 0, 0, 0, 0, 0, 0, 0});
    // Radius 0: the ring particles sit centred on the pointer.
    for (const auto& w : testsupport::ControllerView().LiveWindows()) EXPECT_EQ(w->GetPos(), (Point{321 - 2, 123 - 2}));
}

}  // namespace
