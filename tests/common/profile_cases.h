// The behaviour of profile (INI) files as data: each case is a file's bytes
// before, one read, write or delete, and what must come of it. The table
// knows nothing about who carries the operation out, so the same cases run
// against our own profile code and against the system's profile functions.
// Every write and delete in the table succeeds; refusals and inputs that the
// two sides treat differently on purpose are tested beside the runners.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace profile_cases {

enum class Operation {
    kRead,    // GetPrivateProfileString with a 2048-byte buffer
    kWrite,   // WritePrivateProfileString(section, key, value)
    kDelete,  // WritePrivateProfileString(section, key, NULL)
};

struct ProfileCase {
    std::string name;                         // a test name: letters and digits only
    std::optional<std::string> fileBefore;    // nullopt: there is no file
    Operation operation = Operation::kRead;
    std::string section;
    std::string key;
    std::string argument;                     // the default of a read, the value of a write
    std::string expectedRead;                 // reads only
    std::optional<std::string> expectedFile;  // writes and deletes; nullopt: still no file
};

inline const std::optional<std::string> kNoFile = std::nullopt;

inline ProfileCase Read(std::string name, std::optional<std::string> file, std::string section,
                        std::string key, std::string defaultValue, std::string expected) {
    return {std::move(name),    std::move(file),         Operation::kRead,
            std::move(section), std::move(key),          std::move(defaultValue),
            std::move(expected), std::nullopt};
}

inline ProfileCase Write(std::string name, std::optional<std::string> file, std::string section,
                         std::string key, std::string value, std::string expectedFile) {
    return {std::move(name), std::move(file), Operation::kWrite, std::move(section),
            std::move(key),  std::move(value), {},               std::move(expectedFile)};
}

inline ProfileCase Delete(std::string name, std::optional<std::string> file, std::string section,
                          std::string key, std::optional<std::string> expectedFile) {
    return {std::move(name), std::move(file), Operation::kDelete, std::move(section),
            std::move(key),  {},              {},                 std::move(expectedFile)};
}

// A file with a bit of everything a write must carry over untouched: text
// before the first section, comments, LF and CRLF line ends, a line that is
// no key, blanks, 8-bit characters and no line end after the last line.
inline const std::string kMixedFile =
    "; made by hand\r\n"
    "stray=before any section\n"
    "[General]\r\n"
    "  Count = 2 \n"
    "not a key\r\n"
    ";Name0=commented\r\n"
    "Name0=Caf\xe9\n"
    "\r\n"
    "[Star]\n"
    "State=1";

inline const std::string kUtf8Bom = "\xEF\xBB\xBF";

