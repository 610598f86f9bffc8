// The shell's pieces on the real desktop: the tray icon coming and going and
// watching the main window's minimise and restore, the popup menu driven from
// the keyboard, system-wide hotkeys held by one window at a time, and
// bringing a window to the front.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Form.h"
#include "platform/Tray.h"
#include "tests/win32/Win32TestSupport.h"

#include <shellapi.h>

namespace {

using platform::FormStyle;

// Form hands out its window as an untyped handle; the Win32 calls in these tests need it as an
// HWND.
HWND Hwnd(const platform::Form& form) { return reinterpret_cast<HWND>(form.Handle()); }

// A 16 by 16 picture of one colour, 256 equal pixels. The top byte is alpha, so 0xFF00A000 is
// solid green and 0x80A00000 a half transparent red.
platform::ArgbImage Square(std::uint32_t argb) { return {16, 16, std::vector<std::uint32_t>(16 * 16, argb)}; }

struct TrayTest : testing::Test {
    // gtest builds a new fixture for each test, so each one starts with its own window that has
    // not been shown. As a fixture member it also outlives the TrayIcon declared in a test body,
    // which is given this form.
    platform::Form mainWindow{{FormStyle::Dialog, "MainF", {444, 438}}};
};

TEST_F(TrayTest, TheIconComesAndGoesAndTakesItsImagesAndHint) {
    platform::TrayIcon tray(mainWindow);
    tray.SetImages({Square(0xFF00A000u), Square(0x80A00000u)});
    tray.SetHint("Nuxo Cursor");
    tray.SetVisible(true);
    EXPECT_TRUE(tray.Visible());
    // Showing an icon that is already shown must do no harm.
    tray.SetVisible(true);
    tray.SetIconIndex(1);
    tray.SetHint("Nuxo Cursor -- Disabled");
    // A hint of 64 characters is expected to be dropped whole, not cut short: the check below
    // still finds the hint set before it.
    tray.SetHint(std::string(64, 'x'));
    EXPECT_EQ(tray.Hint(), "Nuxo Cursor -- Disabled");
    EXPECT_EQ(tray.IconIndex(), 1);
    tray.SetImages({Square(0xFF0000A0u)});  // the index now names no image
    tray.SetVisible(false);
    EXPECT_FALSE(tray.Visible());
    // Shown again while index 1 is still selected and the list holds a single image, so showing
    // has to cope with an index past the end.
    tray.SetVisible(true);
    // Destroyed while shown: the icon goes with it.
}

// The icon's own window of this process, which hears the shell.
HWND TrayWindow() {
    struct Search {
        HWND found = nullptr;
    } search;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM s) -> BOOL {
            char name[64] = {};
            GetClassNameA(window, name, sizeof name);
            if (std::string(name) != "NuxoTrayWindow") return TRUE;
            reinterpret_cast<Search*>(s)->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The shell restarted (or started after us): its "TaskbarCreated" broadcast
// brings a shown icon back, and says so, so that a balloon that could not
// be shown before is tried again.
TEST_F(TrayTest, ATaskbarCreatedAddsAShownIconAgainAndSaysSo) {
    platform::TrayIcon tray(mainWindow);
    tray.SetImages({Square(0xFF00A000u)});
    int added = 0;
    tray.OnAdded = [&] { ++added; };
    tray.SetVisible(true);
    EXPECT_EQ(added, 1) << "the shell took the icon";
    const HWND window = TrayWindow();
    ASSERT_NE(window, nullptr);
    const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    // The shell forgot the icon, as a restarted one has.
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = 1;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
    SendMessageA(window, taskbarCreated, 0, 0);
    EXPECT_EQ(added, 2);
    EXPECT_TRUE(tray.ShowBalloon("Nuxo Cursor", "The icon is back")) << "the shell has the icon again";

    tray.SetVisible(false);
    SendMessageA(window, taskbarCreated, 0, 0);
    EXPECT_EQ(added, 2) << "a hidden icon stays out";
    EXPECT_FALSE(tray.ShowBalloon("Nuxo Cursor", "no icon"));
}

TEST_F(TrayTest, WhileShownTheIconTakesOverTheMainWindowsMinimiseAndRestore) {
    platform::TrayIcon tray(mainWindow);
    std::vector<std::string> events;
    tray.OnMinimize = [&] { events.push_back("minimize"); };
    tray.OnRestore = [&] { events.push_back("restore"); };
    mainWindow.Show();

    tray.SetVisible(true);
    // SendMessage returns only after the window has handled the command, so the result can be
    // checked at once without pumping messages.
    SendMessageA(Hwnd(mainWindow), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(mainWindow.Visible());
    SendMessageA(Hwnd(mainWindow), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(mainWindow.Visible());
    // Windows also counts a minimised window as visible, so Visible() alone would not prove that
    // the window is back at its normal size.
    EXPECT_FALSE(IsIconic(Hwnd(mainWindow)));
    EXPECT_EQ(events, (std::vector<std::string>{"minimize", "restore"}));

    tray.SetVisible(false);
    events.clear();
    SendMessageA(Hwnd(mainWindow), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(events.empty());
    // Brings the window back from the ordinary minimise it was left to once the icon was hidden.
    ShowWindow(Hwnd(mainWindow), SW_RESTORE);
}

TEST_F(TrayTest, MinimizeHidesAndRestoreShowsTheMainWindowInFront) {
    platform::TrayIcon tray(mainWindow);
    std::vector<std::string> events;
    // Each handler records whether the window is visible at the moment it is called. The expected
    // texts therefore fix the order: the window is hidden before OnMinimize runs and shown before
    // OnRestore runs.
    tray.OnMinimize = [&] { events.push_back(mainWindow.Visible() ? "minimize, shown" : "minimize, hidden"); };
    tray.OnRestore = [&] { events.push_back(mainWindow.Visible() ? "restore, shown" : "restore, hidden"); };
    // Called on a window never shown and with the icon not visible, so Restore and Minimize must
    // work without SetVisible(true).
    tray.Restore();
    EXPECT_EQ(GetForegroundWindow(), Hwnd(mainWindow));
    tray.Minimize();
    EXPECT_EQ(events, (std::vector<std::string>{"restore, shown", "minimize, hidden"}));
}

// ---------------------------------------------------------------- popup menu

void CALLBACK CloseMenu(HWND, UINT, UINT_PTR, DWORD) { EndMenu(); }

// Opens the menu with the keys already queued for it, as a user's typing
// would be; a timer closes a menu the keys failed to close, so that a fault
// fails the test instead of hanging it.
void PopupWithKeys(platform::PopupMenu& menu, platform::Form& owner, const std::vector<UINT>& keys) {
    for (UINT key : keys) {
        // Posted, not sent: the keys wait in the thread's queue until the menu's own message loop
        // reads them. The 1 is the repeat count; the key-up value also sets bits 30 and 31, which
        // mark a key that was down and is now released.
        PostMessageA(Hwnd(owner), WM_KEYDOWN, key, 1);
        PostMessageA(Hwnd(owner), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    }
    // A timer without a window gets its id from SetTimer, and KillTimer below needs that id. The
    // menu's message loop dispatches the timer, which is how CloseMenu gets to run while Popup is
    // still busy.
    const UINT_PTR guard = SetTimer(nullptr, 0, nuxotest::kPumpBoundMs, CloseMenu);
    menu.Popup(owner, {100, 100});
    KillTimer(nullptr, guard);
}

TEST_F(TrayTest, APopupMenuRunsOnPopupFirstAndReportsTheChosenItemsIndex) {
    struct Case {
        const char* name;
        std::vector<UINT> keys;
        std::vector<std::string> events;
    };
    // The first Down selects item 0. The second passes over the separator at index 1 and lands on
    // index 2, so the reported index counts separators too. Escape must still give "popup" but no
    // click.
    const Case cases[] = {
        {"first item", {VK_DOWN, VK_RETURN}, {"popup", "click 0"}},
        {"over the separator", {VK_DOWN, VK_DOWN, VK_RETURN}, {"popup", "click 2"}},
        {"escape", {VK_DOWN, VK_ESCAPE}, {"popup"}},
    };
    mainWindow.Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::PopupMenu menu;
        menu.items = {{"Sparkle", 1, true, true, true},
                      {"-", 0, false, false, true},
                      {"Setting...\t Alt + Z", 2, false, false, true},
                      {"Enable Nuxo Cursor\t Ctrl + Alt", 3, false, false, false}};
        std::vector<std::string> events;
        menu.OnPopup = [&] { events.push_back("popup"); };
        menu.OnItemClick = [&](int index) { events.push_back("click " + std::to_string(index)); };
        PopupWithKeys(menu, mainWindow, c.keys);
        EXPECT_EQ(events, c.events);
    }
}

// ---------------------------------------------------------------- hotkeys

TEST(HotKey, ACombinationHeldByOneWindowCannotBeRegisteredByAnother) {
    platform::Form first({FormStyle::Hidden, "First", {}});
    platform::Form second({FormStyle::Hidden, "Second", {}});
    using namespace platform::hotkey;
    struct Case {
        const char* name;
        std::uint32_t modifiers;
        std::uint32_t key;
    };
    const Case cases[] = {
        {"Ctrl + Alt alone", kControl | kAlt, 0},
        {"Alt + Z", kAlt, 'Z'},
        {"Ctrl + F11", kControl, VK_F11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An assertion that ends the test: if the first window cannot get the combination, the
        // refusal expected next would prove nothing.
        ASSERT_TRUE(platform::RegisterHotKey(first.Handle(), 1376, c.modifiers, c.key));
        EXPECT_FALSE(platform::RegisterHotKey(second.Handle(), 1377, c.modifiers, c.key));
        // Adding Shift makes a different combination, so it must be free even while the first
        // window holds the plain one.
        EXPECT_TRUE(platform::RegisterHotKey(second.Handle(), 1378, c.modifiers | MOD_SHIFT, c.key));
        platform::UnregisterHotKey(first.Handle(), 1376);
        // The same request that was refused above must succeed once the first window has let go.
        EXPECT_TRUE(platform::RegisterHotKey(second.Handle(), 1377, c.modifiers, c.key));
        // Hotkeys are held system-wide, so both are given back before the next case.
        platform::UnregisterHotKey(second.Handle(), 1377);
        platform::UnregisterHotKey(second.Handle(), 1378);
    }
}

TEST(Shell, BringToFrontMakesAShownWindowTheForegroundOne) {
    platform::Form first({FormStyle::Dialog, "First", {200, 100}});
    platform::Form second({FormStyle::Dialog, "Second", {200, 100}});
    first.Show();
    second.Show();
    // The second window was shown last, so asking for the first one has to change the foreground.
    // The list then switches away and back, so each step asks for a window other than the one
    // before.
    for (platform::Form* form : {&first, &second, &first}) {
        platform::BringToFront(form->Handle());
        EXPECT_EQ(GetForegroundWindow(), Hwnd(*form));
    }
}

}  // namespace
