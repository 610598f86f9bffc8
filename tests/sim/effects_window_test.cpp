// The layered effect window's frame loop as its subclasses see it, through a
// probe subclass whose Advance sets what the test asks: what reaches the
// screen, when the window is redrawn, how often AfterFrame runs, what
// SetParams copies, and the release of a window that was never shown. Also
// the colour tint of an image, on a bitmap of the simulated desktop.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "effects/Pubfunction.h"
#include "effects/Random.h"
#include "platform/Application.h"
#include "platform/FrameCosts.h"
#include "tests/sim/EffectsFixture.h"

namespace {

using platform::Point;
using platform::Size;

class Probe : public effects::TBaseForm {
public:
    Probe(const effects::EffectWiring& wiring, std::unique_ptr<platform::Bitmap> image, std::int32_t alpha)
        : TBaseForm(wiring, std::move(image), alpha, 0, effects::Colouring::AsDrawn) {}

    // What the next Advance sets; unset fields are left as they are.
    std::optional<Point> nextPos;
    std::optional<std::int32_t> nextAlpha;
    int afterFrames = 0;
    int reseeds = 0;

protected:
    void Advance() override {
        if (nextPos) Pos = *nextPos;
        if (nextAlpha) Alpha = *nextAlpha;
    }
    void AfterFrame() override { ++afterFrames; }
    void Reseed() override { ++reseeds; }
};

class EffectWindowTest : public testsupport::EffectsFixture {
protected:
    std::unique_ptr<Probe> NewProbe(std::int32_t alpha = 255) {
        return std::make_unique<Probe>(Wiring(), Image32(), alpha);
    }
};

TEST_F(EffectWindowTest, OnlyTheLowEightBitsOfTheAlphaReachTheScreen) {
    struct Case {
        std::int32_t alpha;
        std::uint8_t shown;
    };
    for (const Case c : std::vector<Case>{{256, 0}, {-1, 255}, {382, 126}, {200, 200}}) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha);
        auto shownAtOnce = NewProbe(c.alpha);
        shownAtOnce->ShowAt({10, 10});
        EXPECT_EQ(Record(*shownAtOnce).constantAlpha, c.shown);

        auto fadedLater = NewProbe(7);
        fadedLater->ShowAt({10, 10});
        fadedLater->nextAlpha = c.alpha;
        fadedLater->NextFrame();
        EXPECT_EQ(Record(*fadedLater).constantAlpha, c.shown);
        EXPECT_EQ(fadedLater->GetShownAlpha(), c.alpha);  // the field itself is not clamped
    }
}

TEST_F(EffectWindowTest, RedrawsOnlyWhenPositionOrAlphaChangedButAfterFrameRunsEveryFrame) {
    auto w = NewProbe();
    w->ShowAt({10, 20});
    EXPECT_EQ(w->afterFrames, 1);
    EXPECT_EQ(Record(*w).updateCount, 1u);

    w->NextFrame();  // nothing changed
    w->NextFrame();
    EXPECT_EQ(w->afterFrames, 3);
    EXPECT_EQ(Record(*w).updateCount, 1u);

    w->nextAlpha = 100;
    w->NextFrame();
    EXPECT_EQ(Record(*w).updateCount, 2u);
    w->nextPos = Point{11, 20};
    w->NextFrame();
    EXPECT_EQ(Record(*w).updateCount, 3u);
    EXPECT_EQ(Record(*w).picturePos, (Point{11, 20}));
    EXPECT_EQ(w->afterFrames, 5);
}

TEST_F(EffectWindowTest, ShowAtDrawsWhereAdvanceMovedItButRemembersTheSpawnPoint) {
    auto w = NewProbe();
    w->nextPos = Point{50, 60};
    w->ShowAt({10, 20});
    EXPECT_TRUE(Record(*w).visible);
    EXPECT_EQ(Record(*w).picturePos, (Point{50, 60}));
    EXPECT_EQ(Record(*w).pictureSize, (Size{32, 32}));
    EXPECT_EQ(w->GetLastPos(), (Point{10, 20}));
    // The first timer frame compares against the spawn point, so it redraws
    // (and takes the place as drawn); the window stands there already, so
    // the system is asked nothing.
    w->NextFrame();
    EXPECT_EQ(w->GetLastPos(), (Point{50, 60}));
    EXPECT_EQ(Record(*w).updateCount, 1u);
}

