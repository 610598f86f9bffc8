// The one-window drawing: every effect window a sprite of one overlay window
// per monitor. The overlay itself (creation order, bounding box, monitors,
// hiding, the window's styles), the controller with the option (capture,
// clearing, rest), and the whole program with every category of the
// product's pack drawn both ways: the same trace, and the same screen at
// every moment the overlay is up to date.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "effects/SpriteOverlay.h"
#include "platform/FrameCosts.h"
#include "storage/Catalogue.h"
#include "storage/IniFile.h"
#include "tests/sim/EffectsFixture.h"
#include "tests/sim/SimFixture.h"
#include "tests/support/ControllerView.h"
#include "tests/support/TempFolder.h"
#include "tools/preview/PointerScript.h"
#include "tools/preview/PreviewRun.h"
#include "tools/preview/Trace.h"

namespace {

namespace fs = std::filesystem;
using platform::Point;
using platform::Size;

constexpr std::uint32_t kOverlayExStyle = platform::exstyle::kLayered | platform::exstyle::kTransparent |
                                          platform::exstyle::kToolWindow | platform::exstyle::kTopmost;

// A window that stays where it is shown, with the alpha the test sets.
class Still : public effects::TBaseForm {
public:
    Still(const effects::EffectWiring& wiring, std::unique_ptr<platform::Bitmap> image)
        : TBaseForm(wiring, std::move(image), 255, 0, effects::Colouring::AsDrawn) {
        Timer.SetEnabled(false);
    }
    std::int32_t nextAlpha = 255;

protected:
    void Advance() override { Alpha = nextAlpha; }
};

class SpriteOverlayTest : public testsupport::EffectsFixture {
protected:
    effects::SpriteOverlay overlay_;

    std::unique_ptr<Still> Show(Point at) {
        effects::EffectWiring wiring = Wiring();
        wiring.overlay = &overlay_;
        auto w = std::make_unique<Still>(wiring, Image32());
        w->ShowAt(at);
        return w;
    }
    // The visible overlay windows' records.
    std::vector<const sim::WindowRecord*> Shown() const {
        std::vector<const sim::WindowRecord*> shown;
        for (const platform::WindowHandle h : overlay_.Windows())
            if (const sim::WindowRecord* w = desktop().Find(h); w && w->visible) shown.push_back(w);
        return shown;
    }
};

TEST_F(SpriteOverlayTest, ComposesTheSpritesInCreationOrderInTheirBoundingBoxAndHidesWhenNoneShows) {
    Controller();
    const std::size_t windowsBefore = desktop().windows().size();
    auto first = Show({10, 20});
    auto second = Show({30, 25});
    EXPECT_EQ(first->Handle(), 0u);  // no system window of its own
    EXPECT_EQ(desktop().windows().size(), windowsBefore);
    EXPECT_TRUE(overlay_.Pending());
    overlay_.Update();
    ASSERT_EQ(Shown().size(), 1u);
    const sim::WindowRecord& w = *Shown()[0];
    EXPECT_EQ(w.exStyle & kOverlayExStyle, kOverlayExStyle);
    EXPECT_EQ(w.picturePos, (Point{10, 20}));
    EXPECT_EQ(w.pictureSize, (Size{52, 37}));
    ASSERT_EQ(w.layers.size(), 2u);
    EXPECT_EQ(w.layers[0].pos, (Point{10, 20}));
    EXPECT_EQ(w.layers[1].pos, (Point{30, 25}));

    // A frame that changes nothing leaves nothing to do.
    EXPECT_FALSE(overlay_.Pending());
    first->NextFrame();
    EXPECT_FALSE(overlay_.Pending());
    // A transparent sprite takes no room.
    first->nextAlpha = 256;
    first->NextFrame();
    overlay_.Update();
    EXPECT_EQ(Shown()[0]->picturePos, (Point{30, 25}));
    EXPECT_EQ(Shown()[0]->pictureSize, (Size{32, 32}));

    second.reset();
    first.reset();
    overlay_.Update();
    EXPECT_TRUE(Shown().empty());
}

TEST_F(SpriteOverlayTest, ASpriteAcrossTwoMonitorsShowsOnEachCutAtTheEdge) {
    desktop().monitors = {{{0, 0, 1024, 768}, {0, 0, 1024, 728}, 96}, {{1024, 0, 2048, 768}, {1024, 0, 2048, 768}, 96}};
    auto across = Show({1010, 100});
    overlay_.Update();
    const std::vector<const sim::WindowRecord*> shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->picturePos, (Point{1010, 100}));
    EXPECT_EQ(shown[0]->pictureSize, (Size{14, 32}));
    EXPECT_EQ(shown[1]->picturePos, (Point{1024, 100}));
    EXPECT_EQ(shown[1]->pictureSize, (Size{18, 32}));
    // Both draw the whole sprite, each inside its own rectangle.
    EXPECT_EQ(shown[0]->layers.at(0).pos, (Point{1010, 100}));
    EXPECT_EQ(shown[1]->layers.at(0).pos, (Point{1010, 100}));
}

