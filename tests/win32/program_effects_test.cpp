// The effects on real layered windows: the standing effects the controller
// sets up for a category (chain, ring, group) where they belong and following
// the real pointer, particles spawned by real pointer moves that end and are
// destroyed, and every particle kind and both chain kinds running their
// frames on the real system, the ending ones reporting to their controller.
//
// With NUXO_SCREENSHOT_DIR set, the tests also leave pictures of the screen
// while the effects show, over a striped backdrop that makes the blending
// visible.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "effects/ParticleMotion.h"
#include "effects/TailBaseForm.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "tests/support/Lines.h"
#include "tests/win32/ProgramFixture.h"
#include "tests/support/ControllerView.h"

namespace {

using nuxotest::Hwnd;
using nuxotest::TopLeftOf;
using platform::Point;

constexpr std::uint32_t kImageSize = 32;
constexpr Point kStart{400, 300};

// A plain window behind the effects, striped in two greys, so that the
// pictures show what the effect windows let through.
class Backdrop : public platform::Form {
public:
    Backdrop() : platform::Form({platform::FormStyle::Hidden, "Backdrop", {}}) {
        SetWindowPos(Hwnd(*this), HWND_TOP, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                     SWP_SHOWWINDOW | SWP_NOACTIVATE);
        UpdateWindow(Hwnd(*this));
    }

protected:
    void WndProc(platform::Message& m) override {
        if (m.msg != WM_PAINT) return DefaultHandler(m);
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(Hwnd(*this), &paint);
        RECT client;
        GetClientRect(Hwnd(*this), &client);
        constexpr LONG kStripe = 24;
        for (LONG x = 0; x < client.right; x += kStripe) {
            const RECT stripe{x, 0, x + kStripe, client.bottom};
            const HBRUSH brush = CreateSolidBrush((x / kStripe) % 2 ? RGB(64, 64, 64) : RGB(200, 200, 200));
            FillRect(dc, &stripe, brush);
            DeleteObject(brush);
        }
        EndPaint(Hwnd(*this), &paint);
    }
};

using testsupport::Lines;

class EffectsTest : public nuxotest::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Write("Category.ini", Lines({"[General]", "Count=4", "Name0=Chain", "Name1=Ring", "Name2=Group", "Name3=Spawn",
                                     "[Chain]", "State=1", "Directory=Img|", "CursorType=1", "CursorSubType=0",
                                     "[Ring]", "State=1", "Directory=Img|", "CursorType=3", "CursorSubType=5",
                                     "[Group]", "State=1", "Directory=Img|", "CursorType=4", "CursorSubType=6",
                                     "[Spawn]", "State=1", "Directory=Img|", "CursorType=2", "CursorSubType=7"}));
        // Red, green and blue discs, listed and selected by the settings window.
        for (const auto& [name, rgb] : {std::pair{"a", 0xE02020u}, {"b", 0x20C020u}, {"c", 0x2040E0u}})
            WriteImage(std::string("Cursor\\Img\\") + name + ".png", kImageSize, rgb);
        MoveAndSettle(kStart);
        StartProgram();
        app::g_b_RandomColor = false;
        app::g_b_RandomImage = false;
        ASSERT_EQ(app::g_sl_SelectCursor->size(), 3u);
        ASSERT_EQ(app::g_pt_MousePos, kStart);
    }

    void Apply(const std::string& category, std::array<std::int32_t, 9> params) {
        app::g_s_MovingMethodName = category;
        app::g_i_ParaArray = params;
        app::ReloadCursor();
    }

    std::vector<platform::WindowHandle> LiveHandles() {
        std::vector<platform::WindowHandle> handles;
        for (const auto& window : testsupport::ControllerView().LiveWindows()) handles.push_back(window->Handle());
        return handles;
    }
};

// ---------------------------------------------------------------- standing effects

// Where window i of a standing effect has its top-left corner while the
// pointer is at p, to within `slack` pixels.
struct Standing {
    const char* category;
    std::array<std::int32_t, 9> params;
    Point (*place)(std::size_t i, std::size_t count, Point p);
    std::int32_t slack;
};

void PrintTo(const Standing& s, std::ostream* os) { *os << s.category; }

// A chain that eases its head onto the pointer at once and every link onto
// its leader in halves, without offsets: all of it lies on the pointer.
Point OnThePointer(std::size_t, std::size_t, Point p) { return p; }

// A ring of radius 80 circling the pointer, not turning: each particle where
// the orbit puts it at its start angle.
constexpr std::int32_t kRadius = 80;
Point OnTheRing(std::size_t i, std::size_t count, Point p) {
    const std::int32_t angle =
        effects::RingStartAngle(static_cast<std::int32_t>(i), static_cast<std::int32_t>(count));
    return {effects::OrbitX(angle, kRadius, p.x, kImageSize), effects::OrbitY(angle, kRadius, p.y, kImageSize)};
}