TEST_F(EffectWindowTest, SetParamsCopiesOnlyTheCountedValues) {
    auto w = NewProbe();
    w->SetParams(Params({1, 2, 3}), effects::MotionSetUp::Keep);
    EXPECT_EQ(w->GetValue(), (std::array<std::int32_t, 10>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
    effects::EffectParams oneMore = Params({9});
    oneMore.Value[1] = 99;  // beyond the count: not copied
    w->SetParams(oneMore, effects::MotionSetUp::Keep);
    EXPECT_EQ(w->GetValue(), (std::array<std::int32_t, 10>{9, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(w->reseeds, 0);
    w->SetParams(Params({}), effects::MotionSetUp::Redraw);
    EXPECT_EQ(w->reseeds, 1);
}

TEST_F(EffectWindowTest, ANeverShownWindowReleasesItsImageAndTimer) {
    const std::size_t timers = desktop().LiveTimerCount();
    auto w = NewProbe();
    const platform::WindowHandle handle = w->Handle();
    EXPECT_FALSE(w->WasShown());
    EXPECT_FALSE(Record(*w).hasPicture);
    w.reset();  // the sanitizer build reports the image if it leaked
    EXPECT_FALSE(platform::IsWindowAlive(handle));
    EXPECT_EQ(desktop().LiveTimerCount(), timers);
}

TEST_F(EffectWindowTest, AnImageThatFailedToLoadGivesAnEmptyWindowThatStillRuns) {
    auto w = std::make_unique<Probe>(Wiring(), platform::Bitmap::FromFile(file("missing.png").string()), 255);
    w->ShowAt({10, 20});
    EXPECT_EQ(Record(*w).pictureSize, (Size{0, 0}));
    w->nextPos = Point{30, 40};
    w->NextFrame();
    EXPECT_EQ(Record(*w).picturePos, (Point{30, 40}));
    EXPECT_EQ(w->afterFrames, 2);
}

// ---------------------------------------------------------------- retained drawing

// Which frames render the image anew and which only move the window or set
// its constant alpha, on both drawing paths. What the screen shows is the
// same either way.
class DrawingPathTest : public EffectWindowTest {};

TEST_F(DrawingPathTest, AFrameThatChangesNothingOnTheScreenAsksNothingOfTheSystem) {
    auto w = NewProbe(100);
    w->ShowAt({10, 20});
    const std::uint64_t updates = Record(*w).updateCount;
    const platform::FrameCosts before = platform::CountedFrameCosts();
    // A new alpha with the same low eight bits, at the same place: the frame
    // is the window's (its alpha is taken), the screen shows what it showed.
    w->nextAlpha = 356;
    w->NextFrame();
    EXPECT_EQ(w->GetShownAlpha(), 356);
    EXPECT_EQ(Record(*w).updateCount, updates);
    const platform::FrameCosts after = platform::CountedFrameCosts();
    EXPECT_EQ(after.surfaceUpdates, before.surfaceUpdates);
    EXPECT_EQ(after.positionUpdates, before.positionUpdates);
    // A move alone is one update without a surface, and one move.
    w->nextPos = Point{11, 20};
    w->NextFrame();
    EXPECT_EQ(Record(*w).updateCount, updates + 1);
    EXPECT_EQ(platform::CountedFrameCosts().positionUpdates, before.positionUpdates + 1);
    EXPECT_EQ(platform::CountedFrameCosts().moves, before.moves + 1);
    EXPECT_EQ(platform::CountedFrameCosts().surfaceUpdates, before.surfaceUpdates);
}

TEST_F(DrawingPathTest, AnUnchangedImageIsRenderedOnceAndOnlyANewAlphaHandsPixelsOver) {
    using Path = effects::DrawingPath;
    struct Frame {
        std::optional<Point> pos;
        std::optional<std::int32_t> alpha;
    };
    const std::vector<Frame> frames{{Point{11, 20}, {}}, {Point{12, 21}, {}}, {{}, 100}, {Point{13, 21}, 90}, {}};
    struct Case {
        Path path;
        std::uint64_t renders, uploads;
    };
    // Retained: the show renders; two moves upload nothing; two new alphas
    // hand the kept surface over again. Literal: every drawn frame renders.
    for (const Case c : {Case{Path::Retained, 1, 3}, Case{Path::Literal, 5, 5}}) {
        SCOPED_TRACE(c.path == Path::Retained ? "retained" : "literal");
        drawingPath_ = c.path;
        auto w = NewProbe();
        w->ShowAt({10, 20});
        for (const Frame& f : frames) {
            w->nextPos = f.pos;
            w->nextAlpha = f.alpha;
            w->NextFrame();
        }
        const sim::WindowRecord& record = Record(*w);
        EXPECT_EQ(record.updateCount, 5u);
        EXPECT_EQ(record.renderCount, c.renders);
        EXPECT_EQ(record.pixelUploads, c.uploads);
        EXPECT_EQ(record.picturePos, (Point{13, 21}));
        EXPECT_EQ(record.constantAlpha, 90);
        EXPECT_EQ(record.pictureSize, (Size{32, 32}));
    }
}

TEST_F(DrawingPathTest, EveryZoomFrameIsRenderedAndTheScreenMatchesTheLiteralPath) {
    using Path = effects::DrawingPath;
    std::vector<std::vector<std::uint8_t>> screens[2];
    std::uint64_t renders[2] = {};
    for (const Path path : {Path::Literal, Path::Retained}) {
        const int i = path == Path::Retained;
        drawingPath_ = path;
        effects::ResetRandom();
        SetPointer({100, 100}, {100, 100});
        // A zoom particle and a fading scatter particle, side by side.
        auto zoom = Particle(Kind::Zoom);
        zoom->SetParams(Params({50, 150, 6}), effects::MotionSetUp::Redraw);
        zoom->ShowAt({100, 100});
        SetPointer({100, 100}, {200, 100});
        auto scatter = Particle(Kind::Scatter);
        scatter->SetParams(Params({40, 30, 8, 0}), effects::MotionSetUp::Redraw);
        scatter->ShowAt({200, 100});
        for (int frame = 0; frame < 10; ++frame) {
            zoom->NextFrame();
            scatter->NextFrame();
            screens[i].push_back(desktop().CompositeScreen(false));
        }
        renders[i] = Record(*zoom).renderCount;
        const sim::WindowRecord& faded = Record(*scatter);
        EXPECT_EQ(faded.renderCount, path == Path::Retained ? 1u : faded.updateCount);
    }
    EXPECT_EQ(renders[1], renders[0]);  // the zoom renders every drawn frame on both
    ASSERT_EQ(screens[0].size(), screens[1].size());
    for (std::size_t f = 0; f < screens[0].size(); ++f) EXPECT_TRUE(screens[0][f] == screens[1][f]) << "frame " << f;
}

// ---------------------------------------------------------------- tint

using Rgba = std::array<std::uint8_t, 4>;

class TintTest : public testsupport::EffectsFixture {
protected:
    // 2 x 2: black, mid grey nearly transparent, white fully transparent, and
    // a mixed pixel in the last row and column.
    std::unique_ptr<platform::Bitmap> Sample() {
        const std::vector<std::uint8_t> rgba{0, 0, 0, 255, 128, 128, 128, 10, 255, 255, 255, 0, 1, 128, 0, 77};
        const std::string path = file("sample.png").string();
        EXPECT_TRUE(sim::WritePngRgba(path, 2, 2, rgba));
        return platform::Bitmap::FromFile(path);
    }

    static std::vector<Rgba> Pixels(platform::Bitmap& bitmap) {
        platform::LockedPixels locked;
        std::vector<Rgba> out;
        if (bitmap.LockBits(bitmap.Width(), bitmap.Height(), locked) != platform::imagestatus::kOk) return out;
        for (std::uint32_t y = 0; y < locked.height; ++y)
            for (std::uint32_t x = 0; x < locked.width; ++x) {
                const std::uint8_t* p = locked.scan0 + y * locked.stride + x * 4;
                out.push_back({p[2], p[1], p[0], p[3]});
            }
        bitmap.UnlockBits(locked);
        return out;
    }
};

TEST_F(TintTest, LightensEveryPixelTowardsTheColourAndKeepsAlpha) {
    struct Case {
        int red, green, blue;
        std::vector<Rgba> expected;
    };
    const std::vector<Case> cases{
        {0, 0, 0, {{0, 0, 0, 255}, {128, 128, 128, 10}, {255, 255, 255, 0}, {1, 128, 0, 77}}},
        // 0 becomes the tint, 255 stays, 128 with 100 becomes 178.
        {100, 100, 100, {{100, 100, 100, 255}, {178, 178, 178, 10}, {255, 255, 255, 0}, {101, 178, 100, 77}}},
        // 254 lifts everything above 0 to 255, and 0 to 254.
        {254, 254, 254, {{254, 254, 254, 255}, {255, 255, 255, 10}, {255, 255, 255, 0}, {255, 255, 254, 77}}},
        // The arguments go to red, green and blue in this order.
        {10, 20, 30, {{10, 20, 30, 255}, {133, 138, 143, 10}, {255, 255, 255, 0}, {11, 138, 30, 77}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tint " << c.red << "," << c.green << "," << c.blue);
        auto bitmap = Sample();
        EXPECT_EQ(effects::TintBitmap(*bitmap, c.red, c.green, c.blue), platform::imagestatus::kOk);
        EXPECT_EQ(Pixels(*bitmap), c.expected);
    }
}

TEST_F(TintTest, AnEmptyImageIsLeftAloneAndTheFailureKept) {
    auto empty = platform::Bitmap::FromFile("");
    EXPECT_NE(effects::TintBitmap(*empty, 10, 20, 30), platform::imagestatus::kOk);
    EXPECT_NE(empty->LastStatus(), platform::imagestatus::kOk);
    EXPECT_EQ(empty->Width(), 0u);
}

}  // namespace
