// What the effect windows cost on the real system (run under Wine by
// scripts/win-bench.sh), side by side in one run:
//  - one effect-window frame, 50 windows of a 32 x 32 image, on the literal
//    path (render and upload every frame) and on the retained path (move
//    only, or hand the kept surface over with a new constant alpha);
//  - spawning one particle with and without the image cache: the image step
//    alone (the cached image against a decode of the file), and the whole
//    spawn (image, window, set-up, first frame, destruction);
//  - the whole spawn of a cached image with a new system window each time
//    and with the window kept from the particle before (the window pool).
// Each figure is the median of several rounds, the two sides of a pair
// measured alternately so that a busy machine slows both alike.
#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Global.h"
#include "effects/ImageCache.h"
#include "effects/Random.h"
#include "effects/TailBaseForm.h"
#include "effects/WindowPool.h"
#include "platform/Bitmap.h"

namespace {

constexpr int kWindows = 50;
constexpr int kSide = 32;
constexpr int kRounds = 7;

double Now() {
    static const double ticksPerMicrosecond = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1e6;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / ticksPerMicrosecond;
}

void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
    PutBig32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBig32(png, static_cast<std::uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

// An 8-bit RGBA PNG, deflated as the effect pack's images are.
void WritePng(const std::string& path, std::uint32_t width, std::uint32_t height,
              const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + y * width * 4, rgba.begin() + (y + 1) * width * 4);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(packedSize);
    std::vector<std::uint8_t> header;
    PutBig32(header, width);
    PutBig32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(png.data(), 1, png.size(), file);
        std::fclose(file);
    }
}

// A 32 x 32 picture: a soft disc, so that both the colour and the alpha vary.
void WriteSample(const std::string& path) {
    const std::uint32_t width = kSide, height = kSide;
    std::vector<std::uint8_t> rgba;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const int dx = static_cast<int>(x) * 2 - kSide + 1, dy = static_cast<int>(y) * 2 - kSide + 1;
            const int d = std::min(255, (dx * dx + dy * dy) * 255 / (kSide * kSide));
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(200 + x), static_cast<std::uint8_t>(120 + y), 40,
                                     static_cast<std::uint8_t>(255 - d)});
        }
    WritePng(path, width, height, rgba);
}

// Whether a window's constant alpha changes every frame.
enum class Fade { No, EveryFrame };

// A window that moves one pixel to and fro every frame, and fades with
// Fade::EveryFrame. Its timer stays off: the bench runs its frames.
class Mover : public effects::TBaseForm {
public:
    Mover(effects::DrawingPath path, std::shared_ptr<platform::Bitmap> image, Fade fade)
        : TBaseForm({0, nullptr, path, nullptr}, std::move(image), 255, 0, effects::Colouring::AsDrawn), fade_(fade) {
        Timer.SetEnabled(false);
    }

protected:
    void Advance() override {
        Pos.x += (++frame_ & 1) ? 1 : -1;
        if (fade_ == Fade::EveryFrame) Alpha = 128 + (frame_ & 63);
    }

private:
    Fade fade_;
    int frame_ = 0;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Microseconds per window frame over `frames` frames of kWindows windows.
double FrameCost(effects::DrawingPath path, Fade fade, const std::shared_ptr<platform::Bitmap>& image, int frames) {
    std::vector<std::unique_ptr<Mover>> windows;
    for (int i = 0; i < kWindows; ++i) {
        windows.push_back(std::make_unique<Mover>(path, image, fade));
        windows.back()->ShowAt({40 + (i % 10) * 60, 60 + (i / 10) * 60});
    }
    PumpMessages();
    const double start = Now();
    for (int f = 0; f < frames; ++f) {
        for (auto& w : windows) w->NextFrame();
        PumpMessages();
    }
    const double elapsed = Now() - start;
    windows.clear();
    PumpMessages();
    return elapsed / (static_cast<double>(frames) * kWindows);
}

// Microseconds per call of `step`, over `count` calls.
double PerCall(int count, const std::function<void()>& step) {
    const double start = Now();
    for (int i = 0; i < count; ++i) step();
    return (Now() - start) / count;
}

void Row(const char* what, double literal, double retained, const char* a, const char* b) {
    std::printf("%-44s %10.1f us %-9s %10.1f us %-9s %6.2fx\n", what, literal, a, retained, b, literal / retained);
}

}  // namespace

