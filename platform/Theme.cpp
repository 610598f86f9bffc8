#include "platform/Theme.h"

#include <cstring>

namespace platform {

bool IsThemeChange(const Message& m) {
    if (m.msg != kSettingChangeMessage) return false;
    if (m.wParam == kHighContrastSetting) return true;
    const auto* area = reinterpret_cast<const char*>(m.lParam);
    return area && std::strcmp(area, kImmersiveColourSet) == 0;
}

}  // namespace platform
