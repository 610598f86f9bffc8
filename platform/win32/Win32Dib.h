// The one bitmap layout the Windows backend hands to GDI: 32 bits a pixel,
// rows top first, no compression, so that a pixel buffer of 0xAARRGGBB words
// in reading order is the bitmap's bits as they are. Only platform/win32 (and
// the Windows tests) include this file.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace platform::win32 {

// The header of a `width` x `height` bitmap in that layout: a negative height
// is what makes the rows run top first.
inline BITMAPINFO TopDownDib32(LONG width, LONG height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace platform::win32