const Standing kStanding[] = {
    {"Chain", {5, 100, 0, 5, 0, 0, 0, 0, 0}, OnThePointer, 0},
    {"Ring", {4, 50, kRadius, 0, 0, 0, 0, 0, 0}, OnTheRing, 0},
    // Gliding particles that wait 50 frames at the pointer before they go.
    {"Group", {3, 100, 60, 30, 50, 50, 0, 0, 0}, OnThePointer, 0},
};

class StandingEffectsTest : public EffectsTest, public testing::WithParamInterface<Standing> {
protected:
    bool AllPlacedAround(Point p) {
        const auto& live = testsupport::ControllerView().LiveWindows();
        for (std::size_t i = 0; i < live.size(); ++i) {
            const Point expected = GetParam().place(i, live.size(), p);
            const Point shown = TopLeftOf(live[i]->Handle());
            if (std::abs(shown.x - expected.x) > GetParam().slack || std::abs(shown.y - expected.y) > GetParam().slack)
                return false;
        }
        return true;
    }

    // Where the pointer and the windows are, for a failure's message.
    std::string Places() {
        std::ostringstream text;
        text << "pointer " << app::g_pt_MousePos.x << "," << app::g_pt_MousePos.y << ", windows";
        for (const auto& window : testsupport::ControllerView().LiveWindows()) {
            const Point at = TopLeftOf(window->Handle());
            text << " " << at.x << "," << at.y;
        }
        return text.str();
    }
};

TEST_P(StandingEffectsTest, ShowsVisibleLayeredWindowsAtTheirPlaces) {
    const Backdrop backdrop;
    Apply(GetParam().category, GetParam().params);

    const auto& live = testsupport::ControllerView().LiveWindows();
    ASSERT_EQ(static_cast<std::int32_t>(live.size()), GetParam().params[0]);
    for (std::size_t i = 0; i < live.size(); ++i) {
        const platform::WindowHandle window = live[i]->Handle();
        EXPECT_TRUE(nuxotest::IsShownEffectWindow(window)) << "window " << i;
        const RECT rect = nuxotest::WindowRectOf(window);
        EXPECT_EQ(rect.right - rect.left, static_cast<LONG>(kImageSize)) << "window " << i;
        EXPECT_EQ(rect.bottom - rect.top, static_cast<LONG>(kImageSize)) << "window " << i;
        EXPECT_EQ(TopLeftOf(window), live[i]->GetPos()) << "window " << i;
    }
    EXPECT_TRUE(AllPlacedAround(kStart)) << Places();
    nuxotest::SaveScreenshot(std::string("standing-") + GetParam().category + ".png");
}

// The chain and the ring move with the pointer; the group stays.
class FollowingEffectsTest : public StandingEffectsTest {};

TEST_P(FollowingEffectsTest, FollowsTheRealPointer) {
    Apply(GetParam().category, GetParam().params);
    const Point moved{560, 420};
    EXPECT_TRUE(MoveAndPumpUntil(moved, [&] { return AllPlacedAround(moved); }))
        << GetParam().category << " did not follow the pointer: " << Places();
    for (const auto& window : testsupport::ControllerView().LiveWindows())
        EXPECT_TRUE(nuxotest::IsShownEffectWindow(window->Handle()));
}

auto CategoryName(const testing::TestParamInfo<Standing>& info) { return std::string(info.param.category); }

INSTANTIATE_TEST_SUITE_P(Categories, StandingEffectsTest, testing::ValuesIn(kStanding), CategoryName);
INSTANTIATE_TEST_SUITE_P(Categories, FollowingEffectsTest, testing::Values(kStanding[0], kStanding[1]),
                         CategoryName);

// ---------------------------------------------------------------- effects that end

// An ended particle's system window is hidden and kept for the next
// particle; the effects going off destroy every kept one.
void ExpectHiddenThenDestroyedWithTheEffect(const std::vector<platform::WindowHandle>& ended) {
    for (const platform::WindowHandle window : ended) EXPECT_FALSE(IsWindowVisible(Hwnd(window)));
    app::DisableCursor();
    for (const platform::WindowHandle window : ended) EXPECT_FALSE(IsWindow(Hwnd(window)));
}

TEST_F(EffectsTest, AGroupThatEndsIsTakenDownByTheController) {
    // Gliding particles: 2 frames' wait, 5 frames' glide by (60, 30), gone.
    Apply("Group", {3, 100, 60, 30, 2, 5, 0, 0, 0});
    const std::vector<platform::WindowHandle> handles = LiveHandles();
    ASSERT_EQ(handles.size(), 3u);
    EXPECT_TRUE(nuxotest::PumpUntil([&] { return testsupport::ControllerView().LiveWindows().empty(); }));
    ExpectHiddenThenDestroyedWithTheEffect(handles);
}

