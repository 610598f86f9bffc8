// The autostart rule and the autostart entry's text, on both platforms.
#include <gtest/gtest.h>

#include "app/Program.h"
#include "storage/Autostart.h"
#include "tests/support/TempFolder.h"

namespace {

// Pins the stored autostart option and the command line built for the entry. The option reads as
// on unless AutoStartup in [General] parses to zero, so a missing file, key or number leaves it
// on.
TEST(AutostartTest, FollowsTheStoredOption) {
    struct Case {
        const char* config;  // nullptr: no Config.ini
        bool expected;
    };
    const Case cases[] = {
        {nullptr, true},
        {"[General]\r\nAutoStartup=0\r\n", false},
        {"[general]\r\nautostartup = 0 \r\n", false},
        {"[General]\r\nAutoStartup=1\r\n", true},
        {"[General]\r\nAutoStartup=-1\r\n", true},
        {"[General]\r\nAutoStartup=true\r\n", true},  // not a number: the default
        {"[General]\r\nTrayIcon=0\r\n", true},
        {"[Other]\r\nAutoStartup=0\r\n", true},
    };
    for (const Case& c : cases) {
        // A new folder per row keeps one row's file from the next.
        testsupport::TempFolder folder;
        // A null config writes nothing, so the rule is asked about a folder without the file.
        if (c.config) folder.Write("Config.ini", c.config);
        EXPECT_EQ(app::AutoStartupEnabled(folder.Path("")), c.expected) << (c.config ? c.config : "(no file)");
    }
}

// The quotes keep a path with blanks one argument; -start stays outside them.
TEST(AutostartTest, TheEntryQuotesThePathAndAddsTheSwitch) {
    EXPECT_EQ(storage::AutostartCommand("C:\\Tools\\cursor.exe"), "\"C:\\Tools\\cursor.exe\" -start");
    EXPECT_EQ(storage::AutostartCommand("C:\\Program Files\\Nuxo\\NuxoCursor.exe"),
              "\"C:\\Program Files\\Nuxo\\NuxoCursor.exe\" -start");
}

}  // namespace
