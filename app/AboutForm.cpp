#include "app/AboutForm.h"

#include "app/Global.h"
#include "app/Messages.h"
#include "app/Publisher.h"
#include "platform/Tray.h"

namespace app {

TAboutF::TAboutF()
    : platform::Form({platform::FormStyle::Dialog, "About Nuxo Cursor", {352, 180}}),
      Label_Version({this, 8, 8, 0, 0, "", platform::option::kTransparent}),
      Label_Notice({this, 8, 24, 0, 0, kPublisherNotice}),
      Label_Web({this, 16, 152, 0, 0, kPublisherName, platform::option::kLink}),
      Button({this, 138, 144, 75, 25, "OK", platform::option::kDefaultButton}) {
    Label_Web.SetHint(kPublisherWebAddress);
    Label_Web.OnClick = [this] { Label_WebClick(); };
    Button.OnClick = [this] { EndModal(platform::ModalResult::Ok); };
}

platform::ModalResult TAboutF::Execute() {
    // The tray menu still works while the box is open. A second modal loop on
    // the same window would end with the first one's record and never give
    // the settings window its input back, so a second request only brings
    // the open box to the front.
    if (Visible()) {
        platform::BringToFront(Handle());
        return platform::ModalResult::None;
    }
    FormShow();
    return ShowModal();
}

void TAboutF::FormShow() { Label_Version.SetCaption(std::string(kApplicationTitle) + g_s_Version); }

void TAboutF::Label_WebClick() { platform::OpenWebAddress(Handle(), kPublisherWebAddress); }

}  // namespace app
