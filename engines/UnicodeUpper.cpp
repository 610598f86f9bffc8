#include "engines/UnicodeUpper.h"

#include <algorithm>
#include <iterator>

namespace platform {
namespace {

// Code units first to last, every `stride`-th, upper-case to unit + offset.
struct UpperRun {
    char16_t first;
    char16_t last;
    unsigned char stride;
    int offset;
};

// In order of `first`, none overlapping another.
constexpr UpperRun kRuns[] = {
#include "engines/UnicodeUpperTable.inc"
};

}  // namespace

char16_t UpperUtf16(char16_t unit) {
    const UpperRun* run = std::upper_bound(std::begin(kRuns), std::end(kRuns), unit,
                                           [](char16_t u, const UpperRun& r) { return u < r.first; });
    if (run == std::begin(kRuns)) return unit;
    --run;
    if (unit > run->last || (unit - run->first) % run->stride != 0) return unit;
    return static_cast<char16_t>(unit + run->offset);
}

}  // namespace platform
