// libFuzzer target for the PNG decoder: any input must come back either as an
// image within the loadable size whose pixel count matches its size, or as a
// refusal with an empty image, without a crash, a leak or undefined
// behaviour.
//
// Each input is decoded twice: as it is, and with every chunk's CRC made
// right, so that mutations get past the CRC check into the chunk parsers,
// the inflate loop, the filters and the pixel conversion.
//
// Built by the fuzz preset as png_fuzz; scripts/fuzz.sh runs it with the
// dictionary below and the seeds of fuzz/corpus/png. By hand:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined \
//       -fno-sanitize-recover=undefined -I. \
//       fuzz/png_fuzz.cpp engines/PngDecoder.cpp -lz -o /tmp/png_fuzz
//   /tmp/png_fuzz -max_len=65536 -dict=fuzz/png.dict CORPUS_DIR [SEED_DIR]
#include "engines/ImageLimits.h"
#include "engines/PngDecoder.h"

#include <zlib.h>

#include <cstdlib>
#include <vector>

namespace {

void CheckDecode(const std::uint8_t* data, std::size_t size) {
    platform::ArgbImage image;
    const bool decoded = platform::DecodePng(data, size, image);
    const std::size_t expected = decoded ? std::size_t{image.width} * image.height : 0;
    if (image.pixels.size() != expected || (decoded && expected == 0) ||
        (!decoded && (image.width != 0 || image.height != 0)))
        std::abort();
    // Nothing beyond the size the program loads is ever decoded.
    if (decoded && !platform::IsLoadableImageSize(image.width, image.height)) std::abort();
}

std::uint32_t ReadBe32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// A copy of the input with the CRC of every whole chunk after the signature
// recomputed.
std::vector<std::uint8_t> WithGoodCrcs(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> copy(data, data + size);
    for (std::size_t pos = 8; pos <= size && size - pos >= 12;) {
        const std::uint32_t length = ReadBe32(&copy[pos]);
        if (length > size - pos - 12) break;
        const auto crc = static_cast<std::uint32_t>(crc32(0L, &copy[pos + 4], 4 + length));
        for (std::size_t i = 0; i < 4; ++i) copy[pos + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        pos += 12 + std::size_t{length};
    }
    return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckDecode(data, size);
    const std::vector<std::uint8_t> fixed = WithGoodCrcs(data, size);
    CheckDecode(fixed.data(), fixed.size());
    return 0;
}
