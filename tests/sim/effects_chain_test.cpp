// Chains on the simulated desktop, built link by link as the controller
// builds them and driven by the head's timer through the run loop: the
// easing chain (kind 0), the delay line (kind 1), a chain of any other kind,
// which stays where it was spawned, and a chain that loses a link.
#include <gtest/gtest.h>

#include <vector>

#include "effects/EffectEvents.h"
#include "tests/sim/EffectsFixture.h"

namespace {

using platform::Point;
using Links = std::vector<std::unique_ptr<effects::TChainForm>>;
using effects::ChainKind;
// A number the catalogue gives no chain motion: its links stay put.
constexpr auto kNoMotion = static_cast<ChainKind>(2);

class ChainTest : public testsupport::EffectsFixture {
protected:
    Links Chain(int count, ChainKind kind, std::vector<std::int32_t> values) {
        Links links;
        effects::TChainForm* previous = nullptr;
        for (int i = 0; i < count; ++i) {
            auto link = std::make_unique<effects::TChainForm>(Wiring(), Image32(), 255, kind,
                                                              effects::Colouring::AsDrawn, previous);
            link->SetParams(Params(values), effects::MotionSetUp::Keep);
            link->ShowAt(app::g_pt_MousePos);
            previous = link.get();
            links.push_back(std::move(link));
        }
        return links;
    }

    // One head tick: the pointer moved (or not) since the last one.
    void Tick() { desktop().RunUntil(desktop().Now() + 50); }

    void MovePointer(Point p) { SetPointer(app::g_pt_MousePos, p); }

    static std::vector<Point> Positions(const Links& links) {
        std::vector<Point> out;
        for (const auto& link : links) out.push_back(link->GetPos());
        return out;
    }
};

TEST_F(ChainTest, OnlyTheHeadRunsATimer) {
    const Links links = Chain(3, ChainKind::Ease, {5, 5, 0, 0, 0, 0});
    EXPECT_TRUE(links[0]->GetTimer().Enabled());
    EXPECT_EQ(links[0]->GetTimer().Interval(), 50u);
    EXPECT_FALSE(links[1]->GetTimer().Enabled());
    EXPECT_FALSE(links[2]->GetTimer().Enabled());
}

TEST_F(ChainTest, HeadEasesTowardsThePointerWithTruncatedFloatFactors) {
    struct Case {
        std::int32_t tenths, offsetX, offsetY;
        Point spawn, expected;
    };
    // Pointer at rest at (100, 100); the head starts at the spawn point.
    const std::vector<Case> cases{
        {7, 0, 0, {110, 90}, {106, 94}},   // 10 x 0.7 is 6.99..., not 7
        {5, 0, 0, {90, 90}, {95, 95}},     // -10 x 0.5 = -5
        {3, 0, 0, {90, 110}, {97, 103}},   // -10 x 0.3 = -3
        {0, 5, -5, {130, 70}, {105, 95}},  // factor 0: pointer plus offset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tenths << " tenths");
        SetPointer({100, 100}, {100, 100});
        auto head = std::make_unique<effects::TChainForm>(Wiring(), Image32(), 255, ChainKind::Ease,
                                                           effects::Colouring::AsDrawn, nullptr);
        head->SetParams(Params({c.tenths, 0, c.offsetX, c.offsetY, 0, 0}), effects::MotionSetUp::Keep);
        head->ShowAt(c.spawn);
        EXPECT_EQ(head->GetPos(), c.expected);
        EXPECT_EQ(Record(*head).picturePos, c.expected);
    }
}

TEST_F(ChainTest, HeadWithoutEasingSitsAtThePointerPlusItsOffset) {
    SetPointer({100, 100}, {100, 100});
    const Links links = Chain(1, ChainKind::Ease, {0, 0, 12, -7, 0, 0});
    for (const Point p : {Point{300, 200}, Point{-40, 900}, Point{0, 0}}) {
        MovePointer(p);
        Tick();
        EXPECT_EQ(links[0]->GetPos(), (Point{p.x + 12, p.y - 7}));
    }
}

TEST_F(ChainTest, LinksCloseHalfTheirDistanceToTheLeaderPlusOffsetEachTick) {
    SetPointer({100, 100}, {100, 100});
    const Links links = Chain(2, ChainKind::Ease, {0, 5, 0, 0, 10, 0});
    // The link's first timer frame eases from its spawn point (100), where
    // ShowAt left its LastPos, not from where ShowAt drew it (105).
    std::vector<std::int32_t> xs{links[1]->GetPos().x};
    MovePointer({200, 100});
    for (int i = 0; i < 7; ++i) {
        Tick();
        xs.push_back(links[1]->GetPos().x);
    }
    EXPECT_EQ(links[0]->GetPos(), (Point{200, 100}));
    EXPECT_EQ(xs, (std::vector<std::int32_t>{105, 155, 183, 197, 204, 207, 209, 210}));
    EXPECT_EQ(links[1]->GetPos().y, 100);
}

TEST_F(ChainTest, DelayLineLinksTakeTheirLeadersPlaceOfTheTickBefore) {
    SetPointer({100, 100}, {100, 100});
    const Links links = Chain(3, ChainKind::DelayLine, {});
    const std::vector<Point> pointer{{100, 100}, {110, 100}, {120, 105}, {130, 110}};
    std::vector<std::vector<Point>> ticks{Positions(links)};
    for (std::size_t t = 1; t < pointer.size(); ++t) {
        MovePointer(pointer[t]);
        Tick();
        ticks.push_back(Positions(links));
    }
    for (std::size_t t = 1; t < ticks.size(); ++t) {
        SCOPED_TRACE(testing::Message() << "tick " << t);
        EXPECT_EQ(ticks[t][0], pointer[t]);
        EXPECT_EQ(ticks[t][1], ticks[t - 1][0]);
        EXPECT_EQ(ticks[t][2], ticks[t - 1][1]);
    }
    EXPECT_EQ(ticks[3], (std::vector<Point>{{130, 110}, {120, 105}, {110, 100}}));
    // With the pointer at rest, as many ticks as links bring all to it.
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_EQ(Positions(links), (std::vector<Point>{{130, 110}, {130, 110}, {130, 110}}));
    EXPECT_EQ(Record(*links[2]).picturePos, (Point{130, 110}));
}

// A link that goes closes the chain behind it: its follower follows its
// leader (the head's follower is the head and takes over the tick), and no
// link is left pointing at it.
TEST_F(ChainTest, ALinkThatGoesLeavesTheRestLinkedAndMoving) {
    struct Case {
        const char* name;
        std::size_t gone;
    };
    for (const Case c : {Case{"a middle link", 1}, Case{"the head", 0}, Case{"the tail", 3}}) {
        SCOPED_TRACE(c.name);
        SetPointer({100, 100}, {100, 100});
        // No easing: the head at the pointer, every link one pixel right of
        // its leader.
        Links links = Chain(4, ChainKind::Ease, {0, 0, 0, 0, 1, 0});
        links.erase(links.begin() + static_cast<std::ptrdiff_t>(c.gone));
        for (std::size_t i = 0; i < links.size(); ++i) {
            EXPECT_EQ(links[i]->GetLeader(), i == 0 ? nullptr : links[i - 1].get()) << "link " << i;
            EXPECT_EQ(links[i]->GetFollower(), i + 1 == links.size() ? nullptr : links[i + 1].get()) << "link " << i;
            EXPECT_EQ(links[i]->GetTimer().Enabled(), i == 0) << "link " << i;
        }
        MovePointer({200, 150});
        Tick();
        for (std::size_t i = 0; i < links.size(); ++i)
            EXPECT_EQ(links[i]->GetPos(), (Point{200 + static_cast<std::int32_t>(i), 150})) << "link " << i;
    }
}

TEST_F(ChainTest, OtherKindsStayWhereTheyWereSpawned) {
    SetPointer({100, 100}, {100, 100});
    const Links links = Chain(2, kNoMotion, {5, 5, 10, 10, 10, 10});
    MovePointer({400, 300});
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_TRUE(links[0]->GetTimer().Enabled());
    for (const auto& link : links) {
        EXPECT_EQ(link->GetPos(), (Point{100, 100}));
        EXPECT_EQ(Record(*link).updateCount, 1u);
    }
}

}  // namespace

