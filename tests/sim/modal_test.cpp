// Modal showings on the simulated desktop keep the contract of
// Form::ShowModal, as the real window manager does (tests/win32/modal_test):
// the dialog's own loop runs until EndModal or the close button ends it and
// ShowModal returns that result, the program's other windows take no input
// meanwhile, and everything is as before once it returns. What the user does
// meanwhile comes as scripted steps, which the innermost loop takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/TestDriver.h"
#include "platform/Timer.h"
#include "platform/sim/SimDesktop.h"

namespace user = platform::user;

namespace {

using platform::FormStyle;
using platform::ModalResult;

constexpr std::uint32_t kNote = 0x8041;

sim::Desktop& desktop() { return sim::Desktop::Get(); }

// A form that notes the messages its own table receives.
class Window : public platform::Form {
public:
    explicit Window(const char* caption) : platform::Form({FormStyle::Dialog, caption, {352, 180}}) {}
    std::vector<std::uint32_t> heard;

protected:
    void WndProc(platform::Message& m) override {
        heard.push_back(m.msg);
        DefaultHandler(m);
    }
};

struct ModalTest : testing::Test {
    ModalTest() { mainWindow.Show(); }
    ~ModalTest() override { desktop().modalSteps.clear(); }

    bool Enabled(const platform::Form& form) { return desktop().Find(form.Handle())->enabled; }
    void Step(std::function<void()> step) { desktop().modalSteps.push_back(std::move(step)); }

    bool reset_ = (desktop().Reset(), true);  // before any window is made
    Window mainWindow{"MainF"};
    Window dialog{"About Nuxo Cursor"};
    platform::Button ok{{&dialog, 138, 144, 75, 25, "OK", platform::option::kDefaultButton}};
    platform::Button behind{{&mainWindow, 8, 8, 75, 25, "Behind"}};
};

TEST_F(ModalTest, EndModalEndsTheLoopWithItsResultAndTheOtherWindowsTakeInputAgain) {
    int behindClicks = 0;
    behind.OnClick = [&] { ++behindClicks; };
    ok.OnClick = [&] { dialog.EndModal(ModalResult::Ok); };
    Step([&] {
        EXPECT_TRUE(dialog.Visible());
        EXPECT_TRUE(Enabled(dialog));
        EXPECT_FALSE(Enabled(mainWindow));
        EXPECT_EQ(desktop().modalStack, std::vector<platform::WindowHandle>{dialog.Handle()});
        user::Click(behind);  // out of the user's reach
        EXPECT_EQ(behindClicks, 0);
        user::Click(ok);
        // The loop ends when it next looks, not inside the click.
        EXPECT_TRUE(dialog.Visible());
    });
    Step([] { ADD_FAILURE() << "the loop went on after EndModal"; });

    EXPECT_EQ(dialog.ShowModal(), ModalResult::Ok);
    EXPECT_FALSE(dialog.Visible());
    EXPECT_TRUE(Enabled(mainWindow));
    EXPECT_TRUE(desktop().modalStack.empty());
    user::Click(behind);
    EXPECT_EQ(behindClicks, 1);
    EXPECT_EQ(desktop().modalSteps.size(), 1u);  // the step after EndModal is left
}

TEST_F(ModalTest, TheCloseButtonCancelsAndKeepsTheDialog) {
    Step([&] { platform::PostMessageTo(dialog.Handle(), platform::msg::kClose, 0, 0); });
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
    EXPECT_TRUE(platform::IsWindowAlive(dialog.Handle()));
    EXPECT_FALSE(dialog.Visible());
    EXPECT_TRUE(dialog.heard.empty());  // the close went to the loop, not the table

    // A second showing runs again, and ends with the new result.
    ok.OnClick = [&] { dialog.EndModal(ModalResult::Ok); };
    Step([&] { user::Click(ok); });
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Ok);
}

TEST_F(ModalTest, TheProgramEndingEndsTheLoopAndTheOuterLoopStillHearsOfIt) {
    Step([] { platform::QuitMessageLoop(); });
    Step([] { ADD_FAILURE() << "the loop went on after the program asked to end"; });
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
    EXPECT_TRUE(platform::QuitRequested());
    EXPECT_FALSE(dialog.Visible());
    EXPECT_TRUE(Enabled(mainWindow));
}

TEST_F(ModalTest, WithNoInputLeftTheUserClosesTheDialog) {
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);  // no step at all
    EXPECT_FALSE(dialog.Visible());
    bool stepped = false;
    Step([&] { stepped = true; });  // a step that leaves the dialog up
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
    EXPECT_TRUE(stepped);
    EXPECT_TRUE(Enabled(mainWindow));
    EXPECT_TRUE(desktop().modalStack.empty());
}

TEST_F(ModalTest, TheLoopDispatchesMessagesBeforeEachStepAndAStepMayRunTheClock) {
    platform::PostMessageTo(mainWindow.Handle(), kNote, 0, 0);
    platform::Timer timer(40, platform::TimerStart::Running);
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    Step([&] {
        // Posted before the showing: dispatched by the dialog's loop, to a
        // window that takes no input but still hears its messages.
        EXPECT_EQ(mainWindow.heard, std::vector<std::uint32_t>{kNote});
        desktop().RunUntil(100);
        EXPECT_EQ(ticks, 2);
        dialog.EndModal(ModalResult::Ok);
    });
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Ok);
    EXPECT_EQ(desktop().Now(), 100u);
}

TEST_F(ModalTest, ADialogShownFromAStepTakesTheStepsAfterItUntilItEnds) {
    Window inner("Options");
    std::vector<std::string> order;
    Step([&] {
        order.push_back("outer shows inner");
        EXPECT_EQ(inner.ShowModal(), ModalResult::Ok);
        EXPECT_FALSE(Enabled(mainWindow));  // still the outer showing's
        EXPECT_TRUE(Enabled(dialog));
        order.push_back("inner ended");
    });
    Step([&] {
        order.push_back("inner step");
        EXPECT_FALSE(Enabled(dialog));
        EXPECT_EQ(desktop().modalStack, (std::vector<platform::WindowHandle>{dialog.Handle(), inner.Handle()}));
        inner.EndModal(ModalResult::Ok);
    });
    Step([&] {
        order.push_back("outer step");
        dialog.EndModal(ModalResult::Cancel);
    });
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
    EXPECT_EQ(order, (std::vector<std::string>{"outer shows inner", "inner step", "inner ended", "outer step"}));
    EXPECT_TRUE(Enabled(mainWindow));
}

TEST_F(ModalTest, EndModalOutsideAModalShowingOnlyHides) {
    dialog.Show();
    dialog.EndModal(ModalResult::Ok);
    EXPECT_FALSE(dialog.Visible());
}

}  // namespace
