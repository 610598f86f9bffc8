// The PNG decoder against libpng. A generated corpus (every colour type, bit
// depth, interlace, transparency and filter, written by libpng) must decode to
// exactly the pixels libpng itself reads back as RGBA8; broken files of every
// kind must be refused with an empty image. Also the libpng writer of the
// simulated desktop, read back through the decoder. Linux only: uses libpng.
#include "engines/PngDecoder.h"
#include "platform/Bitmap.h"
#include "platform/sim/PngWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::ArgbImage;
using platform::DecodePng;
using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------------------
// libpng in memory

// An image as libpng's writer takes it: packed rows at the file's bit depth.
struct PngSource {
    // The writer reads height rows from `rows`, each at least width x channels x bitDepth bits
    // long, rounded up to whole bytes. Nothing here checks that, so whoever fills the struct must
    // keep the sizes in step.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<Bytes> rows;
    std::vector<png_color> palette;
    Bytes paletteAlpha;             // tRNS of a palette image
    // libpng takes a gray image's key from the gray member and an RGB image's from red, green and
    // blue, so the filler must set the ones its colour type uses.
    std::optional<png_color_16> key;  // tRNS of a gray or RGB image
    // A mask of filters that libpng may choose from for each row. A single flag leaves it no
    // choice.
    int filters = PNG_ALL_FILTERS;
    std::size_t idatSize = 64;  // small, so most images get several IDAT chunks
};

// libpng requires an error handler that never returns. This one drops the message and jumps to the
// setjmp of the function that made `png`, which then sees the value 1.
[[noreturn]] void JumpOnPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Without a handler of its own libpng prints warnings to stderr, and many files here are odd on
// purpose.
void IgnorePngWarning(png_structp, png_const_charp) {}

// The io pointer is the Bytes object given to png_set_write_fn, so the file grows in the caller's
// vector, which must outlive the write struct.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// A do-nothing function is passed rather than null, because for null libpng falls back to flushing
// the io pointer as a FILE.
void FlushNothing(png_structp) {}

// Borrows the file and keeps a read position. The position never passes the end, so the
// subtraction that gives the remaining bytes cannot wrap.
struct MemoryReader {
    const Bytes* file;
    std::size_t pos;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t size) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Compares with the bytes left rather than adding to the position, which cannot overflow.
    // png_error does not return, so a short file never reaches the copy.
    if (size > reader->file->size() - reader->pos) png_error(png, "read past the end");
    std::memcpy(out, reader->file->data() + reader->pos, size);
    reader->pos += size;
}

// Objects with destructors are made before the setjmp, so libpng's jump back
// skips none of them.
Bytes EncodeWithLibpng(const PngSource& source) {
    Bytes file;
    std::vector<png_bytep> rows;
    // libpng's row pointer type is not const, though writing only reads the rows. The pointers
    // stay valid because the source is not changed during the call.
    for (const Bytes& row : source.rows) rows.push_back(const_cast<png_bytep>(row.data()));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnPngError, IgnorePngWarning);
    png_infop info = png_create_info_struct(png);
    // Returns 0 when set up and 1 after an error. Whatever was written by then is dropped, so
    // callers see failure as an empty file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &file, AppendPngBytes, FlushNothing);
    // libpng emits an IDAT chunk each time this buffer fills, so the size sets how the stream is
    // cut up. It must be set before any image data is written.
    png_set_compression_buffer_size(png, source.idatSize);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, source.filters);
    // The header comes before the palette and tRNS, because libpng judges those by the colour type
    // stored here.
    png_set_IHDR(png, info, source.width, source.height, source.bitDepth, source.colorType,
                 source.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!source.palette.empty())
        png_set_PLTE(png, info, source.palette.data(), static_cast<int>(source.palette.size()));
    if (!source.paletteAlpha.empty())
        png_set_tRNS(png, info, source.paletteAlpha.data(), static_cast<int>(source.paletteAlpha.size()), nullptr);
    if (source.key) png_set_tRNS(png, info, nullptr, 0, &*source.key);
    png_write_info(png, info);
    // Runs all seven passes itself when the image is Adam7, so the rows are given whole in both
    // cases.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

// libpng's reading of a file as RGBA8 (palette and low depths expanded, 16
// bits stripped to the high byte, tRNS turned into alpha, gray spread to RGB,
// opaque alpha added), packed as our decoder packs it.
bool DecodeWithLibpng(const Bytes& file, ArgbImage& out) {
    // Emptied first and filled only after libpng has read the whole file, so a failure leaves a 0
    // x 0 image.
    out = ArgbImage{};
    MemoryReader reader{&file, 0};
    Bytes rgba;
    std::vector<png_bytep> rows;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnPngError, IgnorePngWarning);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, ReadPngBytes);
    png_read_info(png, info);
    // These requests only register conversions. They must all come before png_read_update_info,
    // which works out the resulting row layout.
    png_set_expand(png);
    png_set_tRNS_to_alpha(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Adds the opaque byte only where there is no alpha yet. Pixels that got alpha from their own
    // channel or from tRNS keep it.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // From here on `info` describes the converted rows, which the row size check below relies on.
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // The row pointers below are spaced width x 4 bytes apart, so any other row size would make
    // libpng write outside its row. The error jumps back to the setjmp and the function returns
    // false.
    if (png_get_rowbytes(png, info) != std::size_t{width} * 4) png_error(png, "not RGBA8");
    // Widened to size_t before multiplying, so a large image does not wrap in 32 bits.
    rgba.resize(std::size_t{width} * height * 4);
    rows.resize(height);
    // The pointers are taken after the resize, and `rgba` must not be resized again while libpng
    // uses them.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + std::size_t{y} * width * 4;
    png_read_image(png, rows.data());
    // Reads the chunks after the image data up to IEND, so an error there also counts as a file
    // libpng cannot read.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    out.width = width;
    out.height = height;
    // Reorders R, G, B, A bytes into one ARGB word. The bytes 0A 14 1E 28 become 0x280A141E.
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        out.pixels.push_back((std::uint32_t{rgba[i + 3]} << 24) | (std::uint32_t{rgba[i]} << 16) |
                             (std::uint32_t{rgba[i + 1]} << 8) | rgba[i + 2]);
    return true;
}

// ---------------------------------------------------------------------------
// Chunks, for building files by hand and breaking them

struct Chunk {
    // Must be exactly four characters, since JoinChunks writes it as it stands. Length and CRC are
    // not stored but worked out on joining, so an edited chunk becomes consistent again.
    std::string type;
    Bytes data;
};

// Most significant byte first, as PNG stores integers: 13 becomes 0, 0, 0, 13.
void PutBe32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Reads four bytes without a bounds check, so the caller must know they are there.
std::uint32_t GetBe32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// SplitChunks skips this many bytes without comparing them, and JoinChunks writes them first.
// Chunk offsets in the tests are counted from its end.
const Bytes kSignature = {137, 80, 78, 71, 13, 10, 26, 10};