namespace {

// Records the order of the draws of one tick.
class DrawOrder : public effects::EffectEvents {
public:
    void Created(const effects::CreatedEvent&) override {}
    void Drawn(std::uint64_t id, platform::Point pos, platform::Size, std::uint8_t) override {
        draws.push_back({id, pos});
    }
    void Done(std::uint64_t, std::int32_t) override {}
    void Destroyed(std::uint64_t) override {}
    void PointerAccepted(platform::Point) override {}

    std::vector<std::pair<std::uint64_t, Point>> draws;
};

}  // namespace

// Longer than the 32767 links a parameter can ask for: one head tick runs
// every link's frame in chain order, each drawn where its leader's place
// puts it, and the tick's frames do not nest (a chain this long overflows
// the stack of the sanitizer build when they do).
TEST_F(ChainTest, VeryLongChainMovesEveryLinkInOneTickInChainOrder) {
    constexpr int kLinks = 40000;
    SetPointer({0, 0}, {0, 0});
    DrawOrder order;
    effects::EffectWiring wiring = Wiring();
    wiring.events = &order;
    Links links;
    {
        const std::string dot = WriteImage("dot.png", 1, 1);
        effects::TChainForm* previous = nullptr;
        for (int i = 0; i < kLinks; ++i) {
            auto link = std::make_unique<effects::TChainForm>(wiring, platform::Bitmap::FromFile(dot), 255,
                                                              ChainKind::Ease, effects::Colouring::AsDrawn, previous);
            // No easing: the head at the pointer, every link one pixel right
            // of its leader.
            link->SetParams(Params({0, 0, 0, 0, 1, 0}), effects::MotionSetUp::Keep);
            link->ShowAt(app::g_pt_MousePos);
            previous = link.get();
            links.push_back(std::move(link));
        }
    }
    ASSERT_EQ(links.back()->GetPos(), (Point{kLinks - 1, 0}));

    order.draws.clear();
    MovePointer({0, 5});
    Tick();
    ASSERT_EQ(order.draws.size(), static_cast<std::size_t>(kLinks));
    for (int i = 0; i < kLinks; ++i) {
        ASSERT_EQ(order.draws[i].first, links[i]->Serial()) << "draw " << i;
        ASSERT_EQ(order.draws[i].second, (Point{i, 5})) << "link " << i;
    }
}
