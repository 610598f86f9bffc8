/*
 * Locks the bitmap's pixels, tints them row by row through the stride, and writes them back on
 * unlocking.
 */
#include "effects/Pubfunction.h"

namespace effects {

int TintBitmap(platform::Bitmap& bitmap, int red, int green, int blue) {
    const std::uint32_t width = bitmap.Width();
    const std::uint32_t height = bitmap.Height();
    platform::LockedPixels locked;
    if (bitmap.LockBits(width, height, locked) == platform::imagestatus::kOk) {
        for (std::uint32_t y = 0; y < locked.height; ++y) {
            std::uint8_t* pixel = locked.scan0 + static_cast<std::ptrdiff_t>(y) * locked.stride;
            for (std::uint32_t x = 0; x < locked.width; ++x, pixel += 4) {
                // Blue, green and red are bytes 0, 1 and 2. Tint 0 changes nothing; channel 100
                // with tint 200 gives 255 - 155 * 55 / 255 = 222.
                pixel[2] = TintChannel(pixel[2], red);
                pixel[1] = TintChannel(pixel[1], green);
                pixel[0] = TintChannel(pixel[0], blue);
            }
        }
    }
    return bitmap.UnlockBits(locked);
}

}  // namespace effects
