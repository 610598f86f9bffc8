#include <gtest/gtest.h>

#include <optional>

#include "platform/Monitors.h"
#include "tests/support/ChildEntry.h"

int main(int argc, char** argv) {
    // As the program does: the tests see the desktop in physical pixels.
    platform::UsePhysicalPixels();
    // Started as a helper process of a test: that, and no test.
    if (const std::optional<int> exitCode = testsupport::ChildEntry::RunNamedIn(argc, argv)) return *exitCode;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
