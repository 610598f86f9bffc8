// A drawing surface kept from one layered update to the next: a 32-bit
// top-down bitmap (Win32Dib.h) selected into a memory context, grown when a
// larger picture needs it and otherwise cleared over the part a picture
// uses. The effect windows' retained path and the overlay of sprites keep
// one each. Only platform/win32 includes this file.
#pragma once
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/Types.h"
#include "platform/win32/Win32Dib.h"
#include "platform/win32/Win32Handles.h"

namespace platform::win32 {

class KeptSurface {
public:
    explicit KeptSurface(HDC memory) : memory_(memory) {}
    ~KeptSurface() { Drop(); }
    KeptSurface(const KeptSurface&) = delete;
    KeptSurface& operator=(const KeptSurface&) = delete;

    // Selects the bitmap out of the context and deletes it.
    void Drop() {
        selected_.reset();
        surface_.reset();
        capacity_ = {};
        pixels_ = nullptr;
    }

    // A surface of at least `size`, cleared over `size`; false when no
    // bitmap could be made.
    bool Prepare(Size size) {
        if (!surface_ || size.width > capacity_.width || size.height > capacity_.height) {
            const Size grown{std::max(size.width, capacity_.width), std::max(size.height, capacity_.height)};
            Drop();
            const BITMAPINFO info = TopDownDib32(grown.width, grown.height);
            void* bits = nullptr;
            HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            if (!bitmap) return false;
            surface_ = std::make_unique<GdiObject<HBITMAP>>(bitmap);
            selected_ = std::make_unique<SelectedObject>(memory_, bitmap);
            capacity_ = grown;
            pixels_ = bits;
            return true;  // a new section is all zero
        }
        GdiFlush();
        auto* row = static_cast<std::uint8_t*>(pixels_);
        const std::size_t stride = static_cast<std::size_t>(capacity_.width) * 4;
        for (std::int32_t y = 0; y < size.height; ++y, row += stride)
            std::memset(row, 0, static_cast<std::size_t>(size.width) * 4);
        return true;
    }

    // Pixels as 0xAARRGGBB words, rows `Capacity().width` apart.
    std::uint32_t* Pixels() const { return static_cast<std::uint32_t*>(pixels_); }
    Size Capacity() const { return capacity_; }

private:
    HDC memory_;
    // Declared in this order so that the bitmap is selected out before it goes.
    std::unique_ptr<GdiObject<HBITMAP>> surface_;
    std::unique_ptr<SelectedObject> selected_;
    Size capacity_{};
    void* pixels_ = nullptr;
};

}  // namespace platform::win32
