// Effect-window drawing on the real system: a GDI+ image loaded from a PNG
// file, drawn through LayeredCanvas onto an overlay form, then checked on the
// screen itself and in what the window manager knows about the window.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Bitmap.h"
#include "platform/Form.h"
#include "platform/LayeredCanvas.h"
#include "platform/win32/Win32Handles.h"
#include "tests/support/TempFolder.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

using platform::LayeredCanvas;
using platform::Point;
using platform::Size;

// Pixels are 0xAARRGGBB, so this is alpha FF and red FF. A COLORREF is 0x00BBGGRR, where the same
// red reads 0x0000FF; the two forms can't be compared directly.
constexpr std::uint32_t kOpaqueRed = 0xFFFF0000;
constexpr std::uint32_t kClear = 0x00000000;
constexpr COLORREF kScreenRed = RGB(255, 0, 0);
constexpr std::uint32_t kDrawnOverlayExStyle = platform::exstyle::kLayered | platform::exstyle::kToolWindow |
                                               platform::exstyle::kTransparent | platform::exstyle::kTopmost;
// 0x80000 layered, 0x80 tool window, 0x20 transparent to clicks and 0x8 topmost add up to 0x800A8,
// the bits Windows itself uses.
static_assert(kDrawnOverlayExStyle == 0x800A8);

// Unequal sides, so that a swapped width and height would fail the size checks.
constexpr Size kImageSize{40, 30};


class Overlay : public platform::Form {
public:
    Overlay() : platform::Form({platform::FormStyle::Overlay, "Overlay", {}}) {}
    // The window moves in with its handle, so this form then owns a window it did not create.
    explicit Overlay(platform::DetachedWindow window)
        : platform::Form({platform::FormStyle::Overlay, "Overlay", {}}, std::move(window)) {}
    HWND hwnd() const { return reinterpret_cast<HWND>(Handle()); }
};

// An opaque red rectangle inside a fully transparent border one pixel wide.
std::vector<std::uint32_t> FramedRectangle(Size size) {
    const auto w = static_cast<std::uint32_t>(size.width), h = static_cast<std::uint32_t>(size.height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, kClear);
    // The bounds are written as y + 1 < h because the values are unsigned: h - 1 would wrap for a
    // height of 0. For 40 by 30, x runs from 1 to 38 and y from 1 to 28.
    for (std::uint32_t y = 1; y + 1 < h; ++y)
        for (std::uint32_t x = 1; x + 1 < w; ++x) pixels[y * w + x] = kOpaqueRed;
    return pixels;
}

// Reads what the screen shows at p, whichever window painted it, so anything else covering that
// point changes the result.
COLORREF ScreenPixel(Point p) {
    const platform::win32::ScreenDc screen;
    return GetPixel(screen.get(), p.x, p.y);
}

// In screen coordinates, with right and bottom just outside the window: width is right - left,
// with no 1 to add.
RECT WindowRect(const Overlay& window) {
    RECT rect{};
    GetWindowRect(window.hwnd(), &rect);
    return rect;
}

class LayeredCanvasTest : public testing::Test {
protected:
    void SetUp() override {
        path_ = folder_.Path() + "framed.png";
        nuxotest::WritePng(path_, kImageSize.width, kImageSize.height, FramedRectangle(kImageSize));
        image_ = platform::Bitmap::FromFile(path_);
        // Stops here if the PNG did not load at its real size, before a test draws it.
        ASSERT_EQ(image_->Width(), static_cast<std::uint32_t>(kImageSize.width));
    }
    void TearDown() override { image_.reset(); }

    // Declared first, so it is built before image_ and destroyed after it: GDI+ images must be
    // gone before GDI+ shuts down.
    platform::ImageLibrarySession gdiplus_;
    testsupport::TempFolder folder_;
    std::string path_;
    std::unique_ptr<platform::Bitmap> image_;
};

TEST_F(LayeredCanvasTest, ShowsTheImageInAClickThroughTopmostWindowAtItsSize) {
    Overlay window;
    LayeredCanvas canvas;
    const Point pos{200, 150};
    // Taken before the drawing, at a point that will lie inside the red rectangle. Were it red
    // already, the later check for red would prove nothing.
    const COLORREF background = ScreenPixel({pos.x + 5, pos.y + 5});
    ASSERT_NE(background, kScreenRed);

    EXPECT_EQ(canvas.Draw(window, pos, *image_, 255, LayeredCanvas::Show::BeforeUpdate), kImageSize);

    EXPECT_EQ(window.ExtendedStyle(), kDrawnOverlayExStyle);
    EXPECT_TRUE(window.Visible());
    const RECT rect = WindowRect(window);
    EXPECT_EQ((Point{rect.left, rect.top}), pos);
    EXPECT_EQ((Size{rect.right - rect.left, rect.bottom - rect.top}), kImageSize);
    // The opaque inside is on the screen; the transparent border lets the
    // background through, so the image's own alpha reached the window.
    EXPECT_EQ(ScreenPixel({pos.x + 5, pos.y + 5}), kScreenRed);
    // pos is the image's pixel (0, 0), in the border, yet it is compared with the colour sampled 5
    // pixels further in: the desktop must have one colour across both points.
    EXPECT_EQ(ScreenPixel(pos), background);
}

