/*
 * Reduces a picture's colours in three steps: count the distinct colours, cut that histogram into
 * boxes whose means form the palette, then look up the nearest palette entry for each histogram
 * colour. A box is a range of the histogram array, and splitting re-sorts that range in place, so
 * boxes must not overlap. BuildPalette takes the histogram by value, which keeps its sorting away
 * from the colour order that PaletteMapper's binary search needs.
 */
#include "tools/preview/Palette.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace preview {
namespace {

constexpr int kChannels = 3;

// Channels 0, 1 and 2 shift by 16, 8 and 0 bits: red, green, blue.
int Channel(PackedRgb rgb, int channel) { return static_cast<int>((rgb >> (16 - 8 * channel)) & 0xFF); }

PackedRgb Pack(const std::array<int, kChannels>& c) {
    return static_cast<PackedRgb>((c[0] << 16) | (c[1] << 8) | c[2]);
}

// Weighted running sums over a run of histogram entries; enough for the
// mean and the squared error of the run.
struct Moments {
    double count = 0;
    std::array<double, kChannels> sum{};
    double sumOfSquares = 0;

    void Add(const ColourCount& entry) {
        const double weight = Weight(entry);
        count += weight;
        for (int c = 0; c < kChannels; ++c) {
            const double v = Channel(entry.rgb, c);
            sum[c] += v * weight;
            sumOfSquares += v * v * weight;
        }
    }

    // A colour counts with the square root of its pixel count: the wide
    // background still gets most entries, but a small effect's colours are
    // not drowned by it.
    static double Weight(const ColourCount& entry) { return std::sqrt(static_cast<double>(entry.count)); }

    // Gives the other half of a cut by subtraction, so trying all cuts takes one pass. `part` must
    // be a subset of this run.
    Moments Minus(const Moments& part) const {
        Moments rest = *this;
        rest.count -= part.count;
        for (int c = 0; c < kChannels; ++c) rest.sum[c] -= part.sum[c];
        rest.sumOfSquares -= part.sumOfSquares;
        return rest;
    }

    double SquaredError() const {
        if (count <= 0) return 0;
        double squaredSum = 0;
        for (double s : sum) squaredSum += s * s;
        // Two entries of weight 1 with red 10 and 20 give 500 - 900 / 2 = 50. Rounding after Minus
        // can leave a tiny negative value, hence the floor at 0.
        return std::max(0.0, sumOfSquares - squaredSum / count);
    }

    // Divides by the count, so the run must not be empty; every cut leaves at least one entry on
    // each side.
    PackedRgb Mean() const {
        std::array<int, kChannels> mean{};
        for (int c = 0; c < kChannels; ++c)
            mean[c] = std::clamp(static_cast<int>(std::lround(sum[c] / count)), 0, 255);
        return Pack(mean);
    }
};

struct Box {
    std::size_t begin = 0;
    std::size_t end = 0;
    Moments moments;
};

Moments MomentsOf(const std::vector<ColourCount>& entries, std::size_t begin, std::size_t end) {
    Moments m;
    for (std::size_t i = begin; i < end; ++i) m.Add(entries[i]);
    return m;
}

void SortByChannel(std::vector<ColourCount>& entries, const Box& box, int channel) {
    std::sort(entries.begin() + static_cast<std::ptrdiff_t>(box.begin),
              entries.begin() + static_cast<std::ptrdiff_t>(box.end),
              [channel](const ColourCount& a, const ColourCount& b) {
                  const int ca = Channel(a.rgb, channel), cb = Channel(b.rgb, channel);
                  // The tie-break makes the order total, since histogram colours are distinct.
                  // Sorting again by the same channel therefore restores the same sequence, which
                  // SplitBox relies on.
                  return ca != cb ? ca < cb : a.rgb < b.rgb;
              });
}

struct Cut {
    int channel = 0;
    std::size_t at = 0;  // first entry of the upper half
    double error = 0;
};

// The best place to cut the box along one channel.
Cut BestCutAlong(std::vector<ColourCount>& entries, const Box& box, int channel) {
    SortByChannel(entries, box, channel);
    Cut best{channel, box.begin + 1, -1};
    Moments lower;
    // Stops one entry early so the upper half is never empty. The box must hold at least two
    // entries, which WorstBox ensures.
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
        lower.Add(entries[i]);
        const double error = lower.SquaredError() + box.moments.Minus(lower).SquaredError();
        if (best.error < 0 || error < best.error) best = {channel, i + 1, error};
    }
    return best;
}

