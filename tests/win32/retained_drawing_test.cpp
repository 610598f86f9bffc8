// Retained surfaces on the real system: one scripted run of effect windows
// (a chain, a tinted fading particle, a zoom, an orbit and a bounce, sharing
// their images through the cache) played once on the literal path and once
// on the retained path, the screen captured after every frame and compared
// pixel for pixel.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Global.h"
#include "effects/ImageCache.h"
#include "effects/Random.h"
#include "effects/TailBaseForm.h"
#include "tests/support/TempFolder.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

using Path = effects::DrawingPath;
using effects::Colouring;
using effects::MotionSetUp;
using Kind = effects::ParticleKind;
using platform::Point;

// The windows' own timers stay off: the test runs every frame itself, so both
// runs see exactly the same frames.
class Particle : public effects::TItemFrom {
public:
    using TItemFrom::TItemFrom;
    void Freeze() { Timer.SetEnabled(false); }
};

class Link : public effects::TChainForm {
public:
    using TChainForm::TChainForm;
    void Freeze() { Timer.SetEnabled(false); }
};

// A soft disc of one colour: the alpha falls from the centre to the edge.
std::vector<std::uint32_t> Disc(int side, std::uint32_t rgb) {
    std::vector<std::uint32_t> argb;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int dx = 2 * x - side + 1, dy = 2 * y - side + 1;
            const int alpha = std::max(0, 255 - (dx * dx + dy * dy) * 255 / (side * side));
            argb.push_back(static_cast<std::uint32_t>(alpha) << 24 | rgb);
        }
    return argb;
}

effects::EffectParams Params(std::vector<std::int32_t> values) {
    effects::EffectParams params;
    for (std::size_t i = 0; i < values.size(); ++i) params.Value[i] = values[i];
    params.ValueCount = static_cast<std::int32_t>(values.size());
    return params;
}

// A plain opaque window under the effects that repaints whatever a moved
// window uncovers, as soon as its messages are pumped: the desktop of another
// process would do so only when it gets round to it.
class Backdrop {
public:
    explicit Backdrop(const RECT& area) {
        static const ATOM windowClass = [] {
            WNDCLASSA c{};
            c.lpfnWndProc = DefWindowProcA;
            c.hInstance = GetModuleHandleA(nullptr);
            c.hbrBackground = CreateSolidBrush(RGB(40, 60, 90));
            c.lpszClassName = "NuxoTestBackdrop";
            return RegisterClassA(&c);
        }();
        hwnd_ = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, MAKEINTATOM(windowClass), "", WS_POPUP,
                                area.left - 40, area.top - 40, area.right - area.left + 80,
                                area.bottom - area.top + 80, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
        UpdateWindow(hwnd_);
    }
    ~Backdrop() { DestroyWindow(hwnd_); }
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

private:
    HWND hwnd_ = nullptr;
};

