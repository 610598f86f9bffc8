// The animated GIF of a preview run, written with giflib: full screen size,
// looping forever, one frame per captured screen picture.
//
// The first frame is the whole screen. Each later frame holds only the
// rectangle around the pixels that changed since the frame before; pixels in
// it that did not change are transparent, so they keep what is shown. Every
// frame has its own palette (Palette.h) built from the colours it carries,
// which keeps the effects' colours and soft edges close to the original and
// leaves the unchanged background untouched between frames. A frame with no
// change is one transparent pixel, so the frame count and the timing stay
// those of the captures.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Types.h"

struct GifFileType;

namespace preview {

class GifWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GifAnimation {
public:
    // Creates the file (replacing any file there) and writes the header.
    // Throws GifWriteError when the file cannot be created.
    GifAnimation(const std::string& hostPath, platform::Size screen);
    ~GifAnimation();
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;

    // One frame: RGBA bytes of the whole screen (alpha ignored), shown for
    // `delayCentiseconds`. Throws GifWriteError.
    void AddFrame(const std::vector<std::uint8_t>& rgba, int delayCentiseconds);

    // Writes the trailer and closes the file. Throws GifWriteError.
    void Finish();

private:
    struct Closer {
        void operator()(GifFileType* gif) const;
    };
    struct Rect {
        int left = 0, top = 0, width = 0, height = 0;
    };

    void WriteLoopExtension();
    void WriteControl(int delayCentiseconds, int transparentIndex);
    void WriteImage(const Rect& rect, const std::vector<std::uint32_t>& palette,
                    const std::vector<std::uint8_t>& indices);
    Rect ChangedRect(const std::vector<std::uint32_t>& pixels) const;
    void Check(int giflibResult, const char* what) const;

    std::unique_ptr<GifFileType, Closer> gif_;
    std::string path_;
    platform::Size screen_;
    std::vector<std::uint32_t> previous_;  // 0x00RRGGBB of the last frame; empty before the first
};

}  // namespace preview
