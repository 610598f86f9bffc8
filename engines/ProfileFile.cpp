// Parsing and editing of profile files as byte strings, and the replacing of
// a file on disk. Between reading the bytes and writing them back everything
// is pure: the text is split into lines that remember where they lie, and an
// edit splices new bytes in at line boundaries, so every line the edit is not
// about keeps its bytes and its line end. The new content goes to a scratch
// file beside the original, which is then renamed over it: a refusal at any
// step leaves the original as it was. Reads keep the parsed text of the
// files they read last and parse a file again only when it changed: by our
// own write, or on disk, as its stamp (or within the stamp's resolution,
// its bytes) shows.
#include "engines/ProfileFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engines/AsciiCase.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace platform::profile {
namespace {

namespace fs = std::filesystem;

// The reader's buffer holds 2048 bytes, the terminator included.
constexpr std::size_t kMaxValueLength = 2047;
// Lines that a write adds end as on Windows, whatever the rest of the file uses.
constexpr std::string_view kNewLine = "\r\n";
constexpr char kCommentMark = ';';
constexpr char kSectionOpen = '[';
constexpr char kSectionClose = ']';
constexpr char kKeyValueSeparator = '=';
constexpr std::string_view kLineBreakOrNul{"\r\n\0", 3};
constexpr int kScratchNameAttempts = 16;
constexpr std::size_t kReadChunkSize = 4096;

// ---- Text -----------------------------------------------------------------

// What the file may carry around names and values.
bool IsFileBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

std::string_view TrimFileBlanks(std::string_view text) {
    while (!text.empty() && IsFileBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsFileBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The profile functions drop only spaces, not tabs, from the names a caller
// passes and from the end of a default.
std::string_view TrimTrailingSpaces(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return TrimTrailingSpaces(text);
}

std::string_view WithoutEnclosingQuotes(std::string_view value) {
    const bool enclosed = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                          value.back() == value.front();
    return enclosed ? value.substr(1, value.size() - 2) : value;
}

std::string CutToBuffer(std::string_view text) {
    return std::string(text.substr(0, kMaxValueLength));
}

// ---- Lines ----------------------------------------------------------------

// [begin, contentEnd) is the line's text, [contentEnd, end) its line end,
// which is empty on a last line that has none.
struct Line {
    std::size_t begin = 0;
    std::size_t contentEnd = 0;
    std::size_t end = 0;

    bool HasLineEnd() const { return end > contentEnd; }
};

// A UTF-8 byte-order mark in front of the first line is no part of it: the
// system reads such a file from after the mark and keeps the mark when it
// writes the file back.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::size_t FirstLineStart(std::string_view text) {
    return text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark ? kUtf8ByteOrderMark.size() : 0;
}

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t begin = FirstLineStart(text);
    while (begin < text.size()) {
        const std::size_t newline = text.find('\n', begin);
        if (newline == std::string_view::npos) {
            lines.push_back({begin, text.size(), text.size()});
            break;
        }
        const bool crlf = newline > begin && text[newline - 1] == '\r';
        lines.push_back({begin, crlf ? newline - 1 : newline, newline + 1});
        begin = newline + 1;
    }
    return lines;
}

enum class LineKind { kSection, kKey, kOther };

// Comments, blank lines and text without '=' are kOther: no read sees them
// and every edit leaves them alone.
struct ParsedLine {
    LineKind kind = LineKind::kOther;
    std::string_view name;
    std::string_view value;
};

ParsedLine ParseLine(std::string_view content) {
    const std::string_view text = TrimFileBlanks(content);
    if (text.empty() || text.front() == kCommentMark) return {};
    if (text.front() == kSectionOpen) {
        // The name ends at the first ']' or, without one, at the line end;
        // whatever follows the ']' is not looked at.
        const std::string_view afterOpen = text.substr(1);
        const std::string_view name = afterOpen.substr(0, afterOpen.find(kSectionClose));
        return {LineKind::kSection, TrimFileBlanks(name), {}};
    }
    const std::size_t separator = text.find(kKeyValueSeparator);
    if (separator == std::string_view::npos) return {};
    return {LineKind::kKey, TrimFileBlanks(text.substr(0, separator)),
            TrimFileBlanks(text.substr(separator + 1))};
}

bool IsBlankLine(std::string_view content) { return TrimFileBlanks(content).empty(); }

// The file's bytes with each line located and parsed; views point into
// `bytes`, which must outlive it.
struct ProfileText {
    explicit ProfileText(std::string_view text) : bytes(text), lines(SplitLines(text)) {
        parsed.reserve(lines.size());
        for (const Line& line : lines) parsed.push_back(ParseLine(Content(line)));
    }

