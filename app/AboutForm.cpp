#include "app/AboutForm.h"

#include "app/Global.h"
#include "app/Messages.h"
#include "app/Publisher.h"
#include "platform/Tray.h"

namespace app {

namespace {
constexpr int kModalResultOk = 1;
}

TAboutF::TAboutF()
    : platform::Form({platform::FormStyle::Dialog, "About Nuxo Cursor", {352, 180}}),
      Label_Version({this, 8, 8, 0, 0, ""}),
      Label_Notice({this, 8, 24, 0, 0, kPublisherNotice}),
      Label_Web({this, 16, 152, 0, 0, kPublisherName, platform::option::kLink}),
      Button({this, 138, 144, 75, 25, "OK", platform::option::kDefaultButton}) {
    Label_Web.OnClick = [this] { Label_WebClick(); };
    Button.OnClick = [this] { EndModal(kModalResultOk); };
}

int TAboutF::Execute() {
    FormShow();
    return ShowModal();
}

void TAboutF::FormShow() { Label_Version.SetCaption(std::string(kApplicationTitle) + g_s_Version); }

void TAboutF::Label_WebClick() { platform::OpenWebAddress(Handle(), kPublisherWebAddress); }

}  // namespace app
