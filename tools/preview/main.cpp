// Entry point of nuxo-preview: hands the command line to RunCommandLine.
#include <unistd.h>

#include <iostream>

#include "tools/preview/CommandLine.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return preview::RunCommandLine(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0);
}