inline std::vector<ProfileCase> AllProfileCases() {
    const std::string x2047(2047, 'x');
    const std::string x3000(3000, 'x');
    const std::string twoSections = "[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n";
    return {
        // Reading: where a value is found.
        Read("MissingFileGivesDefault", kNoFile, "A", "k", "dflt", "dflt"),
        Read("MissingSectionGivesDefault", twoSections, "C", "k", "dflt", "dflt"),
        Read("MissingKeyGivesDefault", twoSections, "A", "j", "dflt", "dflt"),
        Read("KeyOfOtherSectionIsNotSeen", "[A]\r\na=1\r\n[B]\r\nb=2\r\n", "A", "b", "dflt", "dflt"),
        Read("ValueFromItsOwnSection", twoSections, "B", "k", "", "2"),
        Read("SectionAndKeyIgnoreCase", "[General]\r\nCount=3\r\n", "gENERAL", "COUNT", "", "3"),
        Read("FirstOfDuplicateKeysWins", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "", "1"),
        Read("FirstOfDuplicateSectionsWins", "[A]\r\nk=1\r\n[a]\r\nk=2\r\n", "A", "k", "", "1"),
        Read("SecondDuplicateSectionIsNotSeen", "[A]\r\nk=1\r\n[A]\r\nj=2\r\n", "A", "j", "dflt", "dflt"),
        Read("KeyBeforeAnySectionIsNotSeen", "k=1\r\n[A]\r\nj=2\r\n", "A", "k", "dflt", "dflt"),
        Read("EmptyValueIsNotTheDefault", "[A]\r\nk=\r\n", "A", "k", "dflt", ""),
        Read("ValueMayHoldEqualsSign", "[A]\r\nk=a=b\r\n", "A", "k", "", "a=b"),
        Read("SemicolonInsideValueIsKept", "[A]\r\nk=a ;b\r\n", "A", "k", "", "a ;b"),
        Read("LastLineWithoutLineEnd", "[A]\r\nk=v", "A", "k", "", "v"),
        Read("LfLineEnds", "[A]\nk=v\n[B]\nk=w\n", "B", "k", "", "w"),
        Read("MixedLineEnds", "[A]\r\nj=1\nk=v\r\n", "A", "k", "", "v"),
        Read("SectionWithoutClosingBracket", "[A\r\nk=v\r\n", "A", "k", "", "v"),
        Read("TextAfterClosingBracketIgnored", "[A] notes\r\nk=v\r\n", "A", "k", "", "v"),
        Read("MixedFileValue", kMixedFile, "general", "name0", "", "Caf\xe9"),
        Read("MixedFileLastLine", kMixedFile, "STAR", "state", "", "1"),

        // Reading: comments and lines that are no keys.
        Read("CommentIsNoKey", "[A]\r\n;k=1\r\nk=2\r\n", "A", "k", "", "2"),
        Read("IndentedCommentIsNoKey", "[A]\r\n \t;k=1\r\n", "A", "k", "dflt", "dflt"),
        Read("CommentCannotBeReadByName", "[A]\r\n;k=1\r\n", "A", ";k", "dflt", "dflt"),
        Read("LineWithoutEqualsIsNoKey", "[A]\r\nk\r\n", "A", "k", "dflt", "dflt"),
        Read("CommentedSectionIsNoSection", ";[A]\r\nk=1\r\n[A]\r\nk=2\r\n", "A", "k", "", "2"),

        // Reading: blanks and quotes.
        Read("BlanksAroundKeyAndValue", "[A]\r\n \t k \t=  \tv w \t \r\n", "A", "k", "", "v w"),
        Read("BlanksAroundSectionHeader", "  [ \tA \t]  \r\nk=v\r\n", "A", "k", "", "v"),
        Read("CallerSpacesAroundNames", "[A]\r\nk=v\r\n", "  A ", " k  ", "", "v"),
        Read("CallerTabIsPartOfName", "[A]\r\nk=v\r\n", "A", "\tk", "dflt", "dflt"),
        Read("DoubleQuotesDropped", "[A]\r\nk=  \"  v w  \"  \r\n", "A", "k", "", "  v w  "),
        Read("SingleQuotesDropped", "[A]\r\nk='v'\r\n", "A", "k", "", "v"),
        Read("OnlyOuterQuotesDropped", "[A]\r\nk=\"'v'\"\r\n", "A", "k", "", "'v'"),
        Read("MismatchedQuotesKept", "[A]\r\nk=\"v'\r\n", "A", "k", "", "\"v'"),
        Read("OpeningQuoteAloneKept", "[A]\r\nk=\"v\r\n", "A", "k", "", "\"v"),
        Read("SingleQuoteCharacterKept", "[A]\r\nk=\"\r\n", "A", "k", "", "\""),
        Read("QuotesInsideValueKept", "[A]\r\nk=a \"b\" c\r\n", "A", "k", "", "a \"b\" c"),
        Read("EmptyQuotesGiveEmptyValue", "[A]\r\nk=\"\"\r\n", "A", "k", "dflt", ""),
        Read("DefaultLosesTrailingSpaces", kNoFile, "A", "k", " dflt  ", " dflt"),
        Read("DefaultKeepsTrailingTab", kNoFile, "A", "k", "dflt\t", "dflt\t"),

        // Reading: the buffer of 2048 bytes.
        Read("ValueOf2047Kept", "[A]\r\nk=" + x2047 + "\r\n", "A", "k", "", x2047),
        Read("ValueOf2048Cut", "[A]\r\nk=" + x2047 + "y\r\n", "A", "k", "", x2047),
        Read("ValueOf3000Cut", "[A]\r\nk=" + x3000 + "\r\n", "A", "k", "", x2047),
        Read("DefaultCut", kNoFile, "A", "k", x3000, x2047),

        // Writing: creating what is missing.
        Write("WriteCreatesFile", kNoFile, "Cat", "Key", "v", "[Cat]\r\nKey=v\r\n"),
        Write("WriteIntoEmptyFile", "", "Cat", "Key", "v", "[Cat]\r\nKey=v\r\n"),
        Write("WriteDropsSpacesAroundNames", kNoFile, "  Cat ", " Key  ", "v", "[Cat]\r\nKey=v\r\n"),
        Write("WriteKeepsValueAsGiven", kNoFile, "A", "k", "  \"v\" ; w ", "[A]\r\nk=  \"v\" ; w \r\n"),
        Write("WriteEmptyValue", "[A]\r\nk=1\r\n", "A", "k", "", "[A]\r\nk=\r\n"),
        Write("NewSectionAfterBlankLine", "[A]\r\na=1\r\n", "B", "k", "v",
              "[A]\r\na=1\r\n\r\n[B]\r\nk=v\r\n"),
        Write("NewSectionAfterUnterminatedLine", "[A]\r\na=1", "B", "k", "v",
              "[A]\r\na=1\r\n\r\n[B]\r\nk=v\r\n"),
        Write("NewSectionAfterExistingBlankLine", "[A]\r\na=1\r\n\r\n", "B", "k", "v",
              "[A]\r\na=1\r\n\r\n[B]\r\nk=v\r\n"),
        Write("NewSectionNotMatchedByComment", ";[B]\r\n", "B", "k", "v", ";[B]\r\n\r\n[B]\r\nk=v\r\n"),
        Write("NewKeyAfterLastKey", "[A]\r\nb=1\r\na=2\r\n", "A", "z", "3", "[A]\r\nb=1\r\na=2\r\nz=3\r\n"),
        Write("NewKeyBeforeBlankLines", twoSections, "A", "j", "3", "[A]\r\nk=1\r\nj=3\r\n\r\n[B]\r\nk=2\r\n"),
        Write("NewKeyBeforeCommentOfNextSection", "[A]\r\nk=1\r\n; about B\r\n[B]\r\n", "A", "j", "3",
              "[A]\r\nk=1\r\nj=3\r\n; about B\r\n[B]\r\n"),
        Write("NewKeyInSectionWithoutKeys", "[A]\r\n[B]\r\nk=2\r\n", "a", "j", "3",
              "[A]\r\nj=3\r\n[B]\r\nk=2\r\n"),
        Write("NewKeyAfterUnterminatedHeader", "[A]", "A", "k", "v", "[A]\r\nk=v\r\n"),
        Write("NewKeyAfterUnterminatedKey", "[A]\r\nj=1", "A", "k", "v", "[A]\r\nj=1\r\nk=v\r\n"),
        Write("NewKeyEndsWithCrLfInLfFile", "[A]\nj=1\n", "A", "k", "v", "[A]\nj=1\nk=v\r\n"),
        Write("NewKeyGoesToFirstDuplicateSection", "[A]\r\nk=1\r\n[A]\r\nj=2\r\n", "A", "j", "3",
              "[A]\r\nk=1\r\nj=3\r\n[A]\r\nj=2\r\n"),
        Write("CommentIsNotReplaced", "[A]\r\n;k=1\r\nj=2\r\n", "A", "k", "3", "[A]\r\n;k=1\r\nj=2\r\nk=3\r\n"),

        // Writing: changing an existing key, and nothing else.
        Write("ReplaceKeepsKeySpelling", "[Cat]\r\nKEY=old\r\n", "cat", "key", "new", "[Cat]\r\nKEY=new\r\n"),
        Write("ReplaceDropsBlanksOfOldLine", "[A]\r\n  k = old \r\n", "A", "k", "new", "[A]\r\nk=new\r\n"),
        Write("ReplaceKeepsLfLineEnd", "[A]\nk=old\nj=2\n", "A", "k", "new", "[A]\nk=new\nj=2\n"),
        Write("ReplaceEndsUnterminatedLine", "[A]\r\nk=old", "A", "k", "new", "[A]\r\nk=new\r\n"),
        Write("ReplaceFirstOfDuplicateKeys", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "9", "[A]\r\nk=9\r\nk=2\r\n"),
        Write("ReplaceLeavesOtherSectionsKey", twoSections, "B", "k", "9",
              "[A]\r\nk=1\r\n\r\n[B]\r\nk=9\r\n"),
        Write("ReplaceInMixedFile", kMixedFile, "GENERAL", "count", "5",
              "; made by hand\r\n"
              "stray=before any section\n"
              "[General]\r\n"
              "Count=5\n"
              "not a key\r\n"
              ";Name0=commented\r\n"
              "Name0=Caf\xe9\n"
              "\r\n"
              "[Star]\n"
              "State=1"),
        Write("NewKeyInMixedFile", kMixedFile, "General", "Name1", "Moon",
              "; made by hand\r\n"
              "stray=before any section\n"
              "[General]\r\n"
              "  Count = 2 \n"
              "not a key\r\n"
              ";Name0=commented\r\n"
              "Name0=Caf\xe9\n"
              "Name1=Moon\r\n"
              "\r\n"
              "[Star]\n"
              "State=1"),
        Write("NewSectionInMixedFile", kMixedFile, "Moon", "State", "0",
              kMixedFile + "\r\n\r\n[Moon]\r\nState=0\r\n"),

        // A UTF-8 byte-order mark in front of the file is passed over by
        // reads and kept by writes.
        Read("Utf8BomFirstSectionFound", kUtf8Bom + "[General]\r\nCount=3\r\n", "General", "Count", "", "3"),
        Read("Utf8BomLaterSectionFound", kUtf8Bom + "[A]\r\nk=1\r\n[B]\r\nk=2\r\n", "B", "k", "", "2"),
        Read("Utf8BomLfFile", kUtf8Bom + "[A]\nk=v\n", "a", "K", "", "v"),
        Write("Utf8BomKeptByReplace", kUtf8Bom + "[A]\r\nk=1\r\nj=2\r\n", "A", "k", "9",
              kUtf8Bom + "[A]\r\nk=9\r\nj=2\r\n"),
        Write("Utf8BomKeptByNewKey", kUtf8Bom + "[A]\r\nk=1\r\n", "A", "j", "2",
              kUtf8Bom + "[A]\r\nk=1\r\nj=2\r\n"),
        Write("Utf8BomKeptByNewSection", kUtf8Bom + "[A]\r\nk=1\r\n\r\n", "B", "k", "2",
              kUtf8Bom + "[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n"),
        Write("Utf8BomAloneGetsFirstSection", kUtf8Bom, "A", "k", "v", kUtf8Bom + "[A]\r\nk=v\r\n"),
        Delete("Utf8BomKeptByDelete", kUtf8Bom + "[A]\r\nk=1\r\nj=2\r\n", "A", "k",
               kUtf8Bom + "[A]\r\nj=2\r\n"),

        // Deleting.
        Delete("DeleteRemovesLine", "[A]\r\na=1\r\nb=2\r\n", "A", "a", "[A]\r\nb=2\r\n"),
        Delete("DeleteIgnoresCase", "[Cat]\r\nKey=1\r\nb=2\r\n", "CAT", "kEY", "[Cat]\r\nb=2\r\n"),
        Delete("DeleteOnlyFirstDuplicate", "[A]\r\nK=1\r\nk=2\r\n", "A", "k", "[A]\r\nk=2\r\n"),
        Delete("DeleteLastLineWithoutLineEnd", "[A]\r\na=1\r\nb=2", "A", "b", "[A]\r\na=1\r\n"),
        Delete("DeleteKeepsSectionHeader", "[A]\r\na=1\r\n[B]\r\n", "A", "a", "[A]\r\n[B]\r\n"),
        Delete("DeleteInMissingFileCreatesNothing", kNoFile, "A", "a", kNoFile),
        Delete("DeleteMissingSectionChangesNothing", twoSections, "C", "k", twoSections),
        Delete("DeleteMissingKeyChangesNothing", twoSections, "A", "j", twoSections),
        Delete("DeleteLeavesComment", "[A]\r\n;a=1\r\n", "A", "a", "[A]\r\n;a=1\r\n"),
        Delete("DeleteLooksOnlyInFirstDuplicateSection", "[A]\r\nx=1\r\n[A]\r\na=2\r\n", "A", "a",
               "[A]\r\nx=1\r\n[A]\r\na=2\r\n"),
        Delete("DeleteInMixedFile", kMixedFile, "general", "NAME0",
               "; made by hand\r\n"
               "stray=before any section\n"
               "[General]\r\n"
               "  Count = 2 \n"
               "not a key\r\n"
               ";Name0=commented\r\n"
               "\r\n"
               "[Star]\n"
               "State=1"),
    };
}

