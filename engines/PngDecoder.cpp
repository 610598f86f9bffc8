// The decoder walks the file once to check every chunk (CRC, order, lengths)
// and to collect the IDAT payloads where they lie, then inflates those
// payloads as one zlib stream straight into a two-row buffer, unfilters each
// scanline and converts it to ARGB in place in the output. Nothing but the
// output and two scanlines is ever allocated, and both are sized from a
// header that has already been checked against the limits.
#include "engines/PngDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <utility>

namespace platform {
namespace {

constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;
// A file is read whole before decoding; nothing within the image limits needs
// more than this.
constexpr std::uint64_t kMaxFileBytes = 1024ull * 1024 * 1024;
// Deflate cannot expand data by more than this factor (a 258-byte match coded
// in two bits), so a header asking for more than the IDAT bytes could ever
// give is refused before its pixels are allocated.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

enum ColorType : std::uint8_t {
    kGray = 0,
    kRgb = 2,
    kPalette = 3,
    kGrayAlpha = 4,
    kRgba = 6,
};

struct Span {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

struct PngInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colorType = 0;
    bool interlaced = false;

    bool hasPalette = false;
    std::uint32_t paletteSize = 0;
    // Indices past the palette show opaque black, as libpng shows them.
    std::array<std::uint32_t, 256> palette{};

    // The transparent colour of gray and RGB images, masked to the bit depth.
    bool hasKey = false;
    std::uint16_t keyGray = 0, keyRed = 0, keyGreen = 0, keyBlue = 0;

