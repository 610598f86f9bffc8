// Our own PNG decoder, on zlib's inflate and nothing else, so that both
// backends read images the same way. It turns a whole PNG file into 32-bit
// ARGB: every colour type and bit depth, Adam7 interlace, palettes and the
// single transparent colour (tRNS). 16-bit samples keep their high byte;
// gamma, colour-space and text chunks are ignored. A file that is not a valid
// PNG, or whose image would be unreasonably large, gives an empty 0 x 0 image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/ArgbImage.h"
#include "engines/ImageLimits.h"

namespace platform {

// Images wider or taller than this are refused before anything is allocated.
inline constexpr std::uint32_t kPngMaxDimension = kMaxImageSide;
// ...and so are images whose decoded pixels would take more bytes than this.
inline constexpr std::uint64_t kPngMaxImageBytes = kMaxImagePixels * 4;

// Decodes a whole PNG file held in memory. Returns false, with `out` emptied
// to 0 x 0, for anything that is not a valid PNG: a bad signature, a chunk
// whose CRC does not match, a broken or short zlib stream, a missing IEND,
// an unknown critical chunk. Unknown ancillary chunks are skipped.
bool DecodePng(const std::uint8_t* data, std::size_t size, ArgbImage& out);

// Reads the file at a host path, then decodes it as DecodePng does. The
// signature and the header come first: a file that is no PNG, or whose image
// is beyond the limits, is refused without reading the rest of it.
bool DecodePngFile(const std::string& hostPath, ArgbImage& out);

}  // namespace platform