// The chunks of a well-formed file, in order.
std::vector<Chunk> SplitChunks(const Bytes& file) {
    std::vector<Chunk> chunks;
    // A chunk takes at least 12 bytes: four each for length, type and CRC. The loop stops when
    // fewer remain, so an empty file gives no chunks.
    for (std::size_t pos = kSignature.size(); pos + 12 <= file.size();) {
        // Trusted as it is, with no check against the file's end and none of the CRC, hence the
        // need for a well-formed file.
        const std::uint32_t length = GetBe32(&file[pos]);
        Chunk chunk;
        chunk.type.assign(reinterpret_cast<const char*>(&file[pos + 4]), 4);
        chunk.data.assign(file.begin() + static_cast<std::ptrdiff_t>(pos + 8),
                          file.begin() + static_cast<std::ptrdiff_t>(pos + 8 + length));
        chunks.push_back(std::move(chunk));
        // An IHDR at offset 8 holds 13 bytes of data, so the next chunk starts at 8 + 12 + 13 =
        // 33.
        pos += 12 + std::size_t{length};
    }
    return chunks;
}

// Signature and chunks, each with its correct CRC.
Bytes JoinChunks(const std::vector<Chunk>& chunks) {
    Bytes file = kSignature;
    for (const Chunk& chunk : chunks) {
        PutBe32(file, static_cast<std::uint32_t>(chunk.data.size()));
        // The CRC covers the type and the data but not the length, so its start is noted after the
        // length is written.
        const std::size_t typeAt = file.size();
        file.insert(file.end(), chunk.type.begin(), chunk.type.end());
        file.insert(file.end(), chunk.data.begin(), chunk.data.end());
        PutBe32(file, static_cast<std::uint32_t>(crc32(0L, &file[typeAt], static_cast<uInt>(file.size() - typeAt))));
    }
    return file;
}

// Offset of the CRC of chunk `index` in a joined file.
std::size_t CrcOffset(const std::vector<Chunk>& chunks, std::size_t index) {
    // Each earlier chunk adds 12 bytes plus its data, and 8 more step over this chunk's length and
    // type. For an IHDR at index 0 that is 8 + 8 + 13 = 29.
    std::size_t pos = kSignature.size();
    for (std::size_t i = 0; i < index; ++i) pos += 12 + chunks[i].data.size();
    return pos + 8 + chunks[index].data.size();
}

Bytes Header(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colorType,
             std::uint8_t interlace = 0) {
    // Builds the 13 bytes in file order without judging them, so the tests can ask for impossible
    // headers. The two zeros at offsets 10 and 11 are the compression and filter methods, the only
    // ones PNG defines.
    Bytes ihdr;
    PutBe32(ihdr, width);
    PutBe32(ihdr, height);
    ihdr.insert(ihdr.end(), {bitDepth, colorType, 0, 0, interlace});
    return ihdr;
}

Bytes Deflate(const Bytes& raw) {
    // The worst-case size goes in as the buffer's capacity, and compress2 replaces it with the
    // real length, to which the buffer is then cut.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot
    // be used in a function that returns one.
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
    out.resize(size);
    return out;
}

// A file from a header and the raw (filtered) scanlines, in one IDAT.
Bytes MakePng(const Bytes& ihdr, const Bytes& scanlines) {
    // The scanlines are not checked against the header. Each row, or each row of a pass, must
    // bring its own leading filter byte, and the tests of broken files use this freedom.
    return JoinChunks({{"IHDR", ihdr}, {"IDAT", Deflate(scanlines)}, {"IEND", {}}});
}

// ---------------------------------------------------------------------------
// Checks

ArgbImage Junk() {
    ArgbImage image;
    image.width = 3;
    image.height = 2;
    // A valid 3 x 2 image full of a recognisable value. Given to the decoder as its output, it
    // shows whether old contents are really cleared or replaced.
    image.pixels.assign(6, 0x12345678);
    return image;
}

// Decodes from a heap block of exactly the file's size, so that the address
// sanitizer sees any read past its end.
::testing::AssertionResult Rejected(const Bytes& file) {
    // At least one byte is allocated, but an empty file is passed on as a null pointer with size
    // 0, so that case is covered too.
    auto copy = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(file.size(), 1));
    std::copy(file.begin(), file.end(), copy.get());
    ArgbImage out = Junk();
    if (DecodePng(file.empty() ? nullptr : copy.get(), file.size(), out))
        return ::testing::AssertionFailure() << "decoded " << out.width << " x " << out.height;
    // Refusing is not enough: width, height and pixels must all have been cleared, though the
    // image held junk before the call.
    if (out.width != 0 || out.height != 0 || !out.pixels.empty())
        return ::testing::AssertionFailure() << "refused but left a " << out.width << " x " << out.height << " image";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameImage(const ArgbImage& actual, const ArgbImage& expected) {
    // Size first, then pixel count, then the pixels. The order keeps the loop inside both buffers,
    // given that the expected image has as many pixels as its own size says.
    if (actual.width != expected.width || actual.height != expected.height)
        return ::testing::AssertionFailure() << "size " << actual.width << " x " << actual.height << ", expected "
                                             << expected.width << " x " << expected.height;
    if (actual.pixels.size() != std::size_t{actual.width} * actual.height)
        return ::testing::AssertionFailure() << actual.pixels.size() << " pixels for its size";
    // Counts every difference, but only the first eight are printed, so a badly wrong image still
    // gives a readable message with the true total.
    int shown = 0;
    auto failure = ::testing::AssertionFailure();
    // The index is turned back into a position for the message: in an image 13 wide, pixel 15 is
    // (2, 1).
    for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
        if (actual.pixels[i] == expected.pixels[i]) continue;
        if (shown++ < 8)
            failure << "\n  (" << i % actual.width << ", " << i / actual.width << "): 0x" << std::hex
                    << actual.pixels[i] << ", libpng 0x" << expected.pixels[i] << std::dec;
    }
    if (shown == 0) return ::testing::AssertionSuccess();
    return failure << "\n  " << shown << " pixels differ";
}

// Our decoding of a file that libpng reads, against libpng's.
::testing::AssertionResult DecodesAsLibpng(const Bytes& file) {
    // libpng goes first, so a test file that is itself wrong is reported as such and not as a
    // fault of the decoder.
    ArgbImage expected;
    if (!DecodeWithLibpng(file, expected)) return ::testing::AssertionFailure() << "libpng cannot read the file";
    ArgbImage actual = Junk();
    if (!DecodePng(file.data(), file.size(), actual)) return ::testing::AssertionFailure() << "refused";
    return SameImage(actual, expected);
}

// ---------------------------------------------------------------------------
// The generated corpus

struct Format {
    // Serves both as part of the test name and as the key for FormatNamed, so it must be unique
    // and made of letters and digits.
    const char* name;
    int colorType;
    int bitDepth;
};

