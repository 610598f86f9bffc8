/*
 * Steps one 64-bit linear congruential state, wrapping modulo 2^64, and reduces its draws to
 * ranges.
 */
#include "effects/Random.h"

namespace effects {
namespace {

std::uint64_t g_seed = 1;
std::uint64_t g_draws = 0;

}  // namespace

std::int32_t r() {
    g_seed = g_seed * 0x15A00004E35ull + 1;
    ++g_draws;
    // The high half varies better than the low bits; the mask keeps the result from being
    // negative.
    return static_cast<std::int32_t>((g_seed >> 32) & 0x7FFFFFFFu);
}

std::int32_t rnd(std::int32_t n) {
    if (n == 0) return 0;
    // |n| as unsigned so that INT32_MIN has a magnitude too.
    const std::uint32_t magnitude =
        n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    // The sign of n is ignored: 5 and -5 both give 0 to 4.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(r()) % magnitude);
}

std::uint64_t RandomDrawCount() { return g_draws; }

void ResetRandom() {
    g_seed = 1;
    g_draws = 0;
}

}  // namespace effects
