// The command line the program accepts, on both platforms.
#include <gtest/gtest.h>

#include "app/Program.h"

namespace {

using app::ArgumentVerdict;

// Checks how a command line is classified: the suite at the end feeds each row to one
// parameterised body, which compares the verdict with the expected one. No arguments is a normal
// start, a single exact "-start" is an automatic one, and the other rows are rejected.
struct ArgumentCase {
    std::vector<std::string> args;
    ArgumentVerdict expected;
};

class ArgumentsTest : public testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentsTest, Classifies) { EXPECT_EQ(app::ClassifyArguments(GetParam().args), GetParam().expected); }

// {} is an empty list, while {""} holds one empty argument and is rejected.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, ArgumentsTest,
    testing::Values(ArgumentCase{{}, ArgumentVerdict::NormalStart},
                    ArgumentCase{{"-start"}, ArgumentVerdict::AutoStart},
                    ArgumentCase{{"-Start"}, ArgumentVerdict::Reject},
                    ArgumentCase{{"-START"}, ArgumentVerdict::Reject},
                    ArgumentCase{{"--start"}, ArgumentVerdict::Reject},
                    ArgumentCase{{"start"}, ArgumentVerdict::Reject},
                    ArgumentCase{{"/start"}, ArgumentVerdict::Reject},
                    ArgumentCase{{"-start "}, ArgumentVerdict::Reject},
                    ArgumentCase{{""}, ArgumentVerdict::Reject},
                    ArgumentCase{{"-start", "x"}, ArgumentVerdict::Reject},
                    ArgumentCase{{"-start", "-start"}, ArgumentVerdict::Reject}));

}  // namespace