// These are the 15 pairs of colour type and bit depth that PNG permits. The tests of bad headers
// try pairs that are absent here.
constexpr Format kFormats[] = {
    {"Gray1", PNG_COLOR_TYPE_GRAY, 1},          {"Gray2", PNG_COLOR_TYPE_GRAY, 2},
    {"Gray4", PNG_COLOR_TYPE_GRAY, 4},          {"Gray8", PNG_COLOR_TYPE_GRAY, 8},
    {"Gray16", PNG_COLOR_TYPE_GRAY, 16},        {"Rgb8", PNG_COLOR_TYPE_RGB, 8},
    {"Rgb16", PNG_COLOR_TYPE_RGB, 16},          {"Palette1", PNG_COLOR_TYPE_PALETTE, 1},
    {"Palette2", PNG_COLOR_TYPE_PALETTE, 2},    {"Palette4", PNG_COLOR_TYPE_PALETTE, 4},
    {"Palette8", PNG_COLOR_TYPE_PALETTE, 8},    {"GrayAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
    {"GrayAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {"Rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
    {"Rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16},
};

struct FilterChoice {
    const char* name;
    int flags;
};

// Leaves the filter of each row to libpng, so one file may mix several.
constexpr FilterChoice kAdaptive = {"Adaptive", PNG_ALL_FILTERS};
constexpr FilterChoice kSingleFilters[] = {
    {"None", PNG_FILTER_NONE}, {"Sub", PNG_FILTER_SUB},     {"Up", PNG_FILTER_UP},
    {"Avg", PNG_FILTER_AVG},   {"Paeth", PNG_FILTER_PAETH},
};

struct CorpusCase {
    Format format;
    bool transparency;  // a tRNS chunk
    bool interlaced;
    std::uint32_t width;
    std::uint32_t height;
    FilterChoice filter;
};

// The name must differ for every case and hold only letters, digits and underscores, or GoogleTest
// refuses it. An example is Palette4_Trns_Adam7_13x7_Adaptive.
std::string CaseName(const ::testing::TestParamInfo<CorpusCase>& info) {
    const CorpusCase& c = info.param;
    return std::string(c.format.name) + (c.transparency ? "_Trns" : "") + (c.interlaced ? "_Adam7" : "") + "_" +
           std::to_string(c.width) + "x" + std::to_string(c.height) + "_" + c.filter.name;
}

const Format& FormatNamed(const std::string& name) {
    // The name must be in kFormats, because the search result is dereferenced without a check.
    // Comparing with a std::string compares the text, not the pointers.
    return *std::find_if(std::begin(kFormats), std::end(kFormats), [&](const Format& f) { return f.name == name; });
}

bool CanHaveTransparency(const Format& format) {
    // PNG forbids tRNS where the pixels carry alpha, so the types with the alpha bit set are left
    // out.
    return (format.colorType & PNG_COLOR_MASK_ALPHA) == 0;
}

// Of the 15 formats 11 can also have tRNS, which makes 26 variants. Each comes plain and
// interlaced, with three sizes and five more cases for single filters: 26 x 2 x 8 = 416 cases.
std::vector<CorpusCase> MakeCorpus() {
    struct Size {
        std::uint32_t width, height;
    };
    // At 1 x 1 only the first Adam7 pass has a pixel. Width 13 leaves unused bits at the end of a
    // row at low depths, and 33 x 17 runs one past whole 8 x 8 blocks in both directions.
    constexpr Size kSizes[] = {{1, 1}, {13, 7}, {33, 17}};
    std::vector<CorpusCase> cases;
    for (const Format& format : kFormats)
        for (bool transparency : {false, true}) {
            if (transparency && !CanHaveTransparency(format)) continue;
            for (bool interlaced : {false, true})
                for (Size size : kSizes) {
                    cases.push_back({format, transparency, interlaced, size.width, size.height, kAdaptive});
                    // Only the 33 x 17 images go on to the single filters. The smaller sizes stay
                    // with the adaptive choice.
                    if (size.width < 33) continue;
                    for (const FilterChoice& filter : kSingleFilters)
                        cases.push_back({format, transparency, interlaced, size.width, size.height, filter});
                }
        }
    return cases;
}

std::uint16_t MaxSample(int bitDepth) {
    // All bits set at the given depth, 1 for one bit and 65535 for sixteen, so the result also
    // works as a mask.
    return static_cast<std::uint16_t>((1u << bitDepth) - 1);
}

// Varied content: noise, gradients and flat patches, so that every filter
// has something to do.
std::uint16_t Sample(std::uint32_t x, std::uint32_t y, unsigned channel, std::uint16_t max) {
    // Divides the image into patches 4 wide and 3 high and cycles through the three kinds along
    // both axes. Pixel (5, 3) gives 1 + 1 = 2 and falls in a flat patch.
    switch ((x / 4 + y / 3) % 3) {
        case 0: {
            // A hash of position and channel instead of a random generator, so each run builds the
            // same files. The arithmetic is unsigned and its wrapping is intended.
            std::uint32_t h = x * 73856093u ^ y * 19349663u ^ (channel + 1) * 83492791u;
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            h ^= h >> 15;
            return static_cast<std::uint16_t>(h & max);
        }
        case 1:
            // The factor stretches the slope to the depth: 5 for 8 bits, 1041 for 16 and 1 for a
            // single bit. At (4, 0) in channel 0 an 8-bit sample is 28 x 5 = 140. The mask makes
            // steep gradients wrap.
            return static_cast<std::uint16_t>(((x * 7 + y * 13 + channel * 29) * (max / 63u + 1)) & max);
        default:
            // One constant for the patch, such as 85 at 8 bits.
            return static_cast<std::uint16_t>(max / 3);
    }
}

// The index counts samples, not pixels, and the value must already fit the depth. The row must
// start zeroed, because low depths are combined with OR.
void PutSample(Bytes& row, std::uint32_t index, int bitDepth, std::uint16_t value) {
    if (bitDepth == 16) {
        row[2 * index] = static_cast<std::uint8_t>(value >> 8);
        row[2 * index + 1] = static_cast<std::uint8_t>(value);
    } else if (bitDepth == 8) {
        row[index] = static_cast<std::uint8_t>(value);
    } else {
        // Samples fill a byte from its high bits down. At 2 bits, index 1 starts at bit 2 and is
        // shifted left by 4, while index 3 starts at bit 6 and is not shifted. Depths 1, 2 and 4
        // divide 8, so no sample crosses a byte.
        const std::uint32_t bit = index * static_cast<std::uint32_t>(bitDepth);
        row[bit / 8] |= static_cast<std::uint8_t>(value << (8 - bitDepth - static_cast<int>(bit % 8)));
    }
}

unsigned Channels(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        // Gray and palette images both store one sample per pixel.
        default: return 1;
    }
}

PngSource MakeSource(const CorpusCase& c) {
    PngSource source;
    source.width = c.width;
    source.height = c.height;
    source.colorType = c.format.colorType;
    source.bitDepth = c.format.bitDepth;
    source.interlaced = c.interlaced;
    source.filters = c.filter.flags;

    // Also the mask for the key below, and for a palette image the highest index its depth can
    // express.
    const std::uint16_t max = MaxSample(c.format.bitDepth);
    const unsigned channels = Channels(c.format.colorType);
    const bool palette = c.format.colorType == PNG_COLOR_TYPE_PALETTE;
    // Fewer entries than an 8-bit index can name, so indices are not all alike.
    const unsigned paletteSize = palette ? std::min(200u, max + 1u) : 0;
    // The casts keep the low byte, so the values wrap. As 41 is odd, the red values of up to 200
    // entries all differ, and a wrong index always shows as a wrong colour.
    for (unsigned i = 0; i < paletteSize; ++i)
        source.palette.push_back({static_cast<png_byte>(i * 41 + 7), static_cast<png_byte>(i * 97 + 3),
                                  static_cast<png_byte>(255 - i * 13)});
    // Gives alpha to the first half of the palette only. The entries past the end of tRNS must
    // come out opaque, so one image tests both.
    if (c.transparency && palette)
        for (unsigned i = 0; i < std::max(1u, paletteSize / 2); ++i)
            source.paletteAlpha.push_back(static_cast<png_byte>(i * 53 + 11));

    // The transparent colour, and a near miss that differs from it only in
    // the low byte of a 16-bit sample (or in one 8-bit sample).
    std::uint16_t key[3] = {}, nearMiss[3] = {};
    // Masked to the depth, the 8-bit key is 34 78 BC and the 1-bit gray key is 0. At 16 bits the
    // near miss 0x12FF shares its high byte with 0x1234, so a decoder that compared after dropping
    // the low byte would wrongly make it transparent.
    if (c.transparency && !palette) {
        const std::uint16_t keys[3] = {0x1234, 0x5678, 0x9ABC};
        for (unsigned ch = 0; ch < channels; ++ch) key[ch] = nearMiss[ch] = keys[ch] & max;
        nearMiss[0] = c.format.bitDepth == 16 ? 0x12FF : static_cast<std::uint16_t>(key[0] ^ 1);
        png_color_16 color{};
        // Gray and red get the same value, so one structure serves both colour types. In a gray
        // image the green and blue keys stay 0.
        color.gray = key[0];
        color.red = key[0];
        color.green = key[1];
        color.blue = key[2];
        source.key = color;
    }

    // Rounded up to whole bytes: 13 one-bit pixels need 2 bytes, and 13 RGB pixels at 16 bits need
    // 78.
    const std::size_t rowBytes = (std::size_t{c.width} * channels * c.format.bitDepth + 7) / 8;
    for (std::uint32_t y = 0; y < c.height; ++y) {
        // Zeroed because PutSample only sets bits at low depths. The unused bits at the row's end
        // stay 0.
        Bytes row(rowBytes, 0);
        for (std::uint32_t x = 0; x < c.width; ++x) {
            // Marks diagonals with a period of five, so key, near miss and ordinary pixels
            // alternate within a row. Pixel (0, 0) is 0, so the 1 x 1 image with a key is fully
            // transparent.
            const std::uint32_t pick = (x + 2 * y) % 5;
            for (unsigned ch = 0; ch < channels; ++ch) {
                std::uint16_t value = Sample(x, y, ch, max);
                // Keeps every index inside the palette. It changes something only at 8 bits, where
                // samples reach 255 but the palette has 200 entries.
                if (palette) value = static_cast<std::uint16_t>(value % paletteSize);
                else if (source.key && pick == 0) value = key[ch];
                else if (source.key && pick == 1) value = nearMiss[ch];
                PutSample(row, x * channels + ch, c.format.bitDepth, value);
            }
        }
        source.rows.push_back(std::move(row));
    }
    return source;
}

class PngCorpus : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(PngCorpus, DecodesAsLibpngReadsIt) {
    // An empty file means the writer failed, which is checked first so that it is not blamed on
    // the decoder.
    const Bytes file = EncodeWithLibpng(MakeSource(GetParam()));
    ASSERT_FALSE(file.empty()) << "libpng could not write the image";
    EXPECT_TRUE(DecodesAsLibpng(file));
}

INSTANTIATE_TEST_SUITE_P(AllFormats, PngCorpus, ::testing::ValuesIn(MakeCorpus()), CaseName);

// ---------------------------------------------------------------------------
// Pixels known without libpng

TEST(PngDecoder, GivesStraightArgbWithTheHighByteOfSixteenBitSamples) {
    // Used for all three decodes without being cleared, so each must replace the result of the one
    // before.
    ArgbImage out;
    const Bytes rgba = MakePng(Header(2, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA), {0, 10, 20, 30, 40, 255, 0, 128, 0});
    ASSERT_TRUE(DecodePng(rgba.data(), rgba.size(), out));
    // The second pixel has alpha 0 yet keeps its colour 00FF0080. Premultiplied output would have
    // turned it to 0.
    EXPECT_EQ(out.pixels, (std::vector<std::uint32_t>{0x280A141E, 0x00FF0080}));

    const Bytes gray16 = MakePng(Header(1, 2, 16, PNG_COLOR_TYPE_GRAY), {0, 0xAB, 0xFF, 0, 0x01, 0x80});
    ASSERT_TRUE(DecodePng(gray16.data(), gray16.size(), out));
    // 0xABFF gives AB and 0x0180 gives 01. Rounding by the low byte would have given AC and 02.
    EXPECT_EQ(out.pixels, (std::vector<std::uint32_t>{0xFFABABAB, 0xFF010101}));

    // The byte holds the samples 0, 1, 2 and 3, and spreading them over 0 to 255 multiplies by 85:
    // 00, 55, AA, FF.
    const Bytes gray2 = MakePng(Header(4, 1, 2, PNG_COLOR_TYPE_GRAY), {0, 0b00011011});
    ASSERT_TRUE(DecodePng(gray2.data(), gray2.size(), out));
    EXPECT_EQ(out.pixels, (std::vector<std::uint32_t>{0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}));
}

TEST(PngDecoder, UndoesEachFilterOnAKnownRow) {
    // Gray8, 3 x 2. Row 0 unfiltered: 10 20 30. Row 1 unfiltered: 15 40 50.
    struct Case {
        std::uint8_t filter;
        Bytes secondRow;
    };
    // Each second row encodes 15 40 50 over 10 20 30. The Paeth predictor for the middle pixel has
    // left 15, above 20 and corner 10, so its estimate is 25. Above is nearest, which leaves 40 -
    // 20 = 20. For the last one the estimate is 50 and left 40 wins, leaving 10.
    const Case cases[] = {
        {0, {15, 40, 50}},
        {1, {15, 25, 10}},                    // minus the left byte
        {2, {5, 20, 20}},                     // minus the byte above
        {3, {10, 40 - (15 + 20) / 2, 50 - (40 + 30) / 2}},  // minus the mean of left and above
        {4, {5, 20, 10}},                     // minus the Paeth predictor: above, above, left
    };
    for (const Case& c : cases) {
        // The first row is always unfiltered, so a failure points to the filter of the second row.
        Bytes scanlines = {0, 10, 20, 30, c.filter};
        scanlines.insert(scanlines.end(), c.secondRow.begin(), c.secondRow.end());
        const Bytes file = MakePng(Header(3, 2, 8, PNG_COLOR_TYPE_GRAY), scanlines);
        ArgbImage out;
        ASSERT_TRUE(DecodePng(file.data(), file.size(), out)) << "filter " << int{c.filter};
        EXPECT_EQ(out.pixels, (std::vector<std::uint32_t>{0xFF0A0A0A, 0xFF141414, 0xFF1E1E1E, 0xFF0F0F0F,
                                                          0xFF282828, 0xFF323232}))
            << "filter " << int{c.filter};
        EXPECT_TRUE(DecodesAsLibpng(file)) << "filter " << int{c.filter};
    }
}

// ---------------------------------------------------------------------------
// Files that are odd but valid, or that libpng forgives

Bytes SampleFile() {
    // Palette, tRNS, Adam7 and several IDAT chunks in one small file. The test of chunk order
    // depends on the sequence IHDR, PLTE, tRNS, IDAT that this gives.
    return EncodeWithLibpng(MakeSource({FormatNamed("Palette4"), true, true, 13, 7, kAdaptive}));
}

Bytes Rgba8File(std::uint32_t width = 13, std::uint32_t height = 7) {
    // Has neither PLTE nor tRNS, so its image data follows straight after IHDR.
    return EncodeWithLibpng(MakeSource({FormatNamed("Rgba8"), false, false, width, height, kAdaptive}));
}

TEST(PngDecoder, SkipsUnknownAncillaryChunks) {
    std::vector<Chunk> chunks = SplitChunks(SampleFile());
    // A lower-case first letter marks a chunk as one a reader may skip. It goes in after IHDR,
    // which has to stay first, and the second one has no data at all.
    chunks.insert(chunks.begin() + 1, Chunk{"teSt", {1, 2, 3}});
    chunks.insert(chunks.end() - 1, Chunk{"zzZz", {}});
    EXPECT_TRUE(DecodesAsLibpng(JoinChunks(chunks)));
}

TEST(PngDecoder, JoinsImageDataSplitIntoManyChunks) {
    Bytes stream;
    std::vector<Chunk> rest;
    // Gathers the whole compressed stream and keeps the other chunks, which are IHDR and IEND
    // here, for putting the file back together.
    for (Chunk& chunk : SplitChunks(Rgba8File()))
        if (chunk.type == "IDAT") stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
        else rest.push_back(std::move(chunk));
    std::vector<Chunk> chunks(rest.begin(), rest.end() - 1);
    // An empty IDAT is legal, so one opens the sequence and others are scattered among chunks of a
    // single byte. Even the zlib header and checksum are split between chunks.
    chunks.push_back({"IDAT", {}});
    for (std::uint8_t byte : stream) {
        chunks.push_back({"IDAT", {byte}});
        if (byte % 7 == 0) chunks.push_back({"IDAT", {}});
    }
    chunks.push_back(rest.back());
    EXPECT_TRUE(DecodesAsLibpng(JoinChunks(chunks)));
}

TEST(PngDecoder, IgnoresWhatFollowsIend) {
    Bytes file = Rgba8File();
    ArgbImage expected;
    // The decoder's own result is the reference, so the test is only about the added bytes making
    // no difference.
    ASSERT_TRUE(DecodePng(file.data(), file.size(), expected));
    // The tail looks like the start of a chunk of length 5 that is then cut off, so a decoder that
    // read on would refuse the file.
    file.insert(file.end(), {0, 0, 0, 5, 'j', 'u', 'n', 'k'});
    ArgbImage out;
    ASSERT_TRUE(DecodePng(file.data(), file.size(), out));
    EXPECT_TRUE(SameImage(out, expected));
}

// The limits of the size, met exactly: the widest, the tallest and the
// largest image allowed decode as libpng reads them.
TEST(PngDecoder, DecodesImagesAtTheSizeLimits) {
    struct Case {
        std::uint32_t width, height;
    };
    const Case cases[] = {
        {platform::kMaxImageSide, 2},
        {8, platform::kMaxImageSide},
        {platform::kMaxImageSide, static_cast<std::uint32_t>(platform::kMaxImagePixels / platform::kMaxImageSide)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        PngSource source;
        source.width = c.width;
        source.height = c.height;
        source.colorType = PNG_COLOR_TYPE_GRAY;
        source.bitDepth = 1;
        // At the default of 64 bytes the largest image would be cut into a great many chunks.
        source.idatSize = 8192;
        for (std::uint32_t y = 0; y < source.height; ++y) {
            // At one bit per pixel a row is width / 8 bytes. This needs widths divisible by 8,
            // which holds for the cases above.
            Bytes row(source.width / 8);
            for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 37 + y);
            source.rows.push_back(row);
        }
        EXPECT_TRUE(DecodesAsLibpng(EncodeWithLibpng(source)));
    }
}

// Where the format leaves room, the decoder reads what libpng reads.
TEST(PngDecoder, ForgivesWhatLibpngForgives) {
    const Bytes gray8 = MakePng(Header(4, 1, 8, PNG_COLOR_TYPE_GRAY), {0, 0x5A, 0x5B, 0x00, 0xFF});
    const auto withChunk = [](const Bytes& file, Chunk extra) {
        std::vector<Chunk> chunks = SplitChunks(file);
        // Inserts straight after IHDR, so with nested calls the outer chunk comes earlier in the
        // file than the inner one.
        chunks.insert(chunks.begin() + 1, std::move(extra));
        return JoinChunks(chunks);
    };
    // A key wider than the bit depth is compared in its low bits only.
    EXPECT_TRUE(DecodesAsLibpng(withChunk(gray8, {"tRNS", {0x01, 0x5A}})));
    const Bytes gray1 = MakePng(Header(8, 1, 1, PNG_COLOR_TYPE_GRAY), {0, 0b10110010});
    // At one bit only the lowest bit of the key 0x0003 counts, which makes the pixels with value 1
    // transparent.
    EXPECT_TRUE(DecodesAsLibpng(withChunk(gray1, {"tRNS", {0x00, 0x03}})));
    const Bytes rgb8 = MakePng(Header(2, 1, 8, PNG_COLOR_TYPE_RGB), {0, 1, 2, 3, 4, 5, 6});
    EXPECT_TRUE(DecodesAsLibpng(withChunk(rgb8, {"tRNS", {0x01, 0x01, 0x00, 0x02, 0x00, 0x03}})));
    // A tRNS of the wrong length, or in an image with an alpha channel, is ignored.
    EXPECT_TRUE(DecodesAsLibpng(withChunk(gray8, {"tRNS", {0x5A}})));
    EXPECT_TRUE(DecodesAsLibpng(withChunk(Rgba8File(), {"tRNS", {0, 1, 0, 2, 0, 3}})));
    // Only the first tRNS that fits counts, and only before the image data.
    EXPECT_TRUE(DecodesAsLibpng(withChunk(withChunk(gray8, {"tRNS", {0x00, 0x5B}}), {"tRNS", {0x00, 0x5A}})));
    // The outer chunk, which has the wrong length, is read first. It must not use up the single
    // place for a tRNS, so the 0x005B behind it still applies.
    EXPECT_TRUE(DecodesAsLibpng(withChunk(withChunk(gray8, {"tRNS", {0x00, 0x5B}}), {"tRNS", {0x5A}})));
    std::vector<Chunk> late = SplitChunks(gray8);
    late.insert(late.end() - 1, Chunk{"tRNS", {0x00, 0x5A}});
    EXPECT_TRUE(DecodesAsLibpng(JoinChunks(late)));
    // A suggested palette in a true-colour image changes nothing.
    EXPECT_TRUE(DecodesAsLibpng(withChunk(rgb8, {"PLTE", {1, 2, 3, 4, 5, 6}})));
    // Indices past the palette's end are opaque black; alpha past tRNS's end is opaque.
    const Bytes palette = MakePng(Header(4, 1, 8, PNG_COLOR_TYPE_PALETTE), {0, 0, 1, 2, 200});
    std::vector<Chunk> chunks = SplitChunks(palette);
    // The PLTE has to stand before the tRNS. Three colours and one alpha value make index 0 come
    // out as 0x800A141E and index 1 as opaque 0xFF28323C, while index 200 lies beyond the palette.
    chunks.insert(chunks.begin() + 1, {{"PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90}}, {"tRNS", {128}}});
    EXPECT_TRUE(DecodesAsLibpng(JoinChunks(chunks)));
    // A palette longer than the bit depth can index.
    const Bytes palette1 = MakePng(Header(8, 1, 1, PNG_COLOR_TYPE_PALETTE), {0, 0b01100101});
    chunks = SplitChunks(palette1);
    chunks.insert(chunks.begin() + 1, {{"PLTE", {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {"tRNS", {7, 9}}});
    EXPECT_TRUE(DecodesAsLibpng(JoinChunks(chunks)));
}

// ---------------------------------------------------------------------------
// Broken files

TEST(PngDecoderRejects, EmptyInput) {
    EXPECT_TRUE(Rejected({}));
    ArgbImage out = Junk();
    // The other form of empty input, a real address with size 0, where Rejected passes null.
    const std::uint8_t byte = 0;
    EXPECT_FALSE(DecodePng(&byte, 0, out));
    EXPECT_EQ(out.width, 0u);
    EXPECT_TRUE(out.pixels.empty());
}

TEST(PngDecoderRejects, FilesThatAreNotPng) {
    const std::string text = "GIF89a, or any text at all, is not a PNG file";
    EXPECT_TRUE(Rejected(Bytes(text.begin(), text.end())));
    Bytes file = Rgba8File();
    // One wrong signature byte in a file that is otherwise good.
    file[1] = 'Q';
    EXPECT_TRUE(Rejected(file));
    EXPECT_TRUE(Rejected(kSignature));
}

TEST(PngDecoderRejects, EveryTruncation) {
    for (const Bytes& file : {SampleFile(), Rgba8File(33, 17)}) {
        // The whole file must decode first, so each refusal below is due to the cut alone. The
        // loop stops one byte short of the full size.
        ASSERT_TRUE(DecodesAsLibpng(file));
        for (std::size_t size = 0; size < file.size(); ++size)
            EXPECT_TRUE(Rejected(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size))))
                << "cut to " << size << " of " << file.size() << " bytes";
    }
}

TEST(PngDecoderRejects, ABadCrcInAnyChunk) {
    std::vector<Chunk> chunks = SplitChunks(SampleFile());
    // Included so that the CRC is also tested in a chunk whose contents the decoder skips.
    chunks.insert(chunks.begin() + 1, Chunk{"teSt", {1, 2, 3}});
    const Bytes good = JoinChunks(chunks);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        Bytes file = good;
        // Flips the last byte of a single CRC, starting from the good file each time so that
        // errors do not add up.
        file[CrcOffset(chunks, i) + 3] ^= 0x01;
        EXPECT_TRUE(Rejected(file)) << "CRC of chunk " << i << " (" << chunks[i].type << ")";
    }
    // A flipped bit in a chunk's data, its CRC left as it was.
    const std::size_t idat = CrcOffset(chunks, chunks.size() - 2) - 1;
    Bytes file = good;
    file[idat] ^= 0x10;
    EXPECT_TRUE(Rejected(file));
}

// The file's chunks with the image data replaced by `stream`.
Bytes WithStream(const Bytes& file, const Bytes& stream) {
    std::vector<Chunk> chunks;
    // The new stream takes the place of the first IDAT and the rest of that run is dropped, since
    // the last chunk kept is then an IDAT. IHDR comes first, so back() is never called on an empty
    // list.
    for (Chunk& chunk : SplitChunks(file)) {
        if (chunk.type != "IDAT") chunks.push_back(std::move(chunk));
        else if (chunks.back().type != "IDAT") chunks.push_back({"IDAT", stream});
    }
    return JoinChunks(chunks);
}

TEST(PngDecoderRejects, ABrokenZlibStream) {
    const Bytes ihdr = Header(4, 3, 8, PNG_COLOR_TYPE_RGB);
    // Three rows of 1 + 4 x 3 = 13 bytes. The loop below clears the filter bytes at 0, 13 and 26,
    // which would otherwise hold 0x42 and be invalid.
    Bytes raw(3 * (1 + 12), 0x42);
    for (std::size_t row = 0; row < 3; ++row) raw[row * 13] = 0;  // filter None
    const Bytes good = MakePng(ihdr, raw);
    ASSERT_TRUE(DecodesAsLibpng(good));
    const Bytes stream = Deflate(raw);

    EXPECT_TRUE(Rejected(WithStream(good, {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x11, 0x22})));
    Bytes wrongMethod = stream;
    wrongMethod[0] = 0x79;  // not deflate
    EXPECT_TRUE(Rejected(WithStream(good, wrongMethod)));
    Bytes presetDictionary = {0x78, 0xBB, 0, 0, 0, 1};  // FDICT set, header check valid
    // Drops the stream's own two header bytes. The new header is followed by a four-byte
    // dictionary id and then the unchanged deflate data.
    presetDictionary.insert(presetDictionary.end(), stream.begin() + 2, stream.end());
    EXPECT_TRUE(Rejected(WithStream(good, presetDictionary)));
    Bytes badChecksum = stream;
    // The data still inflates completely, and only the closing Adler-32 disagrees.
    badChecksum.back() ^= 0xFF;
    EXPECT_TRUE(Rejected(WithStream(good, badChecksum)));
    // A zlib stream ends in a four-byte checksum, so cuts of 1 and 4 leave the compressed data
    // whole, while 6 reaches into it.
    for (std::size_t cut : {1, 4, 6})
        EXPECT_TRUE(Rejected(WithStream(good, Bytes(stream.begin(), stream.end() - static_cast<std::ptrdiff_t>(cut)))))
            << "stream short by " << cut;
    Bytes corrupt = stream;
    // The first byte after the zlib header starts a deflate block, and its low three bits hold the
    // final flag and the two-bit type.
    corrupt[2] = 0xFF;  // reserved block type
    EXPECT_TRUE(Rejected(WithStream(good, corrupt)));
    EXPECT_TRUE(Rejected(WithStream(good, {})));
}

TEST(PngDecoderRejects, AStreamOfTheWrongLength) {
    const Bytes ihdr = Header(4, 3, 8, PNG_COLOR_TYPE_RGB);
    const Bytes raw(3 * (1 + 12), 0);
    // The image needs 39 bytes, and these give 38, 40, 52 and 26: one byte and one whole row off,
    // each way. All are valid streams, so only the length can be wrong.
    for (const Bytes& wrong : {Bytes(raw.begin(), raw.end() - 1), Bytes(raw.size() + 1, 0), Bytes(raw.size() + 13, 0),
                               Bytes(raw.begin(), raw.end() - 13)})
        EXPECT_TRUE(Rejected(MakePng(ihdr, wrong))) << wrong.size() << " bytes for " << raw.size();
    // Interlaced, the same image takes 42 bytes: 36 of pixels and a filter byte for each of the
    // six rows in its non-empty passes.
    EXPECT_TRUE(Rejected(MakePng(Header(4, 3, 8, PNG_COLOR_TYPE_RGB, 1), raw)))
        << "the non-interlaced length for an interlaced image";
}

TEST(PngDecoderRejects, AnUnknownFilterType) {
    // The first row is valid, so the refusal has to come from the 5 that starts the second.
    EXPECT_TRUE(Rejected(MakePng(Header(2, 2, 8, PNG_COLOR_TYPE_GRAY), {0, 1, 2, 5, 3, 4})));
}

// A file whose image data is whole and right for its header (every scanline
// of zeros, filter 0), so that nothing but the size can refuse it.
Bytes WholeImage(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colorType) {
    const std::size_t channels = colorType == PNG_COLOR_TYPE_RGBA ? 4 : colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
    const std::size_t rowBytes = (std::size_t{width} * channels * bitDepth + 7) / 8;
    return MakePng(Header(width, height, bitDepth, colorType), Bytes(std::size_t{height} * (1 + rowBytes), 0));
}

TEST(PngDecoderRejects, ZeroAndHugeDimensions) {
    EXPECT_TRUE(Rejected(MakePng(Header(0, 1, 8, PNG_COLOR_TYPE_RGBA), {0})));
    EXPECT_TRUE(Rejected(MakePng(Header(1, 0, 8, PNG_COLOR_TYPE_RGBA), {})));
    EXPECT_TRUE(Rejected(MakePng(Header(0, 0, 8, PNG_COLOR_TYPE_RGBA), {})));
    // Just past the limits, each with image data that would decode: only the
    // limit refuses them. One past a side's limit, however few pixels...
    struct Case {
        std::uint32_t width, height;
    };
    const Case pastTheLimit[] = {
        {platform::kMaxImageSide + 1, 1},
        {1, platform::kMaxImageSide + 1},
        {16384, 16},
        // ...and within each side's limit, but more pixels than allowed.
        {4096, 4096},
        {4096, 2049},
        {2049, 4096},
    };
    for (const Case& c : pastTheLimit) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_TRUE(Rejected(WholeImage(c.width, c.height, 1, PNG_COLOR_TYPE_GRAY)));
    }
    ASSERT_TRUE(DecodesAsLibpng(WholeImage(4096, 2048, 1, PNG_COLOR_TYPE_GRAY))) << "the largest allowed";
    // Far past them, where a size's products would overflow: refused before
    // anything is allocated.
    const Bytes row = {0, 0, 0, 0, 0};
    EXPECT_TRUE(Rejected(MakePng(Header(100000, 100000, 8, PNG_COLOR_TYPE_RGBA), row)));
    EXPECT_TRUE(Rejected(MakePng(Header(0x80000000u, 1, 8, PNG_COLOR_TYPE_RGBA), row)));
    EXPECT_TRUE(Rejected(MakePng(Header(0xFFFFFFFFu, 0xFFFFFFFFu, 8, PNG_COLOR_TYPE_RGBA), row)));
    // Allowed, but far more pixels than the image data could ever inflate to.
    EXPECT_TRUE(Rejected(MakePng(Header(4096, 2048, 8, PNG_COLOR_TYPE_RGBA), row)));
}

TEST(PngDecoderRejects, ABadHeader) {
    struct Case {
        const char* what;
        Bytes ihdr;
    };
    // Only the header's data is shortened. JoinChunks then writes the matching length 12 and a
    // correct CRC, so the chunk itself is intact.
    const auto shortened = [](Bytes ihdr) {
        ihdr.pop_back();
        return ihdr;
    };
    const Case cases[] = {
        {"gray at 3 bits", Header(1, 1, 3, PNG_COLOR_TYPE_GRAY)},
        {"gray at 0 bits", Header(1, 1, 0, PNG_COLOR_TYPE_GRAY)},
        {"RGB at 4 bits", Header(1, 1, 4, PNG_COLOR_TYPE_RGB)},
        {"palette at 16 bits", Header(1, 1, 16, PNG_COLOR_TYPE_PALETTE)},
        {"gray+alpha at 1 bit", Header(1, 1, 1, PNG_COLOR_TYPE_GRAY_ALPHA)},
        {"RGBA at 2 bits", Header(1, 1, 2, PNG_COLOR_TYPE_RGBA)},
        {"colour type 1", Header(1, 1, 8, 1)},
        {"colour type 5", Header(1, 1, 8, 5)},
        {"colour type 7", Header(1, 1, 8, 7)},
        {"interlace method 2", Header(1, 1, 8, PNG_COLOR_TYPE_GRAY, 2)},
        {"12 bytes long", shortened(Header(1, 1, 8, PNG_COLOR_TYPE_GRAY))},
    };
    for (const Case& c : cases) EXPECT_TRUE(Rejected(MakePng(c.ihdr, {0, 0, 0, 0, 0, 0, 0, 0}))) << c.what;
    Bytes compression = Header(1, 1, 8, PNG_COLOR_TYPE_GRAY);
    // Offset 10 is the compression method, and 11 below is the filter method. PNG defines only 0
    // for both.
    compression[10] = 1;
    EXPECT_TRUE(Rejected(MakePng(compression, {0, 0})));
    Bytes filter = Header(1, 1, 8, PNG_COLOR_TYPE_GRAY);
    filter[11] = 1;
    EXPECT_TRUE(Rejected(MakePng(filter, {0, 0})));
    // The same header with neither byte changed, over the same scanline, must decode. This ties
    // the two refusals above to those bytes.
    ASSERT_TRUE(DecodesAsLibpng(MakePng(Header(1, 1, 8, PNG_COLOR_TYPE_GRAY), {0, 0})));
}

TEST(PngDecoderRejects, ChunksOutOfOrderOrMissing) {
    const std::vector<Chunk> good = SplitChunks(SampleFile());  // IHDR PLTE tRNS IDAT... IEND
    // The edits below work by index, so the layout is checked first. If it changed, they would
    // break something other than what their messages say.
    ASSERT_EQ(good[1].type, "PLTE");
    ASSERT_EQ(good[3].type, "IDAT");
    ASSERT_EQ(good[4].type, "IDAT") << "the sample needs several IDAT chunks";
    // Each edit gets a fresh copy, and joining computes new CRCs, so the order or content of the
    // chunks is the only thing wrong.
    const auto edited = [&](auto edit) {
        std::vector<Chunk> chunks = good;
        edit(chunks);
        return JoinChunks(chunks);
    };
    using Chunks = std::vector<Chunk>;
    EXPECT_TRUE(Rejected(edited([](Chunks& c) { c.pop_back(); }))) << "no IEND";
    EXPECT_TRUE(Rejected(edited([](Chunks& c) { c.back().data = {0}; }))) << "IEND with data";
    EXPECT_TRUE(Rejected(edited([](Chunks& c) { c.insert(c.begin(), Chunk{"teSt", {}}); }))) << "IHDR not first";
    EXPECT_TRUE(Rejected(edited([](Chunks& c) { c.erase(c.begin()); }))) << "no IHDR";
    // Inserting an element of the vector into itself is allowed: the standard library keeps the
    // value right even when the storage moves.
    EXPECT_TRUE(Rejected(edited([](Chunks& c) { c.insert(c.begin() + 1, c[0]); }))) << "two IHDR";
    EXPECT_TRUE(Rejected(edited([](Chunks& c) {
        c.erase(std::remove_if(c.begin(), c.end(), [](const Chunk& k) { return k.type == "IDAT"; }), c.end());
    }))) << "no IDAT";
    // Index 4 lies between the first and the second IDAT, so a chunk that is harmless elsewhere
    // interrupts the image data.
    EXPECT_TRUE(Rejected(edited([](Chunks& c) { c.insert(c.begin() + 4, Chunk{"teSt", {}}); })))
        << "IDAT chunks apart";
    EXPECT_TRUE(Rejected(edited([](Chunks& c) { c.erase(c.begin() + 1); }))) << "palette image without PLTE";
    EXPECT_TRUE(Rejected(edited([](Chunks& c) { c.insert(c.begin() + 2, c[1]); }))) << "two PLTE";
    EXPECT_TRUE(Rejected(edited([](Chunks& c) {
        // The copy goes in before IEND first, while index 1 is still the palette, and then the one
        // at the front is removed.
        c.insert(c.end() - 1, c[1]);
        c.erase(c.begin() + 1);
    }))) << "PLTE after IDAT";
    EXPECT_TRUE(Rejected(edited([](Chunks& c) { c[1].data.pop_back(); }))) << "PLTE not in threes";
    EXPECT_TRUE(Rejected(edited([](Chunks& c) { c[1].data.clear(); }))) << "empty PLTE";
    // An upper-case first letter marks a chunk as critical: a reader that does not know it must
    // give up.
    EXPECT_TRUE(Rejected(edited([](Chunks& c) { c.insert(c.begin() + 1, Chunk{"CrIt", {}}); })))
        << "unknown critical chunk";
    // The lower-case first letter would make it skippable, so the digit in the type is the only
    // ground for refusal.
    EXPECT_TRUE(Rejected(edited([](Chunks& c) { c.insert(c.begin() + 1, Chunk{"te5t", {}}); })))
        << "chunk type not letters";
}

TEST(PngDecoderRejects, AChunkLongerThanAllowed) {
    Bytes file = Rgba8File();
    // The signature, then an IHDR of 12 + 13 bytes, puts the next chunk's length field at offset
    // 33. The check below confirms that it belongs to an IDAT.
    const std::size_t idatLength = kSignature.size() + 12 + 13;
    ASSERT_EQ(std::string(file.begin() + idatLength + 4, file.begin() + idatLength + 8), "IDAT");
    // Sets the top byte of the big-endian length. PNG allows lengths only up to 2^31 - 1.
    file[idatLength] = 0x80;  // 2^31 and more
    EXPECT_TRUE(Rejected(file));
    file[idatLength] = 0xFF;
    EXPECT_TRUE(Rejected(file));
}

// ---------------------------------------------------------------------------
// Files on disk, and the libpng writer

class PngFiles : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return folder_.Path(name); }

    // GoogleTest makes a new fixture for each test, so every test starts with its own folder.
    testsupport::TempFolder folder_;
};

Bytes GradientRgba(std::uint32_t width, std::uint32_t height) {
    Bytes rgba;
    // Each channel follows its own rule, so swapped channels or axes show up. At the 11 x 5 used
    // below no value wraps, and alpha runs from 255 down to 209.
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 20), static_cast<std::uint8_t>(y * 30),
                                     static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(255 - x - y * 9)});
    return rgba;
}

