// What one effect window costs on the simulated desktop: a frame of a moving
// particle (its Advance and the layered redraw), a frame of the zoom kind
// (which also scales its image), loading a small PNG, and tinting it. The
// images are 32 x 32, the size of the effect pack's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Global.h"
#include "effects/Pubfunction.h"
#include "effects/Random.h"
#include "effects/TailBaseForm.h"
#include "platform/Bitmap.h"
#include "platform/sim/PngWriter.h"
#include "platform/sim/SimDesktop.h"

namespace {

constexpr std::uint32_t kSide = 32;

// A 32 x 32 PNG in the temporary folder, removed when the program ends.
class SampleImage {
public:
    SampleImage()
        : path_((std::filesystem::temp_directory_path() / ("nuxo-bench-" + std::to_string(::getpid()) + ".png"))
                    .string()) {
        std::vector<std::uint8_t> rgba;
        for (std::uint32_t i = 0; i < kSide * kSide; ++i) rgba.insert(rgba.end(), {200, 120, 40, 180});
        sim::WritePngRgba(path_, kSide, kSide, rgba);
    }
    ~SampleImage() { std::filesystem::remove(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const std::string& SamplePath() {
    static const SampleImage image;
    return image.path();
}

void FreshDesktop() {
    sim::Desktop::Get().Reset();
    effects::ResetRandom();
    app::g_pt_MousePos = app::g_pt_LastMousePos = {500, 400};
}

std::unique_ptr<effects::TItemFrom> ShownParticle(effects::ParticleKind kind, effects::EffectParams params) {
    auto particle = std::make_unique<effects::TItemFrom>(effects::EffectWiring{}, platform::Bitmap::FromFile(SamplePath()),
                                                         255, kind, effects::Colouring::AsDrawn);
    particle->SetParams(params, effects::MotionSetUp::Redraw);
    particle->ShowAt(app::g_pt_MousePos);
    return particle;
}

// An orbiting particle moves every frame, so every frame is redrawn.
void BM_OrbitFrame(benchmark::State& state) {
    FreshDesktop();
    effects::EffectParams params;
    params.Value = {100, 0, 10};
    params.ValueCount = 3;
    auto particle = ShownParticle(effects::ParticleKind::Orbit, params);
    for (auto _ : state) particle->NextFrame();
}
BENCHMARK(BM_OrbitFrame);

// A zoom frame also makes and drops a scaled copy of the image; the tick
// alternates so that each frame has a new size.
void BM_ZoomFrame(benchmark::State& state) {
    FreshDesktop();
    auto particle = ShownParticle(effects::ParticleKind::Zoom, {});
    std::int32_t frame = 0;
    for (auto _ : state) {
        particle->Tick = (++frame & 1) ? 10 : 0;
        particle->NextFrame();
    }
}
BENCHMARK(BM_ZoomFrame);

void BM_LoadImage(benchmark::State& state) {
    const std::string& path = SamplePath();
    for (auto _ : state) benchmark::DoNotOptimize(platform::Bitmap::FromFile(path));
}
BENCHMARK(BM_LoadImage);

void BM_Tint(benchmark::State& state) {
    auto bitmap = platform::Bitmap::FromFile(SamplePath());
    for (auto _ : state) benchmark::DoNotOptimize(effects::TintBitmap(*bitmap, 12, 200, 7));
}
BENCHMARK(BM_Tint);

}  // namespace
