// The one pseudo-random generator of the process. Seeded 1 at start and never
// reseeded, so every run draws the same sequence; every random choice of the
// program comes from here, in a fixed order.
#pragma once
#include <cstdint>

namespace effects {

// 0 .. 2^31 - 1.
std::int32_t r();

// 0 when n is 0 (no draw is made), otherwise r() mod |n|.
std::int32_t rnd(std::int32_t n);

// How many times r() has been called; tests check the order of draws with it.
std::uint64_t RandomDrawCount();

// Back to the state at program start. For tests and the preview only.
void ResetRandom();

}  // namespace effects
