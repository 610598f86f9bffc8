// Forms on the real window manager: each style's window, the caption, the
// lookup by title that a second start relies on, and posted messages reaching
// the form's message table from another thread.
#include <gtest/gtest.h>

#include <thread>

#include "platform/Application.h"
#include "platform/Form.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

using platform::FormStyle;
using platform::Size;

// The tests create real windows through RecordingForm and check them mostly with direct Win32
// calls on the handle, so that the form's own answers are not the only evidence. A probe message,
// numbered in the range Windows leaves to applications, shows which form a window's messages
// reach. One sent from the same thread has been handled when SendMessageA returns; a posted one
// waits until the test pumps messages.
constexpr std::uint32_t kProbeMessage = 0x8040;

class RecordingForm : public platform::Form {
public:
    explicit RecordingForm(const platform::FormSpec& description) : platform::Form(description) {}
    // Takes over an existing window; the DetachedWindow has to be moved in.
    RecordingForm(const platform::FormSpec& description, platform::DetachedWindow window)
        : platform::Form(description, std::move(window)) {}
    HWND hwnd() const { return reinterpret_cast<HWND>(Handle()); }
    std::vector<platform::Message> received;

protected:
    // The probe is recorded and goes no further, while everything else must reach DefaultHandler
    // to keep the form's normal behaviour. Messages that arrive while the base constructor runs do
    // not come here, since the override is not yet in force.
    void WndProc(platform::Message& m) override {
        if (m.msg == kProbeMessage) {
            received.push_back(m);
            return;
        }
        DefaultHandler(m);
    }
};

LONG Style(const RecordingForm& form) { return GetWindowLongA(form.hwnd(), GWL_STYLE); }

TEST(Form, DialogHasAFixedFrameAroundItsClientSizeCentredAndHidden) {
    const Size client{352, 180};
    RecordingForm dialog({FormStyle::Dialog, "About", client});

    EXPECT_FALSE(dialog.Visible());
    const LONG style = Style(dialog);
    // WS_CAPTION consists of two bits, so the test compares with the whole mask; a non-zero result
    // could come from a border alone.
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
    RECT rect{};
    GetClientRect(dialog.hwnd(), &rect);
    EXPECT_EQ((Size{rect.right, rect.bottom}), client);
    GetWindowRect(dialog.hwnd(), &rect);
    const Size screen = platform::ScreenSize();
    // left + right is twice the window's centre, so it equals the screen width when centred. An
    // odd remainder costs one: 359 wide on 1920 gives 780 + 1139 = 1919.
    EXPECT_NEAR(rect.left + rect.right, screen.width, 1);
    EXPECT_NEAR(rect.top + rect.bottom, screen.height, 1);

    dialog.Show();
    EXPECT_TRUE(dialog.Visible());
    dialog.Hide();
    EXPECT_FALSE(dialog.Visible());
}

TEST(Form, ADetachedWindowsMessagesReachOnlyTheFormThatTakesItOver) {
    const platform::FormSpec overlay{FormStyle::Overlay, "BaseForm", {}};
    RecordingForm first(overlay);
    first.Show();
    // Fetched before Detach, because the form's handle is 0 afterwards.
    const HWND hwnd = first.hwnd();
    platform::DetachedWindow kept = first.Detach();
    EXPECT_EQ(first.Handle(), 0u);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    SendMessageA(hwnd, kProbeMessage, 1, 0);
    EXPECT_TRUE(first.received.empty());

    RecordingForm second(overlay, std::move(kept));
    // The move emptied kept, so the window has passed to the second form.
    EXPECT_FALSE(kept);
    EXPECT_EQ(second.hwnd(), hwnd);
    SendMessageA(hwnd, kProbeMessage, 2, 0);
    // The count of one together with wParam 2 shows that the message sent in between, with wParam
    // 1, was not delivered late.
    ASSERT_EQ(second.received.size(), 1u);
    EXPECT_EQ(second.received[0].wParam, 2u);
    EXPECT_TRUE(first.received.empty());
}

