// Effect windows kept for reuse. A window whose effect ended is hidden and
// kept, with the canvas it drew with, for the next effect window of the same
// size class, instead of being destroyed while the next one is created: the
// system's cost of an effect window is mostly in its creation and
// destruction.
//
// The pool holds at most its capacity (the controller sets the category's
// cap) and is emptied whenever the category is applied again, the effect
// options change or the effects are switched off, so that a kept window
// never outlives the settings it was made under.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/Form.h"
#include "platform/LayeredCanvas.h"

namespace effects {

class WindowPool {
public:
    struct Kept {
        platform::DetachedWindow window;
        std::unique_ptr<platform::LayeredCanvas> canvas;  // null when it never drew
    };

    // The size class of a window showing an image of this size: the smallest
    // power of two at least as large as its larger side (0 for an empty
    // image). A canvas's surface fits every image of its class without
    // growing.
    static std::uint32_t SizeClass(std::uint32_t width, std::uint32_t height);

    // A kept window of `sizeClass`, or an empty Kept when there is none.
    Kept Take(std::uint32_t sizeClass);
    // Whether Keep would keep one more window.
    bool HasRoom() const { return size_ < capacity_; }
    // Keeps the window, or destroys it when the pool is full.
    void Keep(std::uint32_t sizeClass, Kept window);

    // Destroys the windows beyond the new capacity.
    void SetCapacity(std::size_t capacity);
    // Destroys every kept window; the capacity stays.
    void Clear();

    std::size_t Size() const { return size_; }
    std::size_t Capacity() const { return capacity_; }
    // Windows handed out again since the pool was created.
    std::uint64_t Reuses() const { return reuses_; }

private:
    std::map<std::uint32_t, std::vector<Kept>> kept_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::uint64_t reuses_ = 0;
};

}  // namespace effects
