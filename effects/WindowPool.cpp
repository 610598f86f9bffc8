/*
 * Stores windows by size class under one total count, size_, which each change to the lists must
 * keep in step.
 */
#include "effects/WindowPool.h"

#include <algorithm>
#include <bit>

namespace effects {

std::uint32_t WindowPool::SizeClass(std::uint32_t width, std::uint32_t height) {
    const std::uint32_t side = std::max(width, height);
    // An image of 100 x 60 gives 128. Zero is handled apart because bit_ceil(0) is 1.
    return side == 0 ? 0 : std::bit_ceil(side);
}

WindowPool::Kept WindowPool::Take(std::uint32_t sizeClass) {
    const auto found = kept_.find(sizeClass);
    // A class whose windows were all taken leaves an empty list behind, hence the second test.
    if (found == kept_.end() || found->second.empty()) return {};
    Kept window = std::move(found->second.back());
    found->second.pop_back();
    --size_;
    ++reuses_;
    return window;
}

void WindowPool::Keep(std::uint32_t sizeClass, Kept window) {
    if (!window.window || !HasRoom()) return;  // destroyed on leaving
    kept_[sizeClass].push_back(std::move(window));
    ++size_;
}

void WindowPool::SetCapacity(std::size_t capacity) {
    capacity_ = capacity;
    // Drops windows from the smallest size class upwards until the total fits.
    for (auto it = kept_.begin(); size_ > capacity_ && it != kept_.end(); ++it) {
        while (size_ > capacity_ && !it->second.empty()) {
            it->second.pop_back();
            --size_;
        }
    }
}

void WindowPool::Clear() {
    kept_.clear();
    size_ = 0;
}

}  // namespace effects
