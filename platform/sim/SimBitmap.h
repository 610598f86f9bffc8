// A bitmap's state on the simulated desktop, shared by the images and the
// layered-window canvas that uploads them.
#pragma once
#include <vector>

#include "engines/ArgbImage.h"
#include "platform/Bitmap.h"

namespace platform {

struct Bitmap::Native {
    ArgbImage image;
    bool valid = false;
    std::vector<LockedPixels*> locks;
};

}  // namespace platform
