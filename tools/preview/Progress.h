// The progress line of a long render: "label  42%" rewritten in place on
// stderr while the virtual clock runs, and wiped when done. Shown only when
// stderr is a terminal, so logs and pipes get nothing.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>

namespace preview {

class ProgressLine {
public:
    // `enabled` false makes every call do nothing.
    ProgressLine(std::ostream& out, bool enabled) : out_(out), enabled_(enabled) {}
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Shows `label` and done / total as a percentage; writes only when the
    // text changes.
    void Update(const std::string& label, std::uint64_t done, std::uint64_t total);

    // Wipes the line, so that the next message starts on a clean line.
    void Clear();

private:
    std::ostream& out_;
    bool enabled_;
    std::string shown_;
};

}  // namespace preview