    std::vector<Span> idat;
};

std::uint32_t ReadBe32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

std::uint16_t ReadBe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

bool TypeIs(const std::uint8_t* type, const char (&name)[5]) {
    return std::memcmp(type, name, 4) == 0;
}

bool IsLetter(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Bit 5 of the first letter: lower case marks a chunk a decoder may skip.
bool IsCritical(const std::uint8_t* type) {
    return (type[0] & 0x20) == 0;
}

unsigned ChannelCount(std::uint8_t colorType) {
    switch (colorType) {
        case kGray: return 1;
        case kRgb: return 3;
        case kPalette: return 1;
        case kGrayAlpha: return 2;
        case kRgba: return 4;
        default: return 0;
    }
}

bool IsLegalDepth(std::uint8_t colorType, std::uint8_t depth) {
    switch (colorType) {
        case kGray: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case kPalette: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case kRgb:
        case kGrayAlpha:
        case kRgba: return depth == 8 || depth == 16;
        default: return false;
    }
}

std::uint16_t SampleMask(std::uint8_t depth) {
    return static_cast<std::uint16_t>((1u << depth) - 1);
}

bool ParseHeader(const std::uint8_t* body, std::uint32_t length, PngInfo& info) {
    if (length != 13) return false;
    info.width = ReadBe32(body);
    info.height = ReadBe32(body + 4);
    info.bitDepth = body[8];
    info.colorType = body[9];
    const std::uint8_t compression = body[10], filter = body[11], interlace = body[12];
    if (info.width == 0 || info.height == 0) return false;
    if (info.width > kPngMaxDimension || info.height > kPngMaxDimension) return false;
    if (std::uint64_t{info.width} * info.height * 4 > kPngMaxImageBytes) return false;
    if (!IsLegalDepth(info.colorType, info.bitDepth)) return false;
    if (compression != 0 || filter != 0 || interlace > 1) return false;
    info.interlaced = interlace == 1;
    return true;
}

// The signature and the IHDR chunk that must follow it, as a file starts.
constexpr std::size_t kHeadBytes = sizeof kSignature + 12 + 13;

// Whether the first kHeadBytes of a file are a PNG signature and a sound
// header of an image within the limits.
bool HeadIsAcceptable(const std::uint8_t* head) {
    if (std::memcmp(head, kSignature, sizeof kSignature) != 0) return false;
    const std::uint8_t* chunk = head + sizeof kSignature;
    if (ReadBe32(chunk) != 13 || !TypeIs(chunk + 4, "IHDR")) return false;
    if (static_cast<std::uint32_t>(crc32(0L, chunk + 4, 4 + 13)) != ReadBe32(chunk + 8 + 13)) return false;
    PngInfo info;
    return ParseHeader(chunk + 8, 13, info);
}

// A palette of the wrong size is fatal only where the image needs it; extra
// entries past what the bit depth can index are dropped, as libpng drops them.
bool ParsePalette(const std::uint8_t* body, std::uint32_t length, PngInfo& info) {
    const bool needed = info.colorType == kPalette;
    if (length == 0 || length % 3 != 0 || length > 3 * 256) return !needed;
    if (!needed) return true;  // a suggested palette of a true-colour image
    const std::uint32_t count =
        std::min<std::uint32_t>(length / 3, std::uint32_t{1} << info.bitDepth);
    info.palette.fill(Argb(0xFF, 0, 0, 0));
    for (std::uint32_t i = 0; i < count; ++i)
        info.palette[i] = Argb(0xFF, body[3 * i], body[3 * i + 1], body[3 * i + 2]);
    info.paletteSize = count;
    info.hasPalette = true;
    return true;
}

// tRNS is ancillary: one that does not fit the image is ignored, never fatal.
// The key is masked to the bit depth because libpng compares it that way.
// True when the chunk was taken.
bool ParseTransparency(const std::uint8_t* body, std::uint32_t length, PngInfo& info) {
    const std::uint16_t mask = SampleMask(info.bitDepth);
    switch (info.colorType) {
        case kGray:
            if (length != 2) return false;
            info.keyGray = ReadBe16(body) & mask;
            info.hasKey = true;
            return true;
        case kRgb:
            if (length != 6) return false;
            info.keyRed = ReadBe16(body) & mask;
            info.keyGreen = ReadBe16(body + 2) & mask;
            info.keyBlue = ReadBe16(body + 4) & mask;
            info.hasKey = true;
            return true;
        case kPalette:
            if (!info.hasPalette || length == 0 || length > info.paletteSize) return false;
            for (std::uint32_t i = 0; i < length; ++i)
                info.palette[i] = (info.palette[i] & 0x00FFFFFF) | (std::uint32_t{body[i]} << 24);
            return true;
        default:
            return false;  // the image has an alpha channel of its own
    }
}

// Checks the signature and every chunk up to IEND; fills `info` with the
// header, palette, transparency and the IDAT payloads.
bool ParseChunks(const std::uint8_t* data, std::size_t size, PngInfo& info) {
    if (data == nullptr || size < sizeof kSignature) return false;
    if (std::memcmp(data, kSignature, sizeof kSignature) != 0) return false;

    bool sawHeader = false, tookTransparency = false, sawIdat = false, idatEnded = false;
    std::size_t pos = sizeof kSignature;
    for (;;) {
        if (size - pos < 12) return false;  // no room for another chunk: no IEND
        const std::uint32_t length = ReadBe32(data + pos);
        if (length > kMaxChunkLength || size - pos - 12 < length) return false;
        const std::uint8_t* type = data + pos + 4;
        const std::uint8_t* body = type + 4;
        if (!std::all_of(type, type + 4, IsLetter)) return false;
        const auto crc = static_cast<std::uint32_t>(crc32(0L, type, 4 + length));
        if (crc != ReadBe32(body + length)) return false;
        pos += 12 + std::size_t{length};

        if (!sawHeader) {
            if (!TypeIs(type, "IHDR") || !ParseHeader(body, length, info)) return false;
            sawHeader = true;
            continue;
        }
        if (TypeIs(type, "IDAT")) {
            if (idatEnded) return false;  // IDAT chunks must follow one another
            if (info.colorType == kPalette && !info.hasPalette) return false;
            sawIdat = true;
            if (length > 0) info.idat.push_back(Span{body, length});
            continue;
        }
        if (sawIdat) idatEnded = true;

        if (TypeIs(type, "IEND")) return sawIdat && length == 0;
        if (TypeIs(type, "IHDR")) return false;
        if (TypeIs(type, "PLTE")) {
            if (info.hasPalette || sawIdat) return false;
            if (!ParsePalette(body, length, info)) return false;
            continue;
        }
        if (TypeIs(type, "tRNS")) {
            // Only the first tRNS that fits counts, as in libpng.
            if (!tookTransparency && !sawIdat) tookTransparency = ParseTransparency(body, length, info);
            continue;
        }
        if (IsCritical(type)) return false;
        // Any other ancillary chunk: skipped.
    }
}

// One reduced image: the whole image, or one Adam7 pass.
struct Pass {
    std::uint32_t x0, y0, dx, dy;
};

constexpr Pass kWholeImage = {0, 0, 1, 1};
constexpr std::array<Pass, 7> kAdam7 = {{
    {0, 0, 8, 8},
    {4, 0, 8, 8},
    {0, 4, 4, 8},
    {2, 0, 4, 4},
    {0, 2, 2, 4},
    {1, 0, 2, 2},
    {0, 1, 1, 2},
}};

std::uint32_t PassExtent(std::uint32_t size, std::uint32_t start, std::uint32_t step) {
    return size > start ? (size - start + step - 1) / step : 0;
}

std::uint64_t RowBytes(const PngInfo& info, std::uint32_t pixels) {
    const std::uint64_t bits =
        std::uint64_t{pixels} * ChannelCount(info.colorType) * info.bitDepth;
    return (bits + 7) / 8;
}

template <typename Visit>
void ForEachPass(const PngInfo& info, Visit visit) {
    if (!info.interlaced) {
        visit(kWholeImage, info.width, info.height);
        return;
    }
    for (const Pass& pass : kAdam7) {
        const std::uint32_t w = PassExtent(info.width, pass.x0, pass.dx);
        const std::uint32_t h = PassExtent(info.height, pass.y0, pass.dy);
        if (w > 0 && h > 0) visit(pass, w, h);
    }
}

// The IDAT payloads as one zlib stream, read in exact amounts.
class IdatStream {
public:
    explicit IdatStream(const std::vector<Span>& spans) : spans_(spans) {
        ok_ = inflateInit(&zs_) == Z_OK;
    }
    ~IdatStream() {
        if (ok_) inflateEnd(&zs_);
    }
    IdatStream(const IdatStream&) = delete;
    IdatStream& operator=(const IdatStream&) = delete;

    // Fills exactly `size` bytes; false when the stream is corrupt or ends
    // before they are all there.
    bool Read(std::uint8_t* out, std::size_t size) {
        if (!ok_ || ended_) return false;
        zs_.next_out = out;
        zs_.avail_out = static_cast<uInt>(size);
        while (zs_.avail_out > 0) {
            if (!Step()) return false;
            if (ended_) return zs_.avail_out == 0;
        }
        return true;
    }

    // True when the stream ends here, its checksum good, with no data left.
    bool Finish() {
        std::uint8_t extra = 0;
        while (ok_ && !ended_) {
            zs_.next_out = &extra;
            zs_.avail_out = 1;
            if (!Step() || zs_.avail_out == 0) return false;
        }
        return ok_ && ended_;
    }

private:
    // One call of inflate, fed the next payload when the current one is used
    // up. False on a corrupt stream or when no progress can be made.
    bool Step() {
        while (zs_.avail_in == 0 && next_ < spans_.size()) {
            zs_.next_in = const_cast<Bytef*>(spans_[next_].data);
            zs_.avail_in = static_cast<uInt>(spans_[next_].size);
            ++next_;
        }
        const int status = inflate(&zs_, Z_NO_FLUSH);
        if (status == Z_STREAM_END) ended_ = true;
        return status == Z_OK || status == Z_STREAM_END;
    }

    const std::vector<Span>& spans_;
    std::size_t next_ = 0;
    z_stream zs_{};
    bool ok_ = false;
    bool ended_ = false;
};

int Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c);          // |p - a| where p = a + b - c
    const int pb = std::abs(a - c);          // |p - b|
    const int pc = std::abs(a + b - 2 * c);  // |p - c|
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes the row filter in place. `prior` is the unfiltered row above (all
// zero for a pass's first row); `bpp` the filter's byte distance. The first
// `bpp` bytes have no left neighbour, so they are done apart from the rest.
bool Unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* prior, std::size_t size,
              std::size_t bpp) {
    const std::size_t lead = std::min(bpp, size);
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (std::size_t i = lead; i < size; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
            return true;
        case 2:
            for (std::size_t i = 0; i < size; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
            return true;
        case 3:
            for (std::size_t i = 0; i < lead; ++i) row[i] = static_cast<std::uint8_t>(row[i] + (prior[i] >> 1));
            for (std::size_t i = lead; i < size; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - bpp] + prior[i]) >> 1));
            return true;
        case 4:
            // With no left neighbour the Paeth predictor is the byte above.
            for (std::size_t i = 0; i < lead; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
            for (std::size_t i = lead; i < size; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + Paeth(row[i - bpp], prior[i], prior[i - bpp]));
            return true;
        default:
            return false;
    }
}

// Sample `index` of a row packed at 1, 2 or 4 bits, first sample in the high bits.
unsigned PackedSample(const std::uint8_t* row, std::uint32_t index, unsigned depth) {
    const std::uint32_t bit = index * depth;
    const unsigned shift = 8 - depth - bit % 8;
    return (row[bit / 8] >> shift) & ((1u << depth) - 1);
}

// Converts one unfiltered row of `count` pixels to ARGB, into every `step`-th
// pixel from `out`.
void ConvertRow(const PngInfo& info, const std::uint8_t* row, std::uint32_t count, std::uint32_t* out,
                std::uint32_t step) {
    const unsigned depth = info.bitDepth;
    const bool wide = depth == 16;
    // 16-bit samples keep their high byte, as libpng's png_set_strip_16 does.
    const auto byteAt = [&](std::uint32_t sample) { return row[wide ? 2 * sample : sample]; };
    const auto valueAt = [&](std::uint32_t sample) -> unsigned {
        return wide ? ReadBe16(row + 2 * sample) : row[sample];
    };
    for (std::uint32_t x = 0; x < count; ++x, out += step) {
        switch (info.colorType) {
            case kGray: {
                unsigned value, gray;
                if (depth < 8) {
                    value = PackedSample(row, x, depth);
                    gray = value * (255 / ((1u << depth) - 1));
                } else {
                    value = valueAt(x);
                    gray = byteAt(x);
                }
                const unsigned alpha = info.hasKey && value == info.keyGray ? 0 : 0xFF;
                *out = Argb(alpha, gray, gray, gray);
                break;
            }
            case kRgb: {
                const std::uint32_t s = 3 * x;
                const bool isKey = info.hasKey && valueAt(s) == info.keyRed &&
                                   valueAt(s + 1) == info.keyGreen && valueAt(s + 2) == info.keyBlue;
                *out = Argb(isKey ? 0 : 0xFF, byteAt(s), byteAt(s + 1), byteAt(s + 2));
                break;
            }
            case kPalette:
                *out = info.palette[depth < 8 ? PackedSample(row, x, depth) : row[x]];
                break;
            case kGrayAlpha: {
                const unsigned gray = byteAt(2 * x);
                *out = Argb(byteAt(2 * x + 1), gray, gray, gray);
                break;
            }
            case kRgba: {
                const std::uint32_t s = 4 * x;
                *out = Argb(byteAt(s + 3), byteAt(s), byteAt(s + 1), byteAt(s + 2));
                break;
            }
        }
    }
}

bool DecodePixels(const PngInfo& info, ArgbImage& image) {
    // Every scanline's size is known from the header, so the whole stream's
    // size is too; one that the IDAT bytes could never inflate to is refused
    // here, before the pixels are allocated.
    std::uint64_t streamBytes = 0, widestRow = 0;
    ForEachPass(info, [&](const Pass&, std::uint32_t w, std::uint32_t h) {
        const std::uint64_t rowBytes = RowBytes(info, w);
        streamBytes += h * (1 + rowBytes);
        widestRow = std::max(widestRow, rowBytes);
    });
    std::uint64_t idatBytes = 0;
    for (const Span& span : info.idat) idatBytes += span.size;
    if (streamBytes > idatBytes * kMaxDeflateRatio) return false;

    image.width = info.width;
    image.height = info.height;
    image.pixels.assign(std::size_t{info.width} * info.height, 0);
    // Two scanlines, each led by its filter byte: the one being read and the
    // one above it.
    std::vector<std::uint8_t> rows(2 * (1 + widestRow));
    std::uint8_t* current = rows.data();
    std::uint8_t* prior = rows.data() + 1 + widestRow;

    const std::size_t bpp = std::max<std::size_t>(1, ChannelCount(info.colorType) * info.bitDepth / 8);
    IdatStream stream(info.idat);
    bool ok = true;
    ForEachPass(info, [&](const Pass& pass, std::uint32_t w, std::uint32_t h) {
        if (!ok) return;
        const auto rowBytes = static_cast<std::size_t>(RowBytes(info, w));
        std::fill(prior, prior + 1 + rowBytes, std::uint8_t{0});
        for (std::uint32_t y = 0; y < h && ok; ++y) {
            ok = stream.Read(current, 1 + rowBytes) &&
                 Unfilter(current[0], current + 1, prior + 1, rowBytes, bpp);
            if (!ok) break;
            std::uint32_t* out =
                image.pixels.data() + std::size_t{pass.y0 + y * pass.dy} * info.width + pass.x0;
            ConvertRow(info, current + 1, w, out, pass.dx);
            std::swap(current, prior);
        }
    });
    return ok && stream.Finish();
}

}  // namespace

bool DecodePng(const std::uint8_t* data, std::size_t size, ArgbImage& out) {
    out = ArgbImage{};
    try {
        PngInfo info;
        if (!ParseChunks(data, size, info)) return false;
        ArgbImage image;
        if (!DecodePixels(info, image)) return false;
        out = std::move(image);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool DecodePngFile(const std::string& hostPath, ArgbImage& out) {
    out = ArgbImage{};
    std::ifstream file(hostPath, std::ios::binary);
    if (!file) return false;
    // The signature and the header first: a file that is no PNG, or whose
    // image is beyond the limits, is refused without reading the rest.
    std::array<std::uint8_t, kHeadBytes> head{};
    if (!file.read(reinterpret_cast<char*>(head.data()), head.size()) || !HeadIsAcceptable(head.data())) return false;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxFileBytes) return false;
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::copy(head.begin(), head.end(), bytes.begin());
    file.seekg(static_cast<std::streamoff>(head.size()), std::ios::beg);
    if (!file.read(reinterpret_cast<char*>(bytes.data() + head.size()), size - static_cast<std::streamoff>(head.size())))
        return false;
    return DecodePng(bytes.data(), bytes.size(), out);
}

}  // namespace platform
