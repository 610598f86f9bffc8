/*
 * Rewrites a percentage line in place with carriage returns, remembering the text on screen to
 * skip repeats and to know how much to blank.
 */
#include "tools/preview/Progress.h"

#include <algorithm>

namespace preview {

void ProgressLine::Update(const std::string& label, std::uint64_t done, std::uint64_t total) {
    if (!enabled_) return;
    const std::uint64_t percent = total == 0 ? 100 : std::min<std::uint64_t>(100, done * 100 / total);
    std::string text = label + "  " + std::to_string(percent) + "%";
    if (text == shown_) return;
    // Going from "a  100%" to "a  5%" would leave two stale characters, so two spaces cover them.
    const std::size_t wipe = shown_.size() > text.size() ? shown_.size() - text.size() : 0;
    out_ << '\r' << text << std::string(wipe, ' ') << std::flush;
    shown_ = std::move(text);
}

void ProgressLine::Clear() {
    if (!enabled_ || shown_.empty()) return;
    out_ << '\r' << std::string(shown_.size(), ' ') << '\r' << std::flush;
    shown_.clear();
}

}  // namespace preview