class RetainedDrawingTest : public testing::Test {
protected:
    void SetUp() override {
        Settle();
        discPath_ = folder_.Path() + "disc.png";
        ringPath_ = folder_.Path() + "ring.png";
        nuxotest::WritePng(discPath_, 24, 24, Disc(24, 0xF0A030));
        nuxotest::WritePng(ringPath_, 20, 20, Disc(20, 0x30C0F0));
    }
    // The scripted run on one path: the screen after every frame.
    std::vector<std::vector<std::uint32_t>> Run(Path path) {
        const effects::EffectWiring wiring{0, nullptr, path, nullptr};
        effects::ResetRandom();
        app::g_pt_MousePos = app::g_pt_LastMousePos = {300, 260};
        effects::ImageCache images;
        std::vector<std::unique_ptr<effects::TBaseForm>> windows;

        Link* leader = nullptr;
        for (int i = 0; i < 3; ++i) {
            auto link = std::make_unique<Link>(wiring, images.Get(discPath_), 200, effects::ChainKind::Ease,
                                               Colouring::AsDrawn, leader);
            link->Freeze();
            link->SetParams(Params({5, 5, 0, 0, 12, 0}), MotionSetUp::Keep);
            link->ShowAt(app::g_pt_MousePos);
            leader = link.get();
            windows.push_back(std::move(link));
        }
        struct ParticleSetup {
            Kind kind;
            Colouring colouring;
            std::vector<std::int32_t> values;
            MotionSetUp setUp;
        };
        const std::vector<ParticleSetup> setups{
            {Kind::Scatter, Colouring::RandomTint, {80, 60, 14, 0}, MotionSetUp::Redraw},
            {Kind::Zoom, Colouring::AsDrawn, {50, 160, 10}, MotionSetUp::Redraw},
            {Kind::Orbit, Colouring::AsDrawn, {70, 0, 20}, MotionSetUp::Keep},
            {Kind::Bounce, Colouring::AsDrawn, {6, 20}, MotionSetUp::Redraw}};
        std::vector<Particle*> particles;
        for (const ParticleSetup& s : setups) {
            auto p = std::make_unique<Particle>(wiring, images.Get(s.kind == Kind::Zoom ? ringPath_ : discPath_), 255,
                                                s.kind, s.colouring);
            p->Freeze();
            p->SetParams(Params(s.values), s.setUp);
            p->ShowAt(app::g_pt_MousePos);
            particles.push_back(p.get());
            windows.push_back(std::move(p));
        }

        std::vector<std::vector<std::uint32_t>> screens;
        for (int frame = 0; frame < 16; ++frame) {
            app::g_pt_LastMousePos = app::g_pt_MousePos;
            app::g_pt_MousePos = {app::g_pt_MousePos.x + 9, app::g_pt_MousePos.y + (frame < 8 ? 4 : -4)};
            windows.front()->NextFrame();  // the chain's head drives its links
            for (Particle* p : particles) p->NextFrame();
            screens.push_back(Settle());
        }
        nuxotest::SaveScreenshot(path == Path::Literal ? "retained-literal.png" : "retained-retained.png", &kArea);
        windows.clear();
        Settle();
        return screens;
    }

    // Lets the desktop repaint what moved windows uncovered, and returns the
    // area once it shows the same picture at looks in a row with nothing
    // left to handle: the screen has taken the frame, however long the
    // machine takes for it.
    static std::vector<std::uint32_t> Settle() {
        constexpr int kSameLooks = 3;
        constexpr ULONGLONG kBoundMs = 10000;  // only how long a broken build takes to fail
        const ULONGLONG deadline = GetTickCount64() + kBoundMs;
        std::vector<std::uint32_t> last;
        int same = 0;
        while (GetTickCount64() < deadline) {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
            std::vector<std::uint32_t> now = nuxotest::CaptureScreen(kArea);
            const bool idle = HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0;
            same = idle && now == last ? same + 1 : 0;
            last = std::move(now);
            if (same + 1 >= kSameLooks) break;
            // Woken at once by a repaint or any other message.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return last;
    }

    static constexpr RECT kArea{120, 80, 620, 480};
    Backdrop backdrop_{kArea};
    platform::ImageLibrarySession gdiplus_;
    testsupport::TempFolder folder_;
    std::string discPath_, ringPath_;
};

TEST_F(RetainedDrawingTest, TheScreenShowsWhatTheLiteralPathShowsFrameByFrame) {
    const auto literal = Run(Path::Literal);
    const auto retained = Run(Path::Retained);
    ASSERT_EQ(retained.size(), literal.size());
    // Something was drawn: the first frame differs from an empty desktop.
    std::size_t differing = 0;
    for (std::size_t f = 0; f < literal.size(); ++f) {
        ASSERT_EQ(retained[f].size(), literal[f].size());
        std::size_t pixels = 0;
        for (std::size_t i = 0; i < literal[f].size(); ++i) pixels += literal[f][i] != retained[f][i];
        EXPECT_EQ(pixels, 0u) << "frame " << f;
        differing += pixels;
    }
    EXPECT_EQ(differing, 0u);
    const std::vector<std::uint32_t>& first = literal.front();
    EXPECT_NE(std::count(first.begin(), first.end(), first.front()), static_cast<std::ptrdiff_t>(first.size()));
}

}  // namespace
