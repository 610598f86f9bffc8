// Decoding speed of the PNG decoder on a small cursor-sized image, the size
// the effects load. The file is made once, in memory, with libpng.
#include "engines/PngDecoder.h"
#include "platform/sim/PngWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint8_t> CursorPng() {
    constexpr std::uint32_t kSize = 32;
    std::vector<std::uint8_t> rgba;
    for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x) {
            // The smaller value is taken from the larger because both are unsigned: x = 3 gives
            // 12, x = 31 gives 16.
            const std::uint32_t dx = x > 15 ? x - 15 : 15 - x, dy = y > 15 ? y - 15 : 15 - y;
            // The squared distance from (15, 15) sets the alpha: 0 gives 255, 100 gives 155, and
            // anything above 225, such as 450 at the corner (0, 0), gives 0.
            const std::uint32_t edge = dx * dx + dy * dy;
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 8),
                                     static_cast<std::uint8_t>(255 - x * 4),
                                     static_cast<std::uint8_t>(edge > 225 ? 0 : 255 - edge)});
        }
    std::vector<std::uint8_t> png;
    sim::EncodePngRgba(kSize, kSize, rgba, png);
    return png;
}

void BM_DecodePng32x32Rgba(benchmark::State& state) {
    // Encoded once outside the loop, so that only decoding is timed.
    const std::vector<std::uint8_t> png = CursorPng();
    platform::ArgbImage image;
    for (auto _ : state) {
        if (!platform::DecodePng(png.data(), png.size(), image)) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("the 32 x 32 PNG did not decode");
            break;
        }
        benchmark::DoNotOptimize(image.pixels.data());
        benchmark::ClobberMemory();
    }
    // Throughput counts the compressed file's bytes, not the 4096 bytes of decoded pixels.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(png.size()));
    state.counters["file_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_DecodePng32x32Rgba);

}  // namespace