    std::string_view Content(const Line& line) const {
        return bytes.substr(line.begin, line.contentEnd - line.begin);
    }
    std::string_view LineEnd(const Line& line) const {
        return bytes.substr(line.contentEnd, line.end - line.contentEnd);
    }

    std::string_view bytes;
    std::vector<Line> lines;
    std::vector<ParsedLine> parsed;
};

// A section's header line and the lines of its body, up to the next header.
struct SectionSpan {
    std::size_t header = 0;
    std::size_t bodyEnd = 0;
};

// Only the first section of a name counts; later ones of the same name are
// invisible to reads and writes alike.
std::optional<SectionSpan> FindFirstSection(const ProfileText& text, std::string_view section) {
    const auto& parsed = text.parsed;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        if (parsed[i].kind != LineKind::kSection || !SameIgnoringAsciiCase(parsed[i].name, section))
            continue;
        std::size_t bodyEnd = i + 1;
        while (bodyEnd < parsed.size() && parsed[bodyEnd].kind != LineKind::kSection) ++bodyEnd;
        return SectionSpan{i, bodyEnd};
    }
    return std::nullopt;
}

std::optional<std::size_t> FindFirstKey(const ProfileText& text, const SectionSpan& span,
                                        std::string_view key) {
    for (std::size_t i = span.header + 1; i < span.bodyEnd; ++i) {
        const ParsedLine& line = text.parsed[i];
        if (line.kind == LineKind::kKey && SameIgnoringAsciiCase(line.name, key)) return i;
    }
    return std::nullopt;
}

// Where a new key goes: after the section's last key line, so that the blank
// lines and comments in front of the next section stay in front of it; after
// the header when the section has no keys yet.
std::size_t LineBeforeNewKey(const ProfileText& text, const SectionSpan& span) {
    for (std::size_t i = span.bodyEnd; i > span.header + 1; --i) {
        if (text.parsed[i - 1].kind == LineKind::kKey) return i - 1;
    }
    return span.header;
}

// ---- Lookups and edits, bytes in and bytes out ----------------------------

std::string KeyValueText(std::string_view key, std::string_view value) {
    std::string line(key);
    line += kKeyValueSeparator;
    line += value;
    return line;
}

std::string Spliced(std::string_view bytes, std::size_t from, std::size_t to,
                    std::string_view replacement) {
    std::string result(bytes.substr(0, from));
    result += replacement;
    result += bytes.substr(to);
    return result;
}

// The key keeps its spelling in the file and the line keeps its own line end;
// only a last line without one gets a new one.
std::string WithReplacedValue(const ProfileText& text, std::size_t keyLine, std::string_view value) {
    const Line& line = text.lines[keyLine];
    std::string replacement = KeyValueText(text.parsed[keyLine].name, value);
    replacement += line.HasLineEnd() ? text.LineEnd(line) : kNewLine;
    return Spliced(text.bytes, line.begin, line.end, replacement);
}

std::string WithKeyAfterLine(const ProfileText& text, std::size_t lineIndex, std::string_view key,
                             std::string_view value) {
    const Line& line = text.lines[lineIndex];
    std::string insertion(line.HasLineEnd() ? std::string_view{} : kNewLine);
    insertion += KeyValueText(key, value);
    insertion += kNewLine;
    return Spliced(text.bytes, line.end, line.end, insertion);
}

// A new section goes at the end, set off from what is before it by one blank
// line.
std::string WithNewSection(const ProfileText& text, std::string_view section, std::string_view key,
                           std::string_view value) {
    std::string result(text.bytes);
    if (!text.lines.empty()) {
        const Line& last = text.lines.back();
        if (!last.HasLineEnd()) result += kNewLine;
        if (!IsBlankLine(text.Content(last))) result += kNewLine;
    }
    result += kSectionOpen;
    result += section;
    result += kSectionClose;
    result += kNewLine;
    result += KeyValueText(key, value);
    result += kNewLine;
    return result;
}