TEST_F(PngFiles, WrittenRgbaReadsBackUnchanged) {
    const Bytes rgba = GradientRgba(11, 5);
    const std::string path = PathOf("gradient.png");
    ASSERT_TRUE(sim::WritePngRgba(path, 11, 5, rgba));
    ArgbImage out = Junk();
    ASSERT_TRUE(platform::DecodePngFile(path, out));
    ASSERT_EQ(out.width, 11u);
    ASSERT_EQ(out.height, 5u);
    // The expected word is built from the source bytes by hand, so neither libpng's reading nor
    // the test's own packing function is involved.
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        const std::uint32_t expected = (std::uint32_t{rgba[4 * i + 3]} << 24) | (std::uint32_t{rgba[4 * i]} << 16) |
                                       (std::uint32_t{rgba[4 * i + 1]} << 8) | rgba[4 * i + 2];
        ASSERT_EQ(out.pixels[i], expected) << "pixel " << i;
    }

    // Writing to a file and encoding to memory must give the same bytes.
    Bytes inMemory;
    ASSERT_TRUE(sim::EncodePngRgba(11, 5, rgba, inMemory));
    const std::string written = folder_.Read("gradient.png");
    EXPECT_EQ(Bytes(written.begin(), written.end()), inMemory);
}

TEST_F(PngFiles, WriterRefusesPixelsThatDoNotFitTheSize) {
    const std::string path = PathOf("bad.png");
    // 63 bytes where 4 x 4 pixels need 64.
    EXPECT_FALSE(sim::WritePngRgba(path, 4, 4, Bytes(4 * 4 * 4 - 1)));
    EXPECT_FALSE(sim::WritePngRgba(path, 0, 4, {}));
    EXPECT_FALSE(sim::WritePngRgba(path, 4, 0, {}));
    // A refused write must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(path));
    // Filled beforehand, to show that a failed encode clears its output.
    Bytes png = {1, 2, 3};
    EXPECT_FALSE(sim::EncodePngRgba(2, 2, Bytes(3), png));
    EXPECT_TRUE(png.empty());
    // The size and pixels are valid here, so the missing folder is the reason for the failure.
    EXPECT_FALSE(sim::WritePngRgba(PathOf("no/such/folder/a.png"), 1, 1, Bytes(4)));
}

