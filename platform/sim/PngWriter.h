// PNG output of the simulated desktop (screen pictures of the preview, test
// fixtures), written with libpng: 8-bit RGBA, not interlaced. Linux only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// Encodes `rgba` (width x height pixels, 4 bytes each in the order red, green,
// blue, alpha, not premultiplied, top row first) as a PNG file in `png`.
// False, with `png` empty, when the sizes do not match or libpng refuses.
bool EncodePngRgba(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba,
                   std::vector<std::uint8_t>& png);

// The same, written to a file at a host path. False when it cannot be
// encoded or written; no partial file is left behind.
bool WritePngRgba(const std::string& hostPath, std::uint32_t width, std::uint32_t height,
                  const std::vector<std::uint8_t>& rgba);

}  // namespace sim
