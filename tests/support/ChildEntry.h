// Helper processes of the test program: a test that needs a second process
// starts this same program with `--child=NAME` (and whatever else it wants
// the helper to read), and the test program's main runs the function
// registered under NAME instead of the tests, ending with its result as the
// exit code. A test file registers its helper at namespace scope:
//
//     const testsupport::ChildEntry kProbe{"library-probe", [] { return 41; }};
#pragma once
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace testsupport {

inline constexpr std::string_view kChildOption = "--child=";

class ChildEntry {
public:
    using Function = int (*)();

    ChildEntry(const char* name, Function function) { Entries()[name] = function; }

    // The argument that makes the test program run the helper `name`.
    static std::string Argument(const std::string& name) { return std::string(kChildOption) + name; }

    // Runs the helper that a `--child=NAME` argument names and gives its
    // exit code; nothing when no argument names one. A name nobody
    // registered is reported and ends the process with 2.
    static std::optional<int> RunNamedIn(int argc, char** argv) {
        for (int i = 1; i < argc; ++i) {
            const std::string_view arg = argv[i];
            if (arg.substr(0, kChildOption.size()) != kChildOption) continue;
            const std::string name(arg.substr(kChildOption.size()));
            const auto found = Entries().find(name);
            if (found == Entries().end()) {
                std::fprintf(stderr, "no helper process is named '%s'\n", name.c_str());
                return 2;
            }
            return found->second();
        }
        return std::nullopt;
    }

private:
    static std::map<std::string, Function>& Entries() {
        static std::map<std::string, Function> entries;
        return entries;
    }
};

}  // namespace testsupport
