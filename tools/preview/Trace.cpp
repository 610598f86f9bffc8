/*
 * Turns each effect callback into one line of JSON text on a stream that the caller owns and must
 * keep alive. A callback starts its line through Begin, then adds its own fields, the closing
 * brace and the newline, so an object is complete only when the callback returns. Text that may
 * hold arbitrary bytes goes through JsonString, which asks Utf8SequenceLength what may pass
 * unchanged.
 */
#include "tools/preview/Trace.h"

#include <cstdio>
#include <locale>

#include "platform/sim/SimDesktop.h"

namespace preview {
namespace {

// Length of the UTF-8 sequence that starts at text[i], or 0 when the bytes
// there are not one well-formed sequence (overlong forms, surrogates and
// code points above U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // tests below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        // ED A0 80 would decode to U+D800, the first surrogate, so the second byte must stop at
        // 0x9F.
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else return 0;
    // Must come before the continuation bytes are read, since a sequence may be cut off by the end
    // of the text.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

void AppendEscapedByte(std::string& out, unsigned char c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
    out += buffer;
}

}  // namespace

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            AppendEscapedByte(out, c);
        } else if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                AppendEscapedByte(out, c);
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out + "\"";
}

// Numbers as plain digits whatever the global locale says.
TraceWriter::TraceWriter(std::ostream& out) : out_(out) { out_.imbue(std::locale::classic()); }

// The event name is written unescaped, so it must need no JSON escaping.
std::ostream& TraceWriter::Begin(const char* event) {
    return out_ << "{\"t\":" << sim::Desktop::Get().Now() << ",\"ev\":\"" << event << '"';
}

void TraceWriter::Created(const effects::CreatedEvent& e) {
    Begin("create") << ",\"id\":" << e.id << ",\"class\":" << JsonString(e.className) << ",\"kind\":" << e.kind
                    << ",\"image\":" << JsonString(e.image) << ",\"alpha\":" << e.alpha;
    if (e.tint) out_ << ",\"tint\":[" << (*e.tint)[0] << ',' << (*e.tint)[1] << ',' << (*e.tint)[2] << ']';
    out_ << "}\n";
}

void TraceWriter::Drawn(std::uint64_t id, platform::Point pos, platform::Size size, std::uint8_t alpha) {
    // Without the cast the stream would print alpha as a character, 65 as "A".
    Begin("draw") << ",\"id\":" << id << ",\"x\":" << pos.x << ",\"y\":" << pos.y << ",\"w\":" << size.width
                  << ",\"h\":" << size.height << ",\"alpha\":" << static_cast<int>(alpha) << "}\n";
}

void TraceWriter::Done(std::uint64_t id, std::int32_t kind) {
    Begin("done") << ",\"id\":" << id << ",\"kind\":" << kind << "}\n";
}

void TraceWriter::Destroyed(std::uint64_t id) { Begin("destroy") << ",\"id\":" << id << "}\n"; }

void TraceWriter::PointerAccepted(platform::Point pos) {
    Begin("pointer") << ",\"x\":" << pos.x << ",\"y\":" << pos.y << "}\n";
}

}  // namespace preview
