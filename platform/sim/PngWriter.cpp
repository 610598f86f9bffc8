// libpng reports errors by jumping back to the setjmp in EncodePngRgba, so
// every object with a destructor there is made before the setjmp, and the
// callbacks libpng calls never let a C++ exception cross its C frames.
#include "platform/sim/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <fstream>

namespace sim {
namespace {

// Drops libpng's message and jumps with the value 1, so the setjmp in EncodePngRgba returns
// nonzero and its cleanup branch runs.
[[noreturn]] void OnPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Reached through the io pointer given to png_set_write_fn. The failure is only noted in the
// handler and raised after it, because png_error does not return: jumping out of the catch block
// would leave the caught exception unfinished.
void AppendToVector(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        out->insert(out->end(), data, data + size);
    } catch (...) {
        failed = true;
    }
    if (failed) png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}

}  // namespace

bool EncodePngRgba(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba,
                   std::vector<std::uint8_t>& png) {
    png.clear();
    // The product is taken in 64 bits: at 65536 x 65536 a 32-bit one would wrap to 0 and an empty
    // `rgba` would match.
    if (width == 0 || height == 0 || rgba.size() != std::uint64_t{width} * height * 4) return false;

    // The rows point into `rgba` without copying it; at width 3, row 2 starts at byte 24. The
    // const_cast only suits libpng's parameter type.
    std::vector<png_bytep> rows(height);
    for (std::uint32_t y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(rgba.data() + std::size_t{y} * width * 4);

    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (writer == nullptr) return false;
    png_infop info = png_create_info_struct(writer);
    if (info == nullptr) {
        png_destroy_write_struct(&writer, nullptr);
        return false;
    }
    // Returns 0 when first called and 1 after an error in any libpng call below. By then `png` may
    // hold the first part of a file, so it is emptied.
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        png.clear();
        return false;
    }
    png_set_write_fn(writer, &png, AppendToVector, FlushNothing);
    png_set_IHDR(writer, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    png_write_image(writer, rows.data());
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return true;
}

bool WritePngRgba(const std::string& hostPath, std::uint32_t width, std::uint32_t height,
                  const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> png;
    if (!EncodePngRgba(width, height, rgba, png)) return false;
    std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes what the stream still buffers, so a full disk may show only now; the result
    // is tested after it.
    file.close();
    if (!file.fail()) return true;
    std::remove(hostPath.c_str());  // ours, half written
    return false;
}

}  // namespace sim