TEST_F(SpriteOverlayTest, HiddenFromCaptureHoldsForTheWindowsMadeBeforeAndAfter) {
    auto left = Show({10, 10});
    overlay_.Update();
    overlay_.SetHiddenFromCapture(true);
    EXPECT_TRUE(Shown().at(0)->hiddenFromCapture);
    desktop().monitors.push_back({{1024, 0, 2048, 768}, {1024, 0, 2048, 768}, 96});
    overlay_.Clear();
    left = Show({1500, 10});
    overlay_.Update();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0]->picturePos, (Point{1500, 10}));
    EXPECT_TRUE(Shown()[0]->hiddenFromCapture);
}

// The controller with the option: its windows are sprites, the overlay
// takes the capture option, Clear effects empties it, and at rest it costs
// nothing.
class OneWindowControllerTest : public testsupport::SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        WriteFile("Category.ini", "[General]\r\nCount=1\r\nName0=Spawn\r\n"
                                  "[Spawn]\r\nState=1\r\nCursorType=2\r\nCursorSubType=0\r\n");
        const std::string image = WriteCursorImage("a", 8, {200, 100, 50, 255});
        StartProgram();
        app::g_b_RandomColor = false;
        app::g_b_RandomImage = false;
        app::g_s_MovingMethodName = "Spawn";
        app::g_i_ParaArray = {0, 10, 20, 10, 5, 0, 0, 0, 0};
        app::ReloadCursor();
        *app::g_sl_SelectCursor = {image};
    }

    void Move(Point p) {
        desktop().ScriptPointerMove(desktop().Now() + 1, p);
        desktop().RunUntil(desktop().Now() + 1);
    }

    static void SetOptions(bool oneWindow, bool hidden) {
        app::g_Options.OneWindow = oneWindow;
        app::g_Options.HideFromCapture = hidden;
        app::MessageF->OptionsChanged();
    }

    std::size_t VisibleOverlays() const {
        std::size_t n = 0;
        for (const platform::WindowHandle h : testsupport::ControllerView().Overlay().Windows())
            if (const sim::WindowRecord* w = desktop().Find(h); w && w->visible) ++n;
        return n;
    }
};

TEST_F(OneWindowControllerTest, SpritesShowInOneWindowHiddenFromCaptureAndNothingRunsAtRest) {
    SetOptions(true, true);
    for (int i = 0; i < 5; ++i) Move({300 + 10 * i, 300});
    desktop().RunUntil(desktop().Now() + 2 * effects::SpriteOverlay::kFrameMs);
    const auto& live = testsupport::ControllerView().LiveWindows();
    ASSERT_EQ(live.size(), 5u);
    for (const auto& w : live) EXPECT_EQ(w->Handle(), 0u);
    ASSERT_EQ(VisibleOverlays(), 1u);
    const sim::WindowRecord* overlay = desktop().Find(testsupport::ControllerView().Overlay().Windows().at(0));
    EXPECT_TRUE(overlay->hiddenFromCapture);
    EXPECT_EQ(overlay->exStyle & kOverlayExStyle, kOverlayExStyle);

    // The particles end; then nothing is drawn any more.
    desktop().RunUntil(desktop().Now() + 3000);
    EXPECT_TRUE(live.empty());
    EXPECT_EQ(VisibleOverlays(), 0u);
    EXPECT_FALSE(testsupport::ControllerView().Overlay().Pending());
    const std::size_t timers = desktop().LiveTimerCount();
    const std::uint64_t updates = platform::CountedFrameCosts().surfaceUpdates;
    desktop().RunUntil(desktop().Now() + 1000);
    EXPECT_EQ(platform::CountedFrameCosts().surfaceUpdates, updates);
    EXPECT_EQ(desktop().LiveTimerCount(), timers);
}

TEST_F(OneWindowControllerTest, ClearEffectsEmptiesTheOverlayAndTheOptionSwitchesTheDrawing) {
    SetOptions(true, false);
    for (int i = 0; i < 3; ++i) Move({300 + 10 * i, 300});
    desktop().RunUntil(desktop().Now() + 2 * effects::SpriteOverlay::kFrameMs);
    ASSERT_EQ(VisibleOverlays(), 1u);
    app::MessageF->ClearEffects();
    EXPECT_EQ(testsupport::ControllerView().Overlay().SpriteCount(), 0u);
    EXPECT_EQ(VisibleOverlays(), 0u);

    SetOptions(false, false);
    Move({400, 300});
    const auto& live = testsupport::ControllerView().LiveWindows();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_NE(live[0]->Handle(), 0u);
    EXPECT_TRUE(desktop().Find(live[0]->Handle())->visible);
    EXPECT_EQ(testsupport::ControllerView().Overlay().SpriteCount(), 0u);
}

