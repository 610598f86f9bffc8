#include <gtest/gtest.h>

#include "platform/Monitors.h"

int main(int argc, char** argv) {
    // As the program does: the tests see the desktop in physical pixels.
    platform::UsePhysicalPixels();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
