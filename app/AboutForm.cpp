#include "app/AboutForm.h"

namespace app {

TAboutF::TAboutF() : platform::Form({platform::FormStyle::Dialog, "About Nuxo Cursor", {352, 180}}) {}

}  // namespace app