TEST_F(PngFiles, ReadingWhatIsNoPngFileGivesAnEmptyImage) {
    ArgbImage out = Junk();
    EXPECT_FALSE(platform::DecodePngFile(PathOf("missing.png"), out));
    EXPECT_EQ(out.width, 0u);
    EXPECT_TRUE(out.pixels.empty());

    // Filled with junk again, because the failed call before has just emptied it.
    out = Junk();
    EXPECT_FALSE(platform::DecodePngFile(PathOf(""), out)) << "a folder";
    EXPECT_TRUE(out.pixels.empty());

    const Bytes good = Rgba8File();
    // Lacks only the last byte of IEND's CRC, after all the image data has gone by.
    const std::string path = folder_.Write("short.png", std::string(good.begin(), good.end() - 1));
    out = Junk();
    EXPECT_FALSE(platform::DecodePngFile(path, out));
    EXPECT_EQ(out.height, 0u);
    EXPECT_TRUE(out.pixels.empty());
}

// The bytes this process has read so far, as the kernel counts them.
std::uint64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    for (std::string field; io >> field;) {
        std::uint64_t value = 0;
        io >> value;
        if (field == "rchar:") return value;
    }
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// A large file is refused by its first bytes when they are no PNG signature
// or announce an image beyond the limits: the rest is never read.
TEST_F(PngFiles, ALargeFileIsRefusedByItsSignatureOrHeaderBeforeItIsRead) {
    constexpr std::uintmax_t kLarge = 64u << 20;
    const Bytes huge = MakePng(Header(100000, 100000, 8, PNG_COLOR_TYPE_RGBA), {0});
    const Bytes starts[] = {
        Bytes{'G', 'I', 'F', '8', '9', 'a'},
        Bytes(huge.begin(), huge.begin() + kSignature.size() + 12 + 13),
    };
    for (const Bytes& start : starts) {
        const std::string path = folder_.Write("large.png", std::string(start.begin(), start.end()));
        std::filesystem::resize_file(path, kLarge);  // the rest reads as zeros
        const std::uint64_t before = BytesReadSoFar();
        ArgbImage out = Junk();
        EXPECT_FALSE(platform::DecodePngFile(path, out));
        EXPECT_TRUE(out.pixels.empty());
        EXPECT_LT(BytesReadSoFar() - before, 1u << 20) << "the file was read";
    }
}