std::string WithValue(std::string_view bytes, std::string_view section, std::string_view key,
                      std::string_view value) {
    const ProfileText text(bytes);
    const auto span = FindFirstSection(text, section);
    if (!span) return WithNewSection(text, section, key, value);
    if (const auto keyLine = FindFirstKey(text, *span, key)) return WithReplacedValue(text, *keyLine, value);
    return WithKeyAfterLine(text, LineBeforeNewKey(text, *span), key, value);
}

// nullopt when there is no such key, so that nothing needs writing.
std::optional<std::string> WithoutKey(std::string_view bytes, std::string_view section,
                                      std::string_view key) {
    const ProfileText text(bytes);
    const auto span = FindFirstSection(text, section);
    if (!span) return std::nullopt;
    const auto keyLine = FindFirstKey(text, *span, key);
    if (!keyLine) return std::nullopt;
    const Line& line = text.lines[*keyLine];
    return Spliced(bytes, line.begin, line.end, {});
}

// ---- What a write accepts -------------------------------------------------

// A write must not add lines the caller did not ask for, nor write a name
// that no later read or write would find again (the write after it would
// then add a second line instead of replacing the first).
bool HasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(kLineBreakOrNul) != std::string_view::npos;
}

bool ReadsBackAsName(std::string_view name) {
    return !HasLineBreakOrNul(name) && TrimFileBlanks(name) == name;
}

bool IsWritableSection(std::string_view section) {
    return ReadsBackAsName(section) && section.find(kSectionClose) == std::string_view::npos;
}

bool IsWritableKey(std::string_view key) {
    return !key.empty() && ReadsBackAsName(key) && key.front() != kCommentMark &&
           key.front() != kSectionOpen && key.find(kKeyValueSeparator) == std::string_view::npos;
}

// ---- Files ----------------------------------------------------------------

// istream::read, unlike reading the buffer directly, turns a failing read
// (a folder in the file's place, a bad disk) into badbit instead of throwing.
std::optional<std::string> ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    std::array<char, kReadChunkSize> chunk{};
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (!in) break;
    }
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool WriteFileBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

// Opening for appending writes nothing but meets every check the system
// makes on a write (read-only attribute, permissions, sharing), which the
// rename at the end would not: it asks the folder, not the file.
bool AcceptsWrites(const fs::path& path) {
    std::ofstream probe(path, std::ios::binary | std::ios::app);
    return probe.is_open();
}

// A link is followed, so that the write lands in the file it points to and
// the link stays a link.
fs::path FileBehind(const fs::path& path) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    const fs::path target = fs::weakly_canonical(path, error);
    return error ? path : target;
}

// What lies at a profile's path before an edit: nothing yet, a file that was
// read, or something an edit must not replace (a folder, an unreadable file).
enum class Existing { kNothing, kFile, kUnusable };

struct ExistingProfile {
    Existing state = Existing::kNothing;
    std::string bytes;
};

ExistingProfile ReadExisting(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) return {Existing::kNothing, {}};
    if (status.type() != fs::file_type::regular) return {Existing::kUnusable, {}};
    std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) return {Existing::kUnusable, {}};
    return {Existing::kFile, std::move(*bytes)};
}

// ---- Parsed files kept between reads --------------------------------------

std::string FoldedName(std::string_view name) { return AsciiLowered(name); }

// One version of a file, parsed, with the first section of each name found
// by its folded name; the keys of a section are looked up as FindFirstKey
// always did. Immutable once built, so a read may keep it while another
// read replaces it in the cache.
class ParsedProfile {
public:
    explicit ParsedProfile(std::string bytes) : bytes_(std::move(bytes)), text_(bytes_) {
        for (std::size_t i = 0; i < text_.parsed.size(); ++i) {
            if (text_.parsed[i].kind != LineKind::kSection) continue;
            std::size_t bodyEnd = i + 1;
            while (bodyEnd < text_.parsed.size() && text_.parsed[bodyEnd].kind != LineKind::kSection) ++bodyEnd;
            firstSections_.try_emplace(FoldedName(text_.parsed[i].name), SectionSpan{i, bodyEnd});
        }
    }
    ParsedProfile(const ParsedProfile&) = delete;
    ParsedProfile& operator=(const ParsedProfile&) = delete;

    const std::string& Bytes() const { return bytes_; }

    std::optional<std::string_view> FindValue(std::string_view section, std::string_view key) const {
        const auto span = FindSection(section);
        if (!span) return std::nullopt;
        const auto keyLine = FindFirstKey(text_, *span, key);
        if (!keyLine) return std::nullopt;
        return text_.parsed[*keyLine].value;
    }

