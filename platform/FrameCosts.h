// What the effect drawing has asked of the system so far, process-wide: the
// layered-window updates that handed a surface over (pixels, or a new
// constant alpha), those that did not (a move alone), how many of all those
// moved a window, and how many times a window was shown or hidden. Both
// backends count alike; the benchmarks read the counts to judge a change by
// the calls it saves, and the Windows program writes them to a file once a
// second when NUXO_FRAME_COSTS names one (see scripts/cpu-figure.sh).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/Types.h"

namespace platform {

struct FrameCosts {
    std::uint64_t surfaceUpdates = 0;
    std::uint64_t positionUpdates = 0;
    std::uint64_t moves = 0;
    std::uint64_t shows = 0;
    std::uint64_t hides = 0;
};

// The process's counts (UI thread only, except for a reader that tolerates
// a torn figure).
FrameCosts& CountedFrameCosts();

// One window's share of the counting: it remembers where its window was last
// put, so that an update counts as a move only when the place changed.
class WindowUpdateCounter {
public:
    // Counts one layered update, handing a surface over or not, that puts
    // the window at `pos`.
    void Count(Point pos, bool surface);
    // Whether the last counted update put the window at `pos`.
    bool PlacedAt(Point pos) const { return placed_ == pos; }

private:
    std::optional<Point> placed_;
};

// One line "surface N position N moves N shows N hides N".
void WriteFrameCosts(const FrameCosts& costs, char* out, std::size_t size);

}  // namespace platform
