// Unit AboutForm: the About box, a small fixed dialog with the product title,
// the version text and a link to the publisher's web page.
#pragma once
#include "platform/Form.h"

namespace app {

class TAboutF : public platform::Form {
public:
    TAboutF();
};

}  // namespace app