    std::vector<std::string> KeyNames(std::string_view section) const {
        std::vector<std::string> names;
        const auto span = FindSection(section);
        if (!span) return names;
        for (std::size_t i = span->header + 1; i < span->bodyEnd; ++i) {
            if (text_.parsed[i].kind == LineKind::kKey) names.emplace_back(text_.parsed[i].name);
        }
        return names;
    }

private:
    std::optional<SectionSpan> FindSection(std::string_view section) const {
        const auto it = firstSections_.find(FoldedName(section));
        if (it == firstSections_.end()) return std::nullopt;
        return it->second;
    }

    const std::string bytes_;  // text_ views point into it
    const ProfileText text_;
    std::unordered_map<std::string, SectionSpan> firstSections_;
};

// What tells one version of a file from another without reading it: its
// size and times, and on POSIX its inode and status-change time, which no
// one can set back.
struct FileStamp {
    std::uintmax_t size = 0;
    fs::file_time_type written{};
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

// nullopt for anything but a regular file (after following links).
std::optional<FileStamp> StampOf(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(fs::status(path, error))) return std::nullopt;
    FileStamp stamp;
    stamp.size = fs::file_size(path, error);
    if (error) return std::nullopt;
    stamp.written = fs::last_write_time(path, error);
    if (error) return std::nullopt;
#if !defined(_WIN32)
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.changedSeconds = static_cast<std::int64_t>(info.st_ctim.tv_sec);
    stamp.changedNanoseconds = static_cast<std::int64_t>(info.st_ctim.tv_nsec);
#endif
    return stamp;
}

// File times are coarse (a clock tick on Linux, two seconds on FAT): a file
// rewritten within the same tick as our last look keeps its stamp. So a
// version is trusted by its stamp alone only once it was last looked at
// longer than this after it was written; until then each read compares the
// bytes as well.
constexpr auto kStampResolution = std::chrono::seconds(2);
// Enough for the two profile files of the program and a few more.
constexpr std::size_t kCachedFiles = 8;

// The parsed versions of the files read most recently. A read parses a file
// only when it changed since the last read: our own writes drop the entry,
// and a change by anyone else shows in the file's stamp or, within the
// stamp's resolution, in its bytes.
class ProfileCache {
public:
    // nullptr when there is no readable file at the path.
    std::shared_ptr<const ParsedProfile> Get(const std::string& hostPath) {
        const fs::path path(hostPath);
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto stamp = StampOf(path);
        auto entry = Find(hostPath);
        if (!stamp) {
            // A folder, a device or nothing: read as ever, nothing kept.
            if (entry != entries_.end()) entries_.erase(entry);
            auto bytes = ReadFileBytes(path);
            return bytes ? Parse(std::move(*bytes)) : nullptr;
        }
        const auto lookedAt = fs::file_time_type::clock::now();
        if (entry != entries_.end() && entry->stamp == *stamp && entry->lookedAt - stamp->written > kStampResolution) {
            std::rotate(entries_.begin(), entry, entry + 1);
            return entries_.front().profile;
        }
        auto bytes = ReadFileBytes(path);
        if (!bytes) {
            if (entry != entries_.end()) entries_.erase(entry);
            return nullptr;
        }
        std::shared_ptr<const ParsedProfile> profile =
            entry != entries_.end() && entry->profile->Bytes() == *bytes ? entry->profile : Parse(std::move(*bytes));
        if (entry != entries_.end()) entries_.erase(entry);
        entries_.insert(entries_.begin(), Entry{hostPath, *stamp, lookedAt, profile});
        if (entries_.size() > kCachedFiles) entries_.pop_back();
        return profile;
    }

    void Forget(const std::string& hostPath) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (auto entry = Find(hostPath); entry != entries_.end()) entries_.erase(entry);
    }

    std::uint64_t Parses() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return parses_;
    }

private:
    struct Entry {
        std::string hostPath;
        FileStamp stamp;
        fs::file_time_type lookedAt;
        std::shared_ptr<const ParsedProfile> profile;
    };

    std::vector<Entry>::iterator Find(const std::string& hostPath) {
        return std::find_if(entries_.begin(), entries_.end(),
                            [&](const Entry& e) { return e.hostPath == hostPath; });
    }

    std::shared_ptr<const ParsedProfile> Parse(std::string bytes) {
        ++parses_;
        return std::make_shared<const ParsedProfile>(std::move(bytes));
    }

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;  // most recently read first
    std::uint64_t parses_ = 0;
};