TEST(Form, OverlayIsAPopupAboveEverythingParentedToTheDesktop) {
    RecordingForm overlay({FormStyle::Overlay, "BaseForm", {}});
    EXPECT_FALSE(overlay.Visible());
    EXPECT_TRUE(Style(overlay) & WS_POPUP);
    EXPECT_EQ(overlay.ExtendedStyle() & platform::exstyle::kTopmost, platform::exstyle::kTopmost);
    EXPECT_EQ(GetAncestor(overlay.hwnd(), GA_PARENT), GetDesktopWindow());
    // Without an owner the overlay is not hidden when some other window is minimized.
    EXPECT_EQ(GetWindow(overlay.hwnd(), GW_OWNER), nullptr);
}

TEST(Form, HiddenFormIsATopLevelWindowFoundByItsTitle) {
    RecordingForm hidden({FormStyle::Hidden, "Nuxo Cursor test window", {}});
    EXPECT_FALSE(hidden.Visible());
    EXPECT_EQ(hidden.Caption(), "Nuxo Cursor test window");
    EXPECT_EQ(platform::FindTopLevelWindow("Nuxo Cursor test window"), hidden.Handle());

    hidden.SetCaption("Renamed");
    EXPECT_EQ(hidden.Caption(), "Renamed");
    EXPECT_EQ(platform::FindTopLevelWindow("Nuxo Cursor test window"), 0u);
    EXPECT_EQ(platform::FindTopLevelWindow("Renamed"), hidden.Handle());
    EXPECT_TRUE(platform::IsWindowAlive(hidden.Handle()));
}

// A second start asks the settings window of the running instance; a message
// box of the same title (the dialog class) is not it.
TEST(Form, AFormIsFoundByTitleAndClassAndADialogBoxOfThatTitleIsNot) {
    const HWND box = CreateWindowExA(0, "#32770", "Nuxo Cursor lookup", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(box, nullptr);
    // With only the box open the answer must be 0; below, the form has to be found while the box
    // still exists.
    EXPECT_EQ(platform::FindFormWindow("Nuxo Cursor lookup"), 0u);
    {
        RecordingForm form({FormStyle::Hidden, "Nuxo Cursor lookup", {}});
        EXPECT_EQ(platform::FindFormWindow("Nuxo Cursor lookup"), form.Handle());
    }
    DestroyWindow(box);
}

TEST(Form, PostedMessagesFromAnotherThreadReachTheMessageTable) {
    RecordingForm hidden({FormStyle::Hidden, "Target", {}});
    bool posted = false;
    // The join ends the thread before posted is read. Posting only queues the message, so the form
    // receives it in the pump below.
    std::thread([&] { posted = platform::PostMessageTo(hidden.Handle(), kProbeMessage, 0xFFFFFFF6u, -7); }).join();
    ASSERT_TRUE(posted);

    ASSERT_TRUE(nuxotest::PumpUntil([&] { return !hidden.received.empty(); }));
    // The top bit is set here and lParam is negative, so a wrong widening to 64 bits would change
    // the values.
    EXPECT_EQ(hidden.received[0].wParam, 0xFFFFFFF6u);
    EXPECT_EQ(hidden.received[0].lParam, -7);
}

TEST(Form, ADestroyedFormsWindowIsGone) {
    // The number is kept outside the block so that it can still be asked about once the form's
    // destructor has run.
    platform::WindowHandle handle = 0;
    {
        RecordingForm form({FormStyle::Hidden, "Short-lived", {}});
        handle = form.Handle();
        ASSERT_TRUE(platform::IsWindowAlive(handle));
    }
    EXPECT_FALSE(platform::IsWindowAlive(handle));
    EXPECT_FALSE(platform::PostMessageTo(handle, kProbeMessage, 0, 0));
    EXPECT_EQ(platform::FindTopLevelWindow("Short-lived"), 0u);
}

TEST(Application, ModuleFolderHoldsTheRunningProgram) {
    EXPECT_EQ(platform::ModulePath(), nuxotest::ProgramPath());
    EXPECT_EQ(platform::ModuleFolder(), nuxotest::ProgramFolder());
}

}  // namespace
