// Modal showings on the real window manager: the dialog's own loop runs until
// EndModal or the close button ends it, the program's other windows take no
// input meanwhile, and everything is as before once it returns.
#include <gtest/gtest.h>

#include <functional>

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/TestDriver.h"
#include "tests/win32/Win32TestSupport.h"

namespace user = platform::user;

namespace {

using platform::FormStyle;
using platform::ModalResult;

// Runs `during` from inside the modal loop: it is posted before the loop
// starts and only a running loop dispatches it.
constexpr std::uint32_t kDuringMessage = 0x8041;

class Dialog : public platform::Form {
public:
    Dialog() : platform::Form({FormStyle::Dialog, "About Nuxo Cursor", {352, 180}}) {}
    HWND hwnd() const { return reinterpret_cast<HWND>(Handle()); }
    std::function<void()> during;

protected:
    void WndProc(platform::Message& m) override {
        if (m.msg == kDuringMessage && during) {
            during();
            return;
        }
        DefaultHandler(m);
    }
};

struct ModalTest : testing::Test {
    ModalTest() { mainWindow.Show(); }
    platform::Form mainWindow{{FormStyle::Dialog, "MainF", {444, 438}}};
    Dialog dialog;
    platform::Button ok{{&dialog, 138, 144, 75, 25, "OK", platform::option::kDefaultButton}};
};

TEST_F(ModalTest, EndModalEndsTheLoopWithItsResultAndTheOtherWindowsTakeInputAgain) {
    platform::Button behind{{&mainWindow, 8, 8, 75, 25, "Behind"}};
    int behindClicks = 0;
    behind.OnClick = [&] { ++behindClicks; };
    bool othersDisabled = false, dialogShown = false;
    ok.OnClick = [&] { dialog.EndModal(ModalResult::Ok); };
    dialog.during = [&] {
        othersDisabled = !IsWindowEnabled(reinterpret_cast<HWND>(mainWindow.Handle()));
        dialogShown = dialog.Visible() && IsWindowEnabled(dialog.hwnd());
        user::Click(behind);  // out of the user's reach
        user::Click(ok);
    };
    PostMessageA(dialog.hwnd(), kDuringMessage, 0, 0);

    EXPECT_EQ(dialog.ShowModal(), ModalResult::Ok);
    EXPECT_TRUE(othersDisabled);
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(behindClicks, 0);
    EXPECT_FALSE(dialog.Visible());
    EXPECT_TRUE(IsWindowEnabled(reinterpret_cast<HWND>(mainWindow.Handle())));
    user::Click(behind);
    EXPECT_EQ(behindClicks, 1);
}

TEST_F(ModalTest, TheCloseButtonCancelsAndKeepsTheDialog) {
    PostMessageA(dialog.hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
    EXPECT_TRUE(IsWindow(dialog.hwnd()));
    EXPECT_FALSE(dialog.Visible());

    // A second showing runs again, and ends with the new result.
    ok.OnClick = [&] { dialog.EndModal(ModalResult::Ok); };
    PostMessageA(dialog.hwnd(), kDuringMessage, 0, 0);
    dialog.during = [&] { user::Click(ok); };
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Ok);
}

TEST_F(ModalTest, TheProgramEndingEndsTheLoopAndTheOuterLoopStillHearsOfIt) {
    PostQuitMessage(7);
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
}

TEST_F(ModalTest, EnterInAControlPressesTheDefaultButton) {
    platform::Edit edit{{&dialog, 8, 8, 100, 21, "typed"}};
    platform::Button other{{&dialog, 8, 40, 75, 25, "Other"}};
    ok.OnClick = [&] { dialog.EndModal(ModalResult::Ok); };
    other.OnClick = [&] { dialog.EndModal(ModalResult::Cancel); };
    int step = 0;
    dialog.during = [&] {
        if (step++ == 0) {
            const HWND editWindow = FindWindowExA(dialog.hwnd(), nullptr, "Edit", nullptr);
            SetFocus(editWindow);
            PostMessageA(editWindow, WM_KEYDOWN, VK_RETURN, 1);
            // Comes after the key: ends a loop the key failed to end.
            PostMessageA(dialog.hwnd(), kDuringMessage, 0, 0);
        } else {
            dialog.EndModal(ModalResult::Cancel);
        }
    };
    PostMessageA(dialog.hwnd(), kDuringMessage, 0, 0);
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Ok);
    EXPECT_EQ(edit.Text(), "typed");
}

TEST_F(ModalTest, EndModalOutsideAModalShowingOnlyHides) {
    dialog.Show();
    dialog.EndModal(ModalResult::Ok);
    EXPECT_FALSE(dialog.Visible());
}

}  // namespace
