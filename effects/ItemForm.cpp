#include "effects/TailBaseForm.h"

namespace effects {

TItemFrom::TItemFrom(platform::WindowHandle controllerWnd, std::unique_ptr<platform::Bitmap> image,
                     std::int32_t alpha, std::int32_t kind, bool randomColor)
    : TBaseForm(controllerWnd, std::move(image), alpha, kind, randomColor) {}

void TItemFrom::Advance() {}
void TItemFrom::AfterFrame() { FrameImage.reset(); }
void TItemFrom::Reseed() {}

}  // namespace effects
