#pragma once
#include <array>
#include <cstdint>

namespace effects {

// The parameter block the controller hands to an effect window, by value.
// Only the first ValueCount entries are meant for the window at hand.
struct EffectParams {
    std::array<std::int32_t, 10> Value{};
    std::int32_t ValueCount = 0;
};

}  // namespace effects