// The whole program on the product's pack.
class OneWindowProgramTest : public testing::Test {
protected:
    static constexpr Size kScreen{320, 240};
    static constexpr std::uint64_t kRunMs = 1000;
    // A picture every 8 ms: finer than the path's 10 ms steps and the
    // overlay's 40 ms, so each picture either drawing settles on is looked
    // at, for a quarter of what a picture every 2 ms cost (over three
    // minutes in the sanitizer build).
    static constexpr int kFramesPerSecond = 125;

    struct Seen {
        std::string trace;
        std::map<std::uint64_t, std::size_t> screens;  // time -> picture's hash
        std::size_t mostOverlays = 0;                  // visible overlay windows at once
        std::size_t mostEffectWindows = 0;             // visible effect windows of their own
    };

    // Runs the pack with `category` selected and OneWindow as given; looks
    // at the screen at `times` (all frame times when null, keeping those at
    // which the overlay is up to date).
    Seen Run(const std::string& category, bool oneWindow, const std::map<std::uint64_t, std::size_t>* times) {
        testsupport::TempFolder folder;
        fs::copy(fs::path(NUXO_SOURCE_DIR) / "assets", folder.Root(), fs::copy_options::recursive);
        folder.Write("Config.ini", "[General]\r\nCurrentSelect=" + category + "\r\nAutoStartup=0\r\n[Options]\r\nOneWindow=" +
                                       (oneWindow ? "1" : "0") + "\r\n");
        preview::RunSetup setup;
        setup.programFolder = folder.Root();
        setup.durationMs = kRunMs;
        setup.screen = kScreen;
        setup.start = {kScreen.width / 2, kScreen.height / 2};
        setup.fps = kFramesPerSecond;
        setup.path = [start = setup.start] {
            return preview::BuiltInPathSource("circle", kScreen, start, kRunMs - 200);
        };
        Seen seen;
        std::ostringstream trace;
        preview::TraceWriter writer(trace);
        preview::RunHooks hooks;
        hooks.events = &writer;
        const preview::FrameSchedule schedule(kRunMs, kFramesPerSecond);
        hooks.onFrame = [&](std::size_t frame, const std::vector<std::uint8_t>& rgba) {
            const std::uint64_t t = schedule.TimeOf(frame);
            std::size_t overlays = 0, effectWindows = 0;
            const auto overlayWindows = testsupport::ControllerView().Overlay().Windows();
            for (const auto& [handle, w] : sim::Desktop::Get().windows()) {
                if (!w.visible || w.style != platform::FormStyle::Overlay) continue;
                const bool isOverlay =
                    std::find(overlayWindows.begin(), overlayWindows.end(), handle) != overlayWindows.end();
                ++(isOverlay ? overlays : effectWindows);
            }
            seen.mostOverlays = std::max(seen.mostOverlays, overlays);
            seen.mostEffectWindows = std::max(seen.mostEffectWindows, effectWindows);
            const std::size_t hash = std::hash<std::string>{}(std::string(rgba.begin(), rgba.end()));
            if (times) {
                if (times->count(t)) seen.screens[t] = hash;
            } else if (!testsupport::ControllerView().Overlay().Pending()) {
                seen.screens[t] = hash;
            }
        };
        preview::RunProgramOnDesktop(setup, hooks);
        seen.trace = trace.str();
        return seen;
    }
};

TEST_F(OneWindowProgramTest, EveryCategoryOfThePackShowsTheSameScreenAndTraceInBothDrawings) {
    storage::IniFile catalogue((fs::path(NUXO_SOURCE_DIR) / "assets" / "Category.ini").string());
    const std::vector<std::string> categories = storage::EnumerateCategories(catalogue);
    ASSERT_FALSE(categories.empty());
    std::size_t compared = 0;
    for (const std::string& category : categories) {
        SCOPED_TRACE(category);
        const Seen one = Run(category, true, nullptr);
        const Seen each = Run(category, false, &one.screens);
        EXPECT_EQ(one.trace, each.trace);
        EXPECT_NE(one.trace.find("\"ev\":\"draw\""), std::string::npos);
        EXPECT_EQ(one.mostOverlays, 1u);
        EXPECT_EQ(one.mostEffectWindows, 0u);
        EXPECT_EQ(each.mostOverlays, 0u);
        EXPECT_GT(each.mostEffectWindows, 0u);
        // Moments compare wherever the overlay caught up (a swarm, always
        // moving, gives few; a trail that ends, many).
        EXPECT_GT(one.screens.size(), 0u);
        compared += one.screens.size();
        std::size_t differing = 0;
        std::uint64_t first = 0;
        for (const auto& [t, hash] : one.screens) {
            const auto it = each.screens.find(t);
            if (it != each.screens.end() && it->second == hash) continue;
            if (differing++ == 0) first = t;
        }
        EXPECT_EQ(differing, 0u) << "first at " << first << " ms";
    }
    EXPECT_GT(compared, 10 * categories.size());
}

}  // namespace
