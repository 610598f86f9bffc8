// The theme on the simulated desktop: the user's settings are the desktop's
// fields, and the light and high-contrast palettes the classic system
// colours of each.
#include "platform/Theme.h"
#include "platform/sim/SimDesktop.h"

namespace platform {

ThemeKind CurrentTheme() {
    const sim::Desktop& d = sim::Desktop::Get();
    if (d.highContrast) return ThemeKind::HighContrast;
    return d.appsUseLightTheme ? ThemeKind::Light : ThemeKind::Dark;
}

Palette PaletteFor(ThemeKind kind) {
    switch (kind) {
        case ThemeKind::Dark: return kDarkPalette;
        case ThemeKind::HighContrast: return {kind, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFF00};
        case ThemeKind::Light: break;
    }
    return {ThemeKind::Light, 0xF0F0F0, 0x000000, 0xFFFFFF, 0x000000, 0x0000FF};
}

}  // namespace platform