int main() {
    const platform::ImageLibrarySession gdiplus;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "nuxo-bench-" + std::to_string(GetCurrentProcessId()) + ".png";
    WriteSample(path);
    app::g_pt_MousePos = app::g_pt_LastMousePos = {500, 400};
    {
        effects::ImageCache cache;
        const std::shared_ptr<platform::Bitmap> image = cache.Get(path);
        if (image->Width() != static_cast<std::uint32_t>(kSide)) {
            std::fprintf(stderr, "frame_bench: the sample image did not load\n");
            return 1;
        }
        using Path = effects::DrawingPath;
        std::printf("%d windows of %dx%d, median of %d rounds\n", kWindows, kSide, kSide, kRounds);
        for (const Fade fade : {Fade::No, Fade::EveryFrame}) {
            std::vector<double> literal, retained;
            FrameCost(Path::Retained, fade, image, 5);  // warm-up
            for (int r = 0; r < kRounds; ++r) {
                literal.push_back(FrameCost(Path::Literal, fade, image, 40));
                retained.push_back(FrameCost(Path::Retained, fade, image, 40));
            }
            Row(fade == Fade::EveryFrame ? "frame, image unchanged, moved and faded" : "frame, image unchanged, moved",
                Median(literal), Median(retained), "literal", "retained");
        }

        // Spawning: a scatter particle as the controller makes one.
        effects::EffectParams params;
        params.Value = {20, 10, 30, 0, 0, 0, 0};
        params.ValueCount = 7;
        effects::WindowPool pool;
        pool.SetCapacity(8);
        // Without the pool, every window creates its own system window.
        const auto spawn = [&](std::shared_ptr<platform::Bitmap> bitmap, effects::WindowPool* from = nullptr) {
            auto particle = std::make_unique<effects::TItemFrom>(effects::EffectWiring{0, from}, std::move(bitmap), 255,
                                                                 effects::ParticleKind::Scatter,
                                                                 effects::Colouring::AsDrawn);
            particle->SetParams(params, effects::MotionSetUp::Redraw);
            particle->ShowAt(app::g_pt_MousePos);
        };
        std::vector<double> decodeImage, cachedImage, decodeSpawn, cachedSpawn;
        for (int r = 0; r < kRounds; ++r) {
            decodeImage.push_back(PerCall(200, [&] { effects::ImageCache::LoadFile({path}); }));
            cachedImage.push_back(PerCall(200, [&] { cache.Get(path); }));
            decodeSpawn.push_back(PerCall(40, [&] { spawn(effects::ImageCache::LoadFile({path})); }));
            PumpMessages();
            cachedSpawn.push_back(PerCall(40, [&] { spawn(cache.Get(path)); }));
            PumpMessages();
        }
        Row("spawn, image step", Median(decodeImage), Median(cachedImage), "decoded", "cached");
        Row("spawn, whole (image, window, first frame)", Median(decodeSpawn), Median(cachedSpawn), "decoded",
            "cached");

        std::vector<double> newWindow, pooledWindow;
        for (int r = 0; r < kRounds; ++r) {
            newWindow.push_back(PerCall(40, [&] { spawn(cache.Get(path)); }));
            PumpMessages();
            pooledWindow.push_back(PerCall(40, [&] { spawn(cache.Get(path), &pool); }));
            PumpMessages();
        }
        pool.Clear();
        Row("spawn, whole, cached image", Median(newWindow), Median(pooledWindow), "new window", "pooled");
    }
    DeleteFileA(path.c_str());
    return 0;
}
