// WindowLayout.exe: a test helper of the end-to-end checks that prints where
// the shown windows of another program lie, so that the checks take the
// places they click from the running program. Not shipped.
//
//   WindowLayout.exe window TITLE   the shown top-level window titled exactly
//                                   TITLE, and its shown controls
//   WindowLayout.exe menu           the shown popup menu and its items
//
// One line per rectangle, in screen pixels, as "left top width height":
//
//   window L T W H          the whole window, frame and caption included
//   client L T W H          its client area
//   control CLASS L T W H   each shown child window, in the system's order
//   menu L T W H            the popup menu's window
//   item L T W H            each of its items, top to bottom
//
// Exit code 0, 1 when there is no such window, 2 for a bad argument.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

// The class of the system's popup menus.
constexpr const char* kMenuClass = "#32768";

void Print(const char* what, const RECT& r) {
    std::printf("%s %ld %ld %ld %ld\n", what, static_cast<long>(r.left), static_cast<long>(r.top),
                static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top));
}

struct Search {
    const char* title;
    HWND found;
};

BOOL CALLBACK FindShownByTitle(HWND window, LPARAM param) {
    auto& search = *reinterpret_cast<Search*>(param);
    char text[256] = {};
    if (!IsWindowVisible(window) || !GetWindowTextA(window, text, sizeof text)) return TRUE;
    if (std::strcmp(text, search.title) != 0) return TRUE;
    search.found = window;
    return FALSE;
}

BOOL CALLBACK PrintShownChild(HWND child, LPARAM) {
    if (!IsWindowVisible(child)) return TRUE;
    char className[64] = {};
    RECT r{};
    if (!GetClassNameA(child, className, sizeof className) || !GetWindowRect(child, &r)) return TRUE;
    char what[80];
    std::snprintf(what, sizeof what, "control %s", className);
    Print(what, r);
    return TRUE;
}

int PrintWindow(const char* title) {
    Search search{title, nullptr};
    EnumWindows(FindShownByTitle, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return 1;
    RECT window{}, client{};
    GetWindowRect(search.found, &window);
    GetClientRect(search.found, &client);
    MapWindowPoints(search.found, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    Print("window", window);
    Print("client", client);
    EnumChildWindows(search.found, PrintShownChild, 0);
    return 0;
}

int PrintMenu() {
    const HWND window = FindWindowA(kMenuClass, nullptr);
    if (!window || !IsWindowVisible(window)) return 1;
    RECT r{};
    GetWindowRect(window, &r);
    Print("menu", r);
    const auto menu = reinterpret_cast<HMENU>(SendMessageA(window, MN_GETHMENU, 0, 0));
    const int count = menu ? GetMenuItemCount(menu) : -1;
    for (int i = 0; i < count; ++i)
        if (GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &r)) Print("item", r);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int code = 2;
    if (argc == 3 && std::strcmp(argv[1], "window") == 0) code = PrintWindow(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "menu") == 0) code = PrintMenu();
    if (code == 2) std::fprintf(stderr, "usage: WindowLayout.exe window TITLE | WindowLayout.exe menu\n");
    std::fflush(stdout);
    return code;
}
