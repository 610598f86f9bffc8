// Colour reduction for the GIF pictures: a palette of at most 256 colours
// built from the exact colours of a picture, and the mapping of every colour
// to its nearest palette entry.
//
// The palette comes from a median cut that always splits the box with the
// largest squared error, at the point that lowers that error most. Each
// colour weighs the square root of its pixel count, so the broad background
// gradient and the small, strongly coloured effects (with their soft,
// blended edges) both get the entries they need. Everything is ordered by
// colour value, so the same picture always gives the same palette.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace preview {

// 0x00RRGGBB.
using PackedRgb = std::uint32_t;

struct ColourCount {
    PackedRgb rgb = 0;
    std::uint32_t count = 0;
};

// The distinct colours of `pixels` with their counts, ordered by colour.
std::vector<ColourCount> CountColours(std::vector<PackedRgb> pixels);

// At most `maxColours` (1 to 256) colours for the histogram; fewer when the
// histogram has fewer colours. Empty for an empty histogram.
std::vector<PackedRgb> BuildPalette(std::vector<ColourCount> histogram, std::size_t maxColours);

// Maps the colours of one histogram to their nearest palette entries.
class PaletteMapper {
public:
    PaletteMapper(const std::vector<ColourCount>& histogram, const std::vector<PackedRgb>& palette);

    // The palette index for a colour of the histogram it was made for.
    std::uint8_t IndexOf(PackedRgb rgb) const;

private:
    std::vector<PackedRgb> colours_;  // the histogram's colours, ascending
    std::vector<std::uint8_t> indices_;
};

}  // namespace preview
