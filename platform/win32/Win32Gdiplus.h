// The image objects of the Windows backend: a platform::Bitmap is one GDI+
// bitmap of the flat API, plus the record of its pixel lock. Shared by the
// bitmap functions and the layered-window drawing, which hands the bitmap to
// GDI+ to draw; nothing outside platform/win32 sees GDI+.
#pragma once
#include "platform/Bitmap.h"
#include "platform/win32/Win32Handles.h"

// MinGW-w64's GDI+ headers want the COM property types, which the lean
// windows.h leaves out, and the min and max of windows.h's era.
#include <objidl.h>

#include <algorithm>
#include <cstdint>
#include <vector>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

namespace platform {

struct Bitmap::Native {
    // Null when the file could not be loaded; every call on it then fails
    // with InvalidParameter, as on the class interface's empty image.
    Gdiplus::GpBitmap* bitmap = nullptr;
    // What GdipBitmapLockBits filled in; GDI+ wants it back to unlock.
    Gdiplus::BitmapData lock{};
    // The pixels premultiplied, 0xAARRGGBB in reading order, as the overlay
    // of sprites composes them: made on its first use, dropped by an unlock
    // (which may have changed the pixels).
    std::vector<std::uint32_t> premultiplied;

    Native() = default;
    explicit Native(Gdiplus::GpBitmap* owned) : bitmap(owned) {}
    ~Native() {
        if (bitmap) Gdiplus::DllExports::GdipDisposeImage(bitmap);
    }
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
};

}  // namespace platform
