// Start-up on the simulated desktop: the autostart rule, the single-instance
// rule, the order in which the forms are created and the error box.
#include <gtest/gtest.h>

#include <vector>

#include "app/AboutForm.h"
#include "app/Messages.h"
#include "controller/MessageForm.h"
#include "platform/Application.h"
#include "settings/MainForm.h"
#include "tests/sim/SimFixture.h"

namespace {

// Adds no set-up of its own: the files, foreign windows and arguments have to be in place before a
// test calls MayStart, RunProgram or StartProgram.
class StartupTest : public testsupport::SimFixture {};

TEST_F(StartupTest, AutostartOffEndsBeforeLookingForTheRunningInstance) {
    WriteFile("Config.ini", "[General]\r\nAutoStartup=0\r\n");
    // A window that could be asked is present, so the empty list below shows that the autostart
    // rule ended the start first.
    desktop().AddForeignWindow("Nuxo Cursor");
    EXPECT_FALSE(app::MayStart({"-start"}));
    EXPECT_TRUE(desktop().postedToForeign.empty());
}

TEST_F(StartupTest, SecondStartAsksTheRunningInstanceToShowItsSettings) {
    const platform::WindowHandle first = desktop().AddForeignWindow("Nuxo Cursor");
    EXPECT_FALSE(app::MayStart({}));
    // Has to stop the test on failure, since the next lines read element 0.
    ASSERT_EQ(desktop().postedToForeign.size(), 1u);
    EXPECT_EQ(desktop().postedToForeign[0].window, first);
    EXPECT_EQ(desktop().postedToForeign[0].message.msg, app::WM_SHOW_SETTINGS);
    EXPECT_EQ(desktop().postedToForeign[0].message.wParam, 0u);
    EXPECT_EQ(desktop().postedToForeign[0].message.lParam, 0);
}

// The program's own error boxes carry its title too; only the settings
// window of a running instance (a form) is asked.
TEST_F(StartupTest, AnErrorBoxTitledLikeTheProgramIsNoRunningInstance) {
    // #32770 is the window class of Windows dialogs and message boxes. The title matches, so the
    // class alone tells this box from a form.
    desktop().AddForeignWindow("Nuxo Cursor", "#32770");
    EXPECT_TRUE(app::MayStart({}));
    EXPECT_TRUE(desktop().postedToForeign.empty());

    const platform::WindowHandle first = desktop().AddForeignWindow("Nuxo Cursor");
    EXPECT_FALSE(app::MayStart({}));
    ASSERT_EQ(desktop().postedToForeign.size(), 1u);
    EXPECT_EQ(desktop().postedToForeign[0].window, first);
}

TEST_F(StartupTest, RejectedArgumentsEndWithoutAnyWindow) {
    // Differs from the accepted "-start" in case alone, so arguments are matched with regard to
    // case. The program ends with 0 before it creates a window or loads the hook.
    desktop().arguments = {"-Start"};
    EXPECT_EQ(app::RunProgram(), 0);
    EXPECT_TRUE(desktop().windows().empty());
    EXPECT_EQ(desktop().hook.loads, 0);
}

TEST_F(StartupTest, FormsAreCreatedSettingsFirstAndDestroyedInReverse) {
    WriteFile("Category.ini", "[General]\r\nCount=1\r\nName0=Ring\r\n[Ring]\r\nState=1\r\n");
    StartProgram();
    ASSERT_NE(app::MainF, nullptr);
    ASSERT_NE(app::MessageF, nullptr);
    ASSERT_NE(app::AboutF, nullptr);
    // The controller read what the settings window had stored by then.
    EXPECT_EQ(app::g_s_MovingMethodName, "Ring");
    EXPECT_TRUE(app::g_b_CursorEnabled);
    EXPECT_EQ(app::MainF->Caption(), "Nuxo Cursor");
    EXPECT_FALSE(app::MainF->Visible());
    // The lookup finds the settings window although it is hidden; a second start relies on this.
    EXPECT_EQ(platform::FindTopLevelWindow("Nuxo Cursor"), app::MainF->Handle());
    // Copied while the forms exist, because the list of destroyed windows holds handles and the
    // form pointers cannot be used after the stop.
    const platform::WindowHandle settings = app::MainF->Handle(), controller = app::MessageF->Handle(),
                                 about = app::AboutF->Handle();
    StopProgram();
    EXPECT_FALSE(app::g_b_CursorEnabled);
    EXPECT_EQ(desktop().imageLibraryStops, 1);
    EXPECT_TRUE(desktop().windows().empty());
    std::vector<platform::WindowHandle> formsDestroyed;
    // Keeps the three forms and skips any other window destroyed along the way. What remains must
    // be the creation order backwards: about, controller, settings.
    for (const platform::WindowHandle w : desktop().destroyedWindows)
        if (w == settings || w == controller || w == about) formsDestroyed.push_back(w);
    EXPECT_EQ(formsDestroyed, (std::vector<platform::WindowHandle>{about, controller, settings}));
}

TEST_F(StartupTest, ShowSettingsMessageShowsTheHiddenSettingsWindow) {
    StartProgram();
    platform::PostMessageTo(platform::FindTopLevelWindow("Nuxo Cursor"), app::WM_SHOW_SETTINGS, 0, 0);
    // The message is only posted; the window becomes visible when the queue is worked off.
    desktop().DrainQueue();
    EXPECT_TRUE(app::MainF->Visible());
}

}  // namespace
