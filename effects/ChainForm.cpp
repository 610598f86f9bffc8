#include "effects/TailBaseForm.h"

namespace effects {

TChainForm::TChainForm(platform::WindowHandle controllerWnd, std::unique_ptr<platform::Bitmap> image,
                       std::int32_t alpha, std::int32_t kind, bool randomColor, TChainForm* leader)
    : TBaseForm(controllerWnd, std::move(image), alpha, kind, randomColor), Leader(leader) {
    Timer.SetEnabled(leader == nullptr);
    Timer.SetInterval(50);
}

void TChainForm::Advance() {}

void TChainForm::AfterFrame() {
    if (Follower) Follower->NextFrame();
}

}  // namespace effects