// Where Wine 8.0's profile functions part from the table, by case name, so
// that a run against them can tell a known difference from a new one. Wine
// rewrites the whole file from what it parsed: CRLF everywhere, blank lines
// and the blanks around keys and values gone, comments treated as keys. Its
// reads differ from what Windows is recorded to do in three cases.
inline const std::map<std::string, std::string, std::less<>> kWineDifferences = {
    {"SectionWithoutClosingBracket", "Wine needs the ']' to see a section"},
    {"CommentCannotBeReadByName", "Wine finds a ';' line by its name"},
    {"CallerTabIsPartOfName", "Wine drops tabs from the caller's names"},
    {"WriteDropsSpacesAroundNames", "Wine writes the caller's spaces into the file"},
    {"WriteKeepsValueAsGiven", "Wine drops the value's leading blanks"},
    {"NewSectionAfterBlankLine", "Wine puts no blank line before a new section"},
    {"NewSectionAfterUnterminatedLine", "Wine puts no blank line before a new section"},
    {"NewSectionAfterExistingBlankLine", "Wine removes blank lines"},
    {"NewSectionNotMatchedByComment", "Wine puts no blank line before a new section"},
    {"NewSectionInMixedFile", "Wine rewrites the whole file"},
    {"NewKeyBeforeBlankLines", "Wine removes blank lines"},
    {"NewKeyBeforeCommentOfNextSection", "Wine adds a key after the section's last comment"},
    {"NewKeyEndsWithCrLfInLfFile", "Wine turns every line end into CRLF"},
    {"NewKeyInMixedFile", "Wine rewrites the whole file"},
    {"ReplaceKeepsLfLineEnd", "Wine turns every line end into CRLF"},
    {"ReplaceLeavesOtherSectionsKey", "Wine removes blank lines"},
    {"ReplaceInMixedFile", "Wine rewrites the whole file"},
    {"DeleteLooksOnlyInFirstDuplicateSection", "Wine deletes from a later section of the same name"},
    {"DeleteInMixedFile", "Wine rewrites the whole file"},
};

}  // namespace profile_cases
