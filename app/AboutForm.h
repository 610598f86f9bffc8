// Unit AboutForm: the About box, a small fixed dialog with the product title
// and version, the publisher's notice, and a link to the publisher's web
// page (its address the link's hover hint). Created hidden at start-up, shown
// modally from the tray menu.
#pragma once
#include "platform/Controls.h"
#include "platform/Form.h"

namespace app {

class TAboutF : public platform::Form {
public:
    TAboutF();

    // Shows the box modally; each showing rebuilds the version line. While it
    // is open, a second call brings it to the front and returns None at once.
    platform::ModalResult Execute();

    void FormShow();
    void Label_WebClick();

    platform::Label Label_Version;
    platform::Label Label_Notice;
    platform::Label Label_Web;
    platform::Button Button;
};

}  // namespace app