TEST_F(LayeredCanvasTest, ConstantAlphaZeroShowsNothing) {
    Overlay window;
    LayeredCanvas canvas;
    const Point pos{300, 250};
    const COLORREF background = ScreenPixel({pos.x + 5, pos.y + 5});

    canvas.Draw(window, pos, *image_, 0, LayeredCanvas::Show::BeforeUpdate);

    // The window does count as shown; only its pixels, scaled by a constant alpha of 0, leave the
    // background unchanged.
    EXPECT_TRUE(window.Visible());
    EXPECT_EQ(ScreenPixel({pos.x + 5, pos.y + 5}), background);
}

TEST_F(LayeredCanvasTest, LaterDrawingsMoveAndResizeTheShownWindow) {
    Overlay window;
    LayeredCanvas canvas;
    canvas.Draw(window, {100, 100}, *image_, 255, LayeredCanvas::Show::BeforeUpdate);
    const std::unique_ptr<platform::Bitmap> half = image_->Thumbnail(20, 15);
    const Point moved{400, 300};

    // The first drawing already showed the window, so this one only has to update its place, size
    // and content.
    EXPECT_EQ(canvas.Draw(window, moved, *half, 255, LayeredCanvas::Show::No), (Size{20, 15}));

    EXPECT_TRUE(window.Visible());
    const RECT rect = WindowRect(window);
    EXPECT_EQ((Point{rect.left, rect.top}), moved);
    EXPECT_EQ((Size{rect.right - rect.left, rect.bottom - rect.top}), (Size{20, 15}));
    // (410, 307) is near the middle of the 20 by 15 image, away from edges where scaling mixes red
    // with the transparent border.
    EXPECT_EQ(ScreenPixel({moved.x + 10, moved.y + 7}), kScreenRed);
}

TEST_F(LayeredCanvasTest, AnImageThatFailedToLoadDrawsNothingAndKeepsGoing) {
    Overlay window;
    LayeredCanvas canvas;
    const std::unique_ptr<platform::Bitmap> missing = platform::Bitmap::FromFile(folder_.Path() + "missing.png");

    // FromFile gives an object even for a missing file, so it can be dereferenced; the failure
    // shows as a size of 0 by 0.
    EXPECT_EQ(canvas.Draw(window, {50, 60}, *missing, 255, LayeredCanvas::Show::BeforeUpdate), (Size{0, 0}));

    EXPECT_EQ(window.ExtendedStyle(), kDrawnOverlayExStyle);
}

// An ended effect window is blanked, detached and later taken over by the
// next one: shown again it must show nothing until its new owner draws, and
// it must stand above the windows made while it waited, as a new window would.
TEST_F(LayeredCanvasTest, AWindowTakenOverShowsNothingUntilItDrawsAndStandsOnTop) {
    const Point pos{260, 200};
    const COLORREF background = ScreenPixel({pos.x + 5, pos.y + 5});
    auto first = std::make_unique<Overlay>();
    auto canvas = std::make_unique<LayeredCanvas>();
    canvas->Render(*first, pos, *image_, 255, LayeredCanvas::Show::BeforeUpdate);
    ASSERT_EQ(ScreenPixel({pos.x + 5, pos.y + 5}), kScreenRed);

    // Must come before Detach, while the form still has the window: the blank content is what the
    // next owner will show first.
    canvas->Blank(*first);
    platform::DetachedWindow kept = first->Detach();
    const HWND hwnd = reinterpret_cast<HWND>(kept.Handle());
    first.reset();  // leaves the detached window alone
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    const auto showsBackground = [&](Point p) { return ScreenPixel({p.x + 5, p.y + 5}) == background; };
    // The screen may catch up with the hiding a little later, so this waits instead of reading
    // once.
    EXPECT_TRUE(nuxotest::PumpUntil([&] { return showsBackground(pos); }));

    Overlay madeMeanwhile;
    madeMeanwhile.ShowWithoutActivating();
    Overlay next(std::move(kept));
    ASSERT_EQ(next.hwnd(), hwnd);
    bool aboveTheNewerWindow = false;
    // GW_HWNDNEXT steps to the next window below, so meeting madeMeanwhile on the way down proves
    // hwnd stands above it.
    for (HWND below = GetWindow(hwnd, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT))
        aboveTheNewerWindow |= below == madeMeanwhile.hwnd();
    EXPECT_TRUE(aboveTheNewerWindow);
    EXPECT_NE(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);

    next.ShowWithoutActivating();  // as a drawing does before its upload
    // The wait is meant to run out: the old image gets 300 ms to reappear, and a passing test
    // spends all of them.
    EXPECT_FALSE(nuxotest::PumpUntil([&] { return !showsBackground(pos); }, 300)) << "the old image came back";
    const Point moved{420, 320};
    canvas->Render(next, moved, *image_, 255, LayeredCanvas::Show::No);
    EXPECT_TRUE(nuxotest::PumpUntil([&] { return ScreenPixel({moved.x + 5, moved.y + 5}) == kScreenRed; }));
    EXPECT_TRUE(showsBackground(pos));
}

TEST(DetachedWindow, IsDestroyedWhenNoFormTakesItOver) {
    HWND hwnd = nullptr;
    {
        Overlay window;
        // Destroyed before window, being declared after it. The handle is copied to the outer hwnd
        // so that it can still be checked once both are gone.
        platform::DetachedWindow kept = window.Detach();
        hwnd = reinterpret_cast<HWND>(kept.Handle());
        EXPECT_TRUE(IsWindow(hwnd));
    }
    EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
