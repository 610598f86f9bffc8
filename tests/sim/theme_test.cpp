// The dialogs' theme on the simulated desktop: each takes the palette of the
// user's settings when it is made (high contrast before dark, dark when apps
// use the dark theme), and a theme change repaints the open ones in the new
// palette while other setting changes leave them as they are.
#include <gtest/gtest.h>

#include "app/AboutForm.h"
#include "platform/TestDriver.h"
#include "platform/Theme.h"
#include "settings/MainForm.h"
#include "tests/sim/SimFixture.h"

namespace user = platform::user;

namespace {

using platform::ThemeKind;

// The perceived brightness of a 0x00RRGGBB colour, 0 to 255.
int Brightness(std::uint32_t rgb) {
    return static_cast<int>((299 * ((rgb >> 16) & 0xFF) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF)) / 1000);
}

TEST(Palette, DarkIsLightTextOnADarkFaceAndLightTheReverse) {
    const platform::Palette dark = platform::PaletteFor(ThemeKind::Dark);
    EXPECT_EQ(dark.kind, ThemeKind::Dark);
    for (const std::uint32_t ground : {dark.face, dark.field}) EXPECT_LT(Brightness(ground), 64);
    for (const std::uint32_t ink : {dark.text, dark.fieldText, dark.link}) EXPECT_GT(Brightness(ink), 150);
    const platform::Palette light = platform::PaletteFor(ThemeKind::Light);
    EXPECT_GT(Brightness(light.face), 200);
    EXPECT_LT(Brightness(light.text), 64);
}

class ThemeTest : public testsupport::SimFixture {
protected:
    settings::TMainF& Main() { return *app::MainF; }

    // The palette each of the three dialogs paints with, the Options dialog
    // read while it is up.
    std::vector<ThemeKind> Themes() {
        std::vector<ThemeKind> kinds{Main().Colours().kind, app::AboutF->Colours().kind};
        Main().RestoreFromTray();
        RunModal([&] { user::Click(Main().Button_Options); },
                 [&] {
                     kinds.push_back(Main().OptionsF->Colours().kind);
                     user::Click(Main().OptionsF->Button_Cancel);
                 });
        return kinds;
    }
};

TEST_F(ThemeTest, EachDialogTakesTheThemeOfTheUsersSettings) {
    const struct {
        bool appsUseLightTheme, highContrast;
        ThemeKind expected;
    } cases[] = {
        {true, false, ThemeKind::Light},
        {false, false, ThemeKind::Dark},
        {false, true, ThemeKind::HighContrast},  // high contrast keeps the system's colours
        {true, true, ThemeKind::HighContrast},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "light " << c.appsUseLightTheme << ", high contrast " << c.highContrast);
        desktop().appsUseLightTheme = c.appsUseLightTheme;
        desktop().highContrast = c.highContrast;
        StartProgram();
        EXPECT_EQ(Themes(), std::vector<ThemeKind>(3, c.expected));
        EXPECT_EQ(Main().Colours(), platform::PaletteFor(c.expected));
        StopProgram();
    }
}

TEST_F(ThemeTest, AThemeChangeRepaintsTheOpenDialogsAndNoOtherSettingDoes) {
    StartProgram();
    desktop().appsUseLightTheme = false;
    // Another area's change (the environment) is no theme change.
    static constexpr char kEnvironment[] = "Environment";
    for (const auto& [handle, w] : desktop().windows())
        if (w.form) desktop().Post(handle, platform::kSettingChangeMessage, 0, reinterpret_cast<std::intptr_t>(kEnvironment));
    desktop().DrainQueue();
    EXPECT_EQ(Main().Colours().kind, ThemeKind::Light);

    desktop().ChangeTheme();
    desktop().DrainQueue();
    EXPECT_EQ(Themes(), std::vector<ThemeKind>(3, ThemeKind::Dark));
    // The effect windows and the hidden controller paint nothing of theirs.
    EXPECT_EQ(app::MessageF->Colours(), platform::Palette{});

    desktop().appsUseLightTheme = true;
    desktop().ChangeTheme();
    desktop().DrainQueue();
    EXPECT_EQ(Themes(), std::vector<ThemeKind>(3, ThemeKind::Light));
}

}  // namespace
