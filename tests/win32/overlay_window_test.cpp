// The one-window drawing on the real system: effect windows as sprites of
// one overlay window per monitor, which is the only window that shows, has
// the effect windows' styles (layered, click-through, no taskbar entry,
// topmost) and shows on the screen what one window per image shows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effects/SpriteOverlay.h"
#include "effects/TailBaseForm.h"
#include "platform/Bitmap.h"
#include "platform/Foreground.h"
#include "platform/win32/Win32Handles.h"
#include "tests/support/TempFolder.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

using platform::Point;

constexpr std::uint32_t kEffectExStyle = platform::exstyle::kLayered | platform::exstyle::kToolWindow |
                                         platform::exstyle::kTransparent | platform::exstyle::kTopmost;
constexpr int kSide = 20;

// A window that stays where it is shown, with a constant alpha of its own.
class Still : public effects::TBaseForm {
public:
    Still(const effects::EffectWiring& wiring, std::shared_ptr<platform::Bitmap> image, std::int32_t alpha)
        : TBaseForm(wiring, std::move(image), alpha, 0, effects::Colouring::AsDrawn) {
        Timer.SetEnabled(false);
    }
};

COLORREF ScreenPixel(Point p) {
    const platform::win32::ScreenDc screen;
    return GetPixel(screen.get(), p.x, p.y);
}

bool Near(COLORREF a, COLORREF b) {
    const auto close = [](int x, int y) { return x - y <= 3 && y - x <= 3; };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) && close(GetBValue(a), GetBValue(b));
}

class OverlayWindowTest : public testing::Test {
protected:
    void SetUp() override {
        // Opaque red inside, a transparent border one pixel wide.
        std::vector<std::uint32_t> pixels(kSide * kSide, 0);
        for (int y = 1; y + 1 < kSide; ++y)
            for (int x = 1; x + 1 < kSide; ++x) pixels[y * kSide + x] = 0xFFFF0000;
        const std::string path = folder_.Path() + "red.png";
        nuxotest::WritePng(path, kSide, kSide, pixels);
        image_ = std::shared_ptr<platform::Bitmap>(platform::Bitmap::FromFile(path));
        ASSERT_EQ(image_->Width(), static_cast<std::uint32_t>(kSide));
    }
    void TearDown() override { image_.reset(); }

    // Two overlapping windows, the second half transparent, drawn one way or
    // the other; the screen's pixels across both.
    std::vector<COLORREF> Pixels(effects::SpriteOverlay* overlay) {
        const effects::EffectWiring wiring{0, nullptr, effects::DrawingPath::Retained, nullptr, overlay};
        Still first(wiring, image_, 255), second(wiring, image_, 128);
        first.ShowAt(kFirst);
        second.ShowAt(kSecond);
        if (overlay) overlay->Update();
        // Rows where the two do not overlap: without a compositor (Xvfb) the
        // system shows a translucent window's pixels over black, not over
        // the windows beneath, where the overlay composes them.
        std::vector<COLORREF> pixels;
        for (const int y : {kFirst.y + 5, kSecond.y + kSide - 3})
            for (int x = kFirst.x - 2; x < kSecond.x + kSide + 2; x += 3) pixels.push_back(ScreenPixel({x, y}));
        return pixels;
    }

    static constexpr Point kFirst{200, 150};
    static constexpr Point kSecond{210, 160};
    platform::ImageLibrarySession gdiplus_;
    testsupport::TempFolder folder_;
    std::shared_ptr<platform::Bitmap> image_;
};

TEST_F(OverlayWindowTest, OneClickThroughTopmostWindowShowsEverySpriteInItsBoundingBox) {
    effects::SpriteOverlay overlay;
    const effects::EffectWiring wiring{0, nullptr, effects::DrawingPath::Retained, nullptr, &overlay};
    const COLORREF background = ScreenPixel({kFirst.x + 5, kFirst.y + 5});
    ASSERT_NE(background, RGB(255, 0, 0));
    {
        Still first(wiring, image_, 255), second(wiring, image_, 255);
        first.ShowAt(kFirst);
        second.ShowAt(kSecond);
        EXPECT_EQ(first.Handle(), 0u);
        EXPECT_EQ(second.Handle(), 0u);
        overlay.Update();
        const std::vector<platform::WindowHandle> windows = overlay.Windows();
        ASSERT_EQ(windows.size(), 1u);  // Wine's virtual desktop is one monitor
        const HWND hwnd = reinterpret_cast<HWND>(windows[0]);
        EXPECT_TRUE(IsWindowVisible(hwnd));
        EXPECT_EQ(static_cast<std::uint32_t>(GetWindowLongA(hwnd, GWL_EXSTYLE)) & kEffectExStyle, kEffectExStyle);
        EXPECT_EQ(GetAncestor(hwnd, GA_PARENT), GetDesktopWindow());
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        EXPECT_EQ((Point{rect.left, rect.top}), kFirst);
        EXPECT_EQ((Point{rect.right, rect.bottom}), (Point{kSecond.x + kSide, kSecond.y + kSide}));
        EXPECT_EQ(ScreenPixel({kFirst.x + 5, kFirst.y + 5}), RGB(255, 0, 0));
        EXPECT_EQ(ScreenPixel({kSecond.x + 15, kSecond.y + 15}), RGB(255, 0, 0));
        // Inside the box, outside both sprites: the background shows.
        EXPECT_EQ(ScreenPixel({kFirst.x + 2, kSecond.y + 15}), background);
        if (platform::CanHideFromCapture(nullptr)) {
            overlay.SetHiddenFromCapture(true);
            DWORD affinity = 0;
            GetWindowDisplayAffinity(hwnd, &affinity);
            EXPECT_EQ(affinity, static_cast<DWORD>(WDA_EXCLUDEFROMCAPTURE));
        }
    }
    overlay.Update();
    EXPECT_FALSE(IsWindowVisible(reinterpret_cast<HWND>(overlay.Windows().at(0))));
}

TEST_F(OverlayWindowTest, TheScreenShowsWhatOneWindowPerImageShows) {
    const std::vector<COLORREF> each = Pixels(nullptr);
    effects::SpriteOverlay overlay;
    const std::vector<COLORREF> one = Pixels(&overlay);
    ASSERT_EQ(one.size(), each.size());
    for (std::size_t i = 0; i < one.size(); ++i)
        EXPECT_TRUE(Near(one[i], each[i])) << "pixel " << i << ": " << std::hex << one[i] << " against " << each[i];
}

}  // namespace