ProfileCache& Cache() {
    static ProfileCache cache;
    return cache;
}

// A file beside the target that is removed again unless it was moved into
// the target's place.
class ScratchFile {
public:
    explicit ScratchFile(fs::path path) : path_(std::move(path)) {}
    ~ScratchFile() {
        if (path_.empty()) return;
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const fs::path& Path() const { return path_; }

    bool MoveOnto(const fs::path& target) {
        std::error_code error;
        fs::rename(path_, target, error);
        if (error) return false;
        path_.clear();
        return true;
    }

private:
    fs::path path_;
};

std::optional<fs::path> UnusedScratchPath(const fs::path& target) {
    std::random_device entropy;
    for (int attempt = 0; attempt < kScratchNameAttempts; ++attempt) {
        std::array<char, 16> hex{};
        const auto written = std::to_chars(hex.data(), hex.data() + hex.size(), entropy(), 16);
        fs::path candidate = target;
        candidate += ".";
        candidate += std::string(hex.data(), written.ptr);
        candidate += ".tmp";
        std::error_code error;
        if (!fs::exists(candidate, error) && !error) return candidate;
    }
    return std::nullopt;
}

bool ReplaceFile(const fs::path& target, std::string_view bytes, Existing before) {
    const bool targetExists = before == Existing::kFile;
    if (targetExists && !AcceptsWrites(target)) return false;
    const auto scratchPath = UnusedScratchPath(target);
    if (!scratchPath) return false;
    ScratchFile scratch(*scratchPath);
    if (!WriteFileBytes(scratch.Path(), bytes)) return false;
    if (targetExists) {
        // The replacement keeps the original's permissions rather than the
        // defaults a new file gets; failing to copy them is not worth a refusal.
        std::error_code ignored;
        fs::permissions(scratch.Path(), fs::status(target, ignored).permissions(), ignored);
    }
    return scratch.MoveOnto(target);
}

// After our own write the next read parses again, whatever the stamps say.
void ForgetParsed(const std::string& hostPath, const fs::path& target) {
    Cache().Forget(hostPath);
    Cache().Forget(target.string());
}

}  // namespace

std::string ReadString(const std::string& hostPath, const std::string& section,
                       const std::string& key, const std::string& defaultValue) {
    if (const auto profile = Cache().Get(hostPath)) {
        if (const auto value = profile->FindValue(TrimSpaces(section), TrimSpaces(key)))
            return CutToBuffer(WithoutEnclosingQuotes(*value));
    }
    return CutToBuffer(TrimTrailingSpaces(defaultValue));
}

std::vector<std::string> KeyNames(const std::string& hostPath, const std::string& section) {
    const auto profile = Cache().Get(hostPath);
    return profile ? profile->KeyNames(TrimSpaces(section)) : std::vector<std::string>{};
}

std::uint64_t ParsesSoFar() { return Cache().Parses(); }

bool WriteString(const std::string& hostPath, const std::string& section, const std::string& key,
                 const std::string& value) {
    const std::string_view sectionName = TrimSpaces(section);
    const std::string_view keyName = TrimSpaces(key);
    if (!IsWritableSection(sectionName) || !IsWritableKey(keyName) || HasLineBreakOrNul(value))
        return false;
    const fs::path target = FileBehind(fs::path(hostPath));
    const ExistingProfile existing = ReadExisting(target);
    if (existing.state == Existing::kUnusable) return false;
    const bool written =
        ReplaceFile(target, WithValue(existing.bytes, sectionName, keyName, value), existing.state);
    ForgetParsed(hostPath, target);
    return written;
}

bool DeleteKey(const std::string& hostPath, const std::string& section, const std::string& key) {
    const fs::path target = FileBehind(fs::path(hostPath));
    const ExistingProfile existing = ReadExisting(target);
    if (existing.state == Existing::kUnusable) return false;
    if (existing.state == Existing::kNothing) return true;
    const auto after = WithoutKey(existing.bytes, TrimSpaces(section), TrimSpaces(key));
    if (!after) return true;
    const bool written = ReplaceFile(target, *after, existing.state);
    ForgetParsed(hostPath, target);
    return written;
}

}  // namespace platform::profile
