#include "platform/FrameCosts.h"

#include <cinttypes>
#include <cstdio>

namespace platform {

FrameCosts& CountedFrameCosts() {
    static FrameCosts costs;
    return costs;
}

void WindowUpdateCounter::Count(Point pos, bool surface) {
    FrameCosts& costs = CountedFrameCosts();
    ++(surface ? costs.surfaceUpdates : costs.positionUpdates);
    if (placed_ != pos) ++costs.moves;
    placed_ = pos;
}

void WriteFrameCosts(const FrameCosts& costs, char* out, std::size_t size) {
    std::snprintf(out, size, "surface %" PRIu64 " position %" PRIu64 " moves %" PRIu64 " shows %" PRIu64
                             " hides %" PRIu64 "\n",
                  costs.surfaceUpdates, costs.positionUpdates, costs.moves, costs.shows, costs.hides);
}

}  // namespace platform
