// A scaled copy of an ARGB image (the thumbnail of the simulated desktop):
// each target pixel averages the source area it covers, weighted by alpha so
// that transparent pixels lend no colour to the edges.
#pragma once
#include <cstdint>

#include "engines/ArgbImage.h"

namespace platform {

ArgbImage ScaleImage(const ArgbImage& source, std::uint32_t width, std::uint32_t height);

// A smooth resize: a tent filter as wide as the larger of one source pixel
// and one target pixel (bilinear when enlarging, an area-weighted average
// when shrinking), on premultiplied pixels. Empty when either size is 0.
ArgbImage ResampleImage(const ArgbImage& source, std::uint32_t width, std::uint32_t height);

// The picture unscaled in a box of the given size, centred (offsets truncated
// toward zero; a larger picture shows its middle); pixels it does not cover
// are transparent.
ArgbImage CentreInBox(const ArgbImage& picture, std::int32_t boxWidth, std::int32_t boxHeight);

}  // namespace platform
