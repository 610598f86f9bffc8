// Reading the catalogue and the INI value conventions, on both platforms:
// integers and booleans with their defaults, the enumeration of categories,
// the folder list and what the controller reads of a category.
#include <gtest/gtest.h>

#include "storage/Catalogue.h"
#include "storage/IniFile.h"
#include "tests/support/TempFolder.h"

namespace {

using storage::IniFile;

// Checks the path from raw INI text to the categories on offer. Integer parsing comes first, since
// booleans, Count and Interval are read as numbers and fall back to the caller's default when the
// text is none. Enumeration then takes the NameN slots below Count, in slot order, and keeps the
// names whose own section has a true State. Folder lists, a category's behaviour and a refused
// write follow. The fixture tests share a helper that writes a catalogue into a temporary folder.
TEST(IniIntegerTest, ParsesDecimalAndHexOnly) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Hex fills all 32 bits and wraps into the sign, so $FFFFFFFF is -1, while $1FFFFFFFF needs 33
    // bits and is refused. Decimal must fit the signed range: 2147483647 passes, 2147483648 does
    // not. Trailing characters refuse the whole text instead of yielding the leading digits.
    const Case cases[] = {
        {"12", 12},       {"-7", -7},          {"+5", 5},           {"007", 7},
        {"0x1F", 31},     {"0X1f", 31},        {"$10", 16},         {"-$10", -16},
        {"$FFFFFFFF", -1}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt}, {"12a", std::nullopt}, {"", std::nullopt},
        {"true", std::nullopt}, {"0x", std::nullopt}, {"1.5", std::nullopt}, {"-", std::nullopt},
        {"$1FFFFFFFF", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(storage::ParseIniInteger(c.text), c.value) << '"' << c.text << '"';
}

class CatalogueTest : public testing::Test {
protected:
    // Each call writes the same Category.ini, so finish with one catalogue before asking for the
    // next in the same test.
    IniFile Catalogue(const std::string& text) { return IniFile(folder_.Write("Category.ini", text)); }
    // GoogleTest builds a new fixture object for each test, so no files carry over between tests.
    testsupport::TempFolder folder_;
};

TEST_F(CatalogueTest, ReadsValuesWithTheirDefaults) {
    const IniFile ini = Catalogue(
        "[Cat]\r\nA=true\r\nB=2\r\nC=-1\r\nD=0\r\nE= 42 \r\nF=\"quoted\"\r\nG=0x10\r\nH=12a\r\n");
    // Asking with both defaults shows that "true" is not understood: a parsed value would give the
    // same answer twice.
    EXPECT_TRUE(ini.ReadBool("Cat", "A", true));  // not a number: the default
    EXPECT_FALSE(ini.ReadBool("Cat", "A", false));
    // Any number but zero counts as true, here 2 and -1.
    EXPECT_TRUE(ini.ReadBool("Cat", "B", false));
    EXPECT_TRUE(ini.ReadBool("Cat", "C", false));
    EXPECT_FALSE(ini.ReadBool("Cat", "D", true));
    EXPECT_EQ(ini.ReadInteger("Cat", "E", 0), 42);
    EXPECT_EQ(ini.ReadString("Cat", "F", ""), "quoted");
    EXPECT_EQ(ini.ReadInteger("cat", "g", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Cat", "H", 9), 9);
    EXPECT_EQ(ini.ReadInteger("Cat", "Missing", 1000), 1000);
    EXPECT_EQ(IniFile(folder_.Path("none.ini")).ReadInteger("General", "Count", 0), 0);
}

TEST_F(CatalogueTest, EnumeratesOfferedCategoriesInSlotOrder) {
    // Count=5 admits slots 0 to 4. Slot 1 has no name, NoState has no State key, Off has State=0,
    // and Name5 lies at Count and so outside. That leaves Zeta from slot 0 and Alpha from slot 2,
    // in slot order and not by alphabet.
    const IniFile ini = Catalogue(
        "[General]\r\nCount=5\r\nName0=Zeta\r\nName2=Alpha\r\nName3=NoState\r\nName4=Off\r\nName5=Beyond\r\n"
        "[Zeta]\r\nState=1\r\n[Alpha]\r\nState=-1\r\n[NoState]\r\nDirectory=x|\r\n[Off]\r\nState=0\r\n"
        "[Beyond]\r\nState=1\r\n");
    EXPECT_EQ(storage::EnumerateCategories(ini), (std::vector<std::string>{"Zeta", "Alpha"}));
    EXPECT_TRUE(storage::EnumerateCategories(Catalogue("[General]\r\nCount=-2\r\nName0=A\r\n[A]\r\nState=1\r\n"))
                    .empty());
    EXPECT_TRUE(storage::EnumerateCategories(IniFile(folder_.Path("missing.ini"))).empty());
}

// Only the keys that "Name" + n reads can hold a slot's name.
TEST(NamedSlotsTest, SlotsAreTheNameKeysBelowCount) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        std::int32_t count;
        std::vector<std::int32_t> slots;
    };
    // Name0 and name0 spell the same slot, which is listed once. Count is exclusive, so the
    // largest Count, 2147483647, has 2147483646 as its last slot.
    const Case cases[] = {
        {"in ascending order, once", {"Name7", "Count", "name0", "NAME3", "Name0"}, 100, {0, 3, 7}},
        {"below Count only", {"Name0", "Name5", "Name6"}, 6, {0, 5}},
        {"Count 0 or less", {"Name0"}, 0, {}},
        {"negative Count", {"Name0"}, -2, {}},
        {"not as to_string spells n", {"Name03", "Name+3", "Name-1", "Name", "Name 3", "Name3x", "Names3", "Nam3"},
         100, {}},
        {"the largest slot", {"Name2147483646", "Name2147483647", "Name2147483648"}, 2147483647, {2147483646}},
    };
    for (const Case& c : cases) EXPECT_EQ(storage::NamedSlots(c.keys, c.count), c.slots) << c.what;
}

// A huge Count must not walk its slots one by one (two billion reads take
// hours): the result is that of the walk, at once.
TEST_F(CatalogueTest, HugeCountGivesTheSameCategoriesAtOnce) {
    // The file lists slots 2000000000, 5 and 0 in that order, yet the result runs by slot number.
    // Name7 is empty and gives nothing; Name01 is a key that no slot number spells.
    const IniFile ini = Catalogue(
        "[General]\r\nCount=2147483647\r\nName2000000000=Far\r\nname5=Mid\r\nName0=Near\r\nName7=\r\n"
        "Name01=NotASlot\r\n[Near]\r\nState=1\r\n[Mid]\r\nState=1\r\n[Far]\r\nState=1\r\n"
        "[NotASlot]\r\nState=1\r\n");
    EXPECT_EQ(storage::EnumerateCategories(ini), (std::vector<std::string>{"Near", "Mid", "Far"}));
}

// The same catalogue gives the same list as reading every slot up to Count.
TEST_F(CatalogueTest, NamedSlotsGiveWhatTheWalkOverEverySlotGives) {
    // Slots 1, 3, 12, 20 and 39 survive. Name40 lies at Count, Name21 is empty, Off has State=0,
    // Name23 is commented out, and Name24 stands in a second [General], which reads do not see.
    const IniFile ini = Catalogue(
        "\xEF\xBB\xBF[General]\r\nCount=40\r\nName3=C\r\nNAME1=A\r\nName12=D\r\nName39=E\r\nName40=F\r\n"
        " Name20 = B \r\nName21=\r\nName22=Off\r\n;Name23=E\r\n[General]\r\nName24=C\r\n"
        "[A]\r\nState=1\r\n[B]\r\nState=1\r\n[C]\r\nState=1\r\n[D]\r\nState=2\r\n[E]\r\nState=1\r\n"
        "[F]\r\nState=1\r\n[Off]\r\nState=0\r\n");
    std::vector<std::string> walked;
    // The plain walk serves as the reference; with Count=40 it is cheap enough to run.
    for (std::int32_t n = 0; n < ini.ReadInteger("General", "Count", 0); ++n) {
        const std::string name = ini.ReadString("General", "Name" + std::to_string(n), "");
        if (!name.empty() && ini.ReadBool(name, "State", false)) walked.push_back(name);
    }
    // Pinning the walk's own result keeps both methods from agreeing on a wrong list.
    EXPECT_EQ(walked, (std::vector<std::string>{"A", "C", "D", "B", "E"}));
    EXPECT_EQ(storage::EnumerateCategories(ini), walked);
}

TEST(FolderListTest, EveryNameNeedsItsBar) {
    struct Case {
        const char* value;
        std::vector<std::string> folders;
    };
    // A name counts only once its bar is seen, so "Star|Heart" yields Star alone. Text without a
    // bar yields one empty name, not an empty list. An empty name is kept in first place, but
    // later on it ends the list: "Star||Heart|" stops after Star.
    const Case cases[] = {
        {"", {""}},
        {"Star", {""}},
        {"Star|", {"Star"}},
        {"Star|Heart|", {"Star", "Heart"}},
        {"Star|Heart", {"Star"}},
        {"Star||Heart|", {"Star"}},
        {"|Star|", {"", "Star"}},
        {"Missing|Star|", {"Missing", "Star"}},
    };
    for (const Case& c : cases) EXPECT_EQ(storage::ParseFolderList(c.value), c.folders) << '"' << c.value << '"';
}

TEST_F(CatalogueTest, BehaviourOfACategory) {
    const IniFile ini = Catalogue(
        "[Ring]\r\nState=1\r\nCursorType=3\r\nCursorSubType=5\r\n"
        "[Timed]\r\nState=1\r\nTimer=1\r\nInterval=$20\r\n[Off]\r\nState=0\r\nCursorType=2\r\n");
    // The section is found in spite of its case. Ring has no Timer or Interval, so it shows their
    // defaults, false and 1000.
    const auto ring = storage::ReadCategoryBehaviour(ini, "ring");
    EXPECT_TRUE(ring.state);
    EXPECT_FALSE(ring.timer);
    EXPECT_EQ(ring.interval, 1000);
    EXPECT_EQ(ring.cursorType, storage::MotionType::Ring);
    EXPECT_EQ(ring.cursorSubType, 5);
    const auto timed = storage::ReadCategoryBehaviour(ini, "Timed");
    EXPECT_TRUE(timed.timer);
    // Interval=$20 is hex, hence 32.
    EXPECT_EQ(timed.interval, 32);
    EXPECT_FALSE(storage::ReadCategoryBehaviour(ini, "Off").state);
    EXPECT_FALSE(storage::ReadCategoryBehaviour(ini, "").state);
    EXPECT_FALSE(storage::ReadCategoryBehaviour(ini, "Unknown").state);
}

TEST_F(CatalogueTest, ARefusedWriteNamesTheFileAndKeepsIt) {
    // A folder standing where the file should be refuses every write, also
    // for an administrator.
    const std::string path = folder_.Path("Config.ini");
    // Creating the inner folder also creates a directory at the file's own path, and leaves it
    // non-empty.
    std::filesystem::create_directories(std::filesystem::path(path) / "blocked");
    IniFile ini(path);
    try {
        ini.WriteBool("General", "AutoStartup", true);
        FAIL() << "the write was not refused";
    } catch (const storage::IniWriteError& e) {
        // The message must carry the path, so that whoever reads it can tell which file refused
        // the write.
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

}  // namespace