TEST_F(EffectsTest, RealPointerMovesSpawnParticlesThatEndAndAreTakenDown) {
    // Every move spawns a drip particle near the pointer while fewer than
    // five are alive.
    Apply("Spawn", {0, 5, 40, 10, 0, 0, 0, 0, 0});
    ASSERT_TRUE(testsupport::ControllerView().LiveWindows().empty());
    std::vector<platform::WindowHandle> spawned;
    std::uint64_t lastSerial = 0;
    for (const Point p : {Point{300, 300}, Point{360, 320}, Point{420, 340}}) {
        ASSERT_TRUE(MoveAndWait(p));
        ASSERT_FALSE(testsupport::ControllerView().LiveWindows().empty()) << "no particle for the move to " << p.x << "," << p.y;
        const effects::TBaseForm& particle = *testsupport::ControllerView().LiveWindows().back();
        EXPECT_GT(particle.Serial(), lastSerial);  // a new particle, perhaps in a kept window
        lastSerial = particle.Serial();
        spawned.push_back(particle.Handle());
        EXPECT_TRUE(nuxotest::IsShownEffectWindow(particle.Handle()));
        const Point at = TopLeftOf(particle.Handle());
        EXPECT_LE(std::abs(at.x - p.x), 5);
        EXPECT_LE(std::abs(at.y - p.y), 5);
    }
    EXPECT_TRUE(nuxotest::PumpUntil([&] { return testsupport::ControllerView().LiveWindows().empty(); }));
    ExpectHiddenThenDestroyedWithTheEffect(spawned);
}

// ---------------------------------------------------------------- every kind

// A controller stand-in that keeps the completion messages: serial -> kind.
class DoneTarget : public platform::Form {
public:
    DoneTarget() : platform::Form({platform::FormStyle::Hidden, "DoneTarget", {}}) {}
    std::map<std::uint64_t, std::intptr_t> done;

protected:
    void WndProc(platform::Message& m) override {
        if (m.msg == app::WM_EFFECT_DONE) return void(done[static_cast<std::uint64_t>(m.wParam)] = m.lParam);
        DefaultHandler(m);
    }
};

using Kind = effects::ParticleKind;

struct KindCase {
    Kind kind;
    effects::EffectParams params;
    bool ends;
};

// Short animations: each ending kind is over within a few seconds.
const KindCase kKinds[] = {
    {Kind::Scatter, {{40, 40, 10}, 3}, true},
    {Kind::Burst, {{40, 10, 5, 5}, 4}, true},
    {Kind::Bounce, {{2000, 20}, 2}, true},  // fast enough to leave the screen soon
    {Kind::HangDrop, {{5, 3, 10}, 3}, true},
    {Kind::Zoom, {{50, 150, 10}, 3}, true},  // from 50 % to 150 %
    {Kind::Orbit, {{40, 0, 10}, 3}, false},
    {Kind::Glide, {{60, 30, 3, 5, 2}, 5}, true},
    {Kind::Drip, {{40, 10}, 2}, true},
    {Kind::Toss, {{60, 40, 10}, 3}, true},
    {Kind::ZigZag, {{60, 10, 4, 10}, 4}, true},
    {Kind::Swarm, {{5, 3, 10, 10}, 4}, false},
};

class EveryKindTest : public nuxotest::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        for (const auto& [name, rgb] : {std::pair{"red", 0xE02020u}, {"green", 0x20C020u}, {"blue", 0x2040E0u}})
            images_.push_back(WriteImage(std::string(name) + ".png", kImageSize, rgb));
    }
    void TearDown() override {
        particles_.clear();
        chains_.clear();
        ProgramTest::TearDown();
    }

    std::unique_ptr<platform::Bitmap> Image(std::size_t n) { return platform::Bitmap::FromFile(images_[n % 3]); }

    // The windows made here tell controller_ when they are done.
    effects::EffectWiring Wiring() { return {controller_.Handle()}; }

    // The pointer as the windows read it; no controller feeds it here.
    static void PointerAt(Point p) { app::g_pt_LastMousePos = app::g_pt_MousePos = p; }

    // GDI+ for the windows made here; it goes after every image below.
    platform::ImageLibrarySession imageLibrary_;
    std::vector<std::string> images_;
    DoneTarget controller_;
    std::vector<std::unique_ptr<effects::TItemFrom>> particles_;
    std::vector<std::unique_ptr<effects::TChainForm>> chains_;
};