// An image beyond the size limit loads as one that failed to load, 0 x 0
// with the failure's status, as a missing file does.
TEST_F(PngFiles, ImagesBeyondTheSizeLimitLoadAsFailedImages) {
    struct Case {
        std::uint32_t width, height;
        bool loads;
    };
    // The first case is exactly at the side limit and must load, so the failures next to it show
    // where the limit lies. The last has 9000000 pixels against the 8388608 of 4096 x 2048.
    const Case cases[] = {
        {platform::kMaxImageSide, 1, true},
        {platform::kMaxImageSide + 1, 1, false},
        {1, platform::kMaxImageSide + 1, false},
        {3000, 3000, false},  // each side allowed, too many pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const std::string path = PathOf("sized.png");
        // The writer must accept sizes the decoder refuses, otherwise the test could not make its
        // files. Each case overwrites the same path.
        ASSERT_TRUE(sim::WritePngRgba(path, c.width, c.height, Bytes(std::size_t{c.width} * c.height * 4, 0x80)));
        // The result is used without a null check: a failed load is expected to give an object
        // that reports its failure.
        const std::unique_ptr<platform::Bitmap> image = platform::Bitmap::FromFile(path);
        EXPECT_EQ(image->Width(), c.loads ? c.width : 0u);
        EXPECT_EQ(image->Height(), c.loads ? c.height : 0u);
        EXPECT_EQ(image->LastStatus() == platform::imagestatus::kOk, c.loads);
    }
}

}  // namespace