std::pair<Box, Box> SplitBox(std::vector<ColourCount>& entries, const Box& box) {
    Cut best;
    best.error = -1;
    for (int channel = 0; channel < kChannels; ++channel) {
        const Cut cut = BestCutAlong(entries, box, channel);
        if (best.error < 0 || cut.error < best.error) best = cut;
    }
    // The trials left the range sorted by the last channel, so `at` has its meaning again only
    // after sorting by the winning one.
    SortByChannel(entries, box, best.channel);
    Box lower{box.begin, best.at, MomentsOf(entries, box.begin, best.at)};
    Box upper{best.at, box.end, box.moments.Minus(lower.moments)};
    return {lower, upper};
}

// The box whose split helps most: the largest squared error among boxes of
// more than one colour; boxes.size() when none is left.
std::size_t WorstBox(const std::vector<Box>& boxes) {
    std::size_t worst = boxes.size();
    double worstError = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].end - boxes[i].begin < 2) continue;
        const double error = boxes[i].moments.SquaredError();
        // The first candidate is taken even at error 0, so a box that can still be split is never
        // overlooked.
        if (worst == boxes.size() || error > worstError) {
            worst = i;
            worstError = error;
        }
    }
    return worst;
}

int SquaredDistance(PackedRgb a, PackedRgb b) {
    int total = 0;
    for (int c = 0; c < kChannels; ++c) {
        const int d = Channel(a, c) - Channel(b, c);
        total += d * d;
    }
    return total;
}

std::uint8_t NearestEntry(PackedRgb rgb, const std::vector<PackedRgb>& palette) {
    std::size_t nearest = 0;
    int nearestDistance = SquaredDistance(rgb, palette[0]);
    // An exact match ends the search early; on equal distances the lower index stays.
    for (std::size_t i = 1; i < palette.size() && nearestDistance > 0; ++i) {
        const int distance = SquaredDistance(rgb, palette[i]);
        if (distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return static_cast<std::uint8_t>(nearest);
}

}  // namespace

std::vector<ColourCount> CountColours(std::vector<PackedRgb> pixels) {
    std::sort(pixels.begin(), pixels.end());
    std::vector<ColourCount> histogram;
    for (PackedRgb rgb : pixels) {
        // Sorting brought equal colours together, so comparing with the last entry is enough: 5,
        // 7, 5 becomes 5 twice and 7 once.
        if (histogram.empty() || histogram.back().rgb != rgb) histogram.push_back({rgb, 0});
        ++histogram.back().count;
    }
    return histogram;
}

std::vector<PackedRgb> BuildPalette(std::vector<ColourCount> histogram, std::size_t maxColours) {
    if (histogram.empty() || maxColours == 0) return {};
    std::vector<Box> boxes{{0, histogram.size(), MomentsOf(histogram, 0, histogram.size())}};
    while (boxes.size() < maxColours) {
        const std::size_t worst = WorstBox(boxes);
        // Every box is down to one colour, so the palette comes out smaller than allowed.
        if (worst == boxes.size()) break;
        auto [lower, upper] = SplitBox(histogram, boxes[worst]);
        boxes[worst] = lower;
        boxes.push_back(upper);
    }
    std::vector<PackedRgb> palette;
    for (const Box& box : boxes) palette.push_back(box.moments.Mean());
    return palette;
}

// The histogram must be in ascending colour order, as CountColours returns it, because IndexOf
// searches by halving.
PaletteMapper::PaletteMapper(const std::vector<ColourCount>& histogram, const std::vector<PackedRgb>& palette) {
    colours_.reserve(histogram.size());
    indices_.reserve(histogram.size());
    for (const ColourCount& entry : histogram) {
        colours_.push_back(entry.rgb);
        indices_.push_back(palette.empty() ? 0 : NearestEntry(entry.rgb, palette));
    }
}

std::uint8_t PaletteMapper::IndexOf(PackedRgb rgb) const {
    const auto it = std::lower_bound(colours_.begin(), colours_.end(), rgb);
    // A colour that was not in the histogram gets index 0 instead of an error.
    if (it == colours_.end() || *it != rgb) return 0;
    return indices_[static_cast<std::size_t>(it - colours_.begin())];
}

}  // namespace preview