// A large image zoomed far asks for frames beyond the screen (1200 x 1200
// here); GDI+ is asked for no larger thumbnail than the screen holds.
TEST_F(EveryKindTest, ZoomFramesAreNeverLargerThanTheScreen) {
    const std::string big = WriteImage("big.png", 300, 0x2040E0u);
    const platform::Size screen = platform::ScreenSize();
    const Point centre{screen.width / 2, screen.height / 2};
    PointerAt(centre);
    auto zoom = std::make_unique<effects::TItemFrom>(Wiring(), platform::Bitmap::FromFile(big), 255, Kind::Zoom,
                                                     effects::Colouring::AsDrawn);
    zoom->SetParams({{400, 500, 2}, 3}, effects::MotionSetUp::Redraw);
    zoom->ShowAt(centre);
    const int side = std::min({screen.width, screen.height, 1200});
    RECT rect{};
    GetWindowRect(Hwnd(*zoom), &rect);
    EXPECT_EQ(rect.right - rect.left, side);
    EXPECT_EQ(rect.bottom - rect.top, side);
    EXPECT_EQ(zoom->GetPos(), (Point{centre.x - side / 2, centre.y - side / 2}));
}

TEST_F(EveryKindTest, EveryParticleKindAndBothChainKindsRunOnRealWindows) {
    const Backdrop backdrop;
    // The particles in two rows across the screen, each made where the
    // pointer is said to be, as the controller does.
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        const Point cell{60 + 150 * static_cast<std::int32_t>(i % 6), 150 + 250 * static_cast<std::int32_t>(i / 6)};
        PointerAt(cell);
        auto particle =
            std::make_unique<effects::TItemFrom>(Wiring(), Image(i), 200, kKinds[i].kind, effects::Colouring::AsDrawn);
        particle->SetParams(kKinds[i].params, effects::MotionSetUp::Redraw);
        particle->ShowAt(cell);
        particles_.push_back(std::move(particle));
    }
    // Two chains of three links, one of each kind, easing and delayed.
    for (const effects::ChainKind kind : {effects::ChainKind::Ease, effects::ChainKind::DelayLine}) {
        const Point start{kind == effects::ChainKind::Ease ? 300 : 600, 650};
        PointerAt(start);
        effects::TChainForm* leader = nullptr;
        for (std::size_t link = 0; link < 3; ++link) {
            auto window = std::make_unique<effects::TChainForm>(Wiring(), Image(link), 255, kind,
                                                                effects::Colouring::AsDrawn, leader);
            window->SetParams({{0, 5, 0, 0, 20, 0}, 6}, effects::MotionSetUp::Keep);
            window->ShowAt(start);
            leader = window.get();
            chains_.push_back(std::move(window));
        }
    }
    for (const auto& p : particles_) EXPECT_TRUE(nuxotest::IsShownEffectWindow(p->Handle())) << p->GetKind();
    for (const auto& c : chains_) EXPECT_TRUE(nuxotest::IsShownEffectWindow(c->Handle()));

    // The orbit, the swarm and the chains follow the pointer from here on.
    PointerAt({512, 500});
    const auto& zoom = particles_[4];
    ASSERT_TRUE(nuxotest::PumpUntil([&] { return controller_.done.contains(zoom->Serial()); }));
    nuxotest::SaveScreenshot("every-kind.png");

    auto allEndingDone = [&] {
        for (std::size_t i = 0; i < particles_.size(); ++i)
            if (kKinds[i].ends && !controller_.done.contains(particles_[i]->Serial())) return false;
        return true;
    };
    EXPECT_TRUE(nuxotest::PumpUntil(allEndingDone, 20000));
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        const effects::TItemFrom& p = *particles_[i];
        if (kKinds[i].ends) {
            ASSERT_TRUE(controller_.done.contains(p.Serial())) << "kind " << p.GetKind() << " never ended";
            EXPECT_EQ(controller_.done[p.Serial()], p.GetKind());
            EXPECT_FALSE(p.GetTimer().Enabled()) << "kind " << p.GetKind();
        } else {
            EXPECT_FALSE(controller_.done.contains(p.Serial())) << "kind " << p.GetKind();
            EXPECT_TRUE(p.GetTimer().Enabled()) << "kind " << p.GetKind();
        }
        // A window never destroys itself: what ended stays until its owner
        // destroys it.
        EXPECT_TRUE(IsWindow(Hwnd(p))) << "kind " << p.GetKind();
    }
    for (const auto& c : chains_) {
        EXPECT_FALSE(controller_.done.contains(c->Serial()));
        EXPECT_TRUE(nuxotest::IsShownEffectWindow(c->Handle()));
    }
    // The chain heads reached the pointer, the delay line's links too.
    EXPECT_EQ(chains_[0]->GetPos(), (Point{512, 500}));
    EXPECT_EQ(TopLeftOf(chains_[3]->Handle()), (Point{512, 500}));
    EXPECT_EQ(TopLeftOf(chains_[5]->Handle()), (Point{512, 500}));
}

}  // namespace
