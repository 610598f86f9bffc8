// FrontWindow.exe: a test helper that puts a window of its own in front, so
// that the Windows tests can see how the program behaves behind another
// program. Not shipped.
//
//   FrontWindow.exe full  [seconds]   a borderless window over the whole
//                                     primary monitor (a game, a slideshow)
//   FrontWindow.exe small [seconds]   a small captioned window at (600, 80)
//   FrontWindow.exe maximised [seconds]
//                                     a maximised window that draws its own
//                                     caption in its client area (as
//                                     browsers do) and, maximised, covers the
//                                     whole primary monitor, as over an
//                                     auto-hidden taskbar
//   FrontWindow.exe frame [seconds]   a Store app's frame as the system's
//                                     frame host makes it: a small window of
//                                     class "ApplicationFrameWindow"
//   FrontWindow.exe core  [seconds]   the app inside it: a child window of
//                                     class "Windows.UI.Core.CoreWindow" in
//                                     the frame made by another copy (start
//                                     this one from a copy of another name)
//
// The window is filled with one flat colour, takes the foreground and closes
// after `seconds` (default 60) or when it is closed. Exit code 0, or 2 for a
// bad argument.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT_PTR kCloseTimer = 1;
constexpr COLORREF kFullColour = RGB(0x30, 0x30, 0x30);
constexpr COLORREF kSmallColour = RGB(0xE0, 0xE0, 0xE0);
COLORREF g_colour = kFullColour;
bool g_ownCaption = false;

LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(window, &client);
            HBRUSH brush = CreateSolidBrush(g_colour);
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            DeleteObject(brush);
            return 1;
        }
        case WM_TIMER:
            if (wParam == kCloseTimer) DestroyWindow(window);
            return 0;
        case WM_NCCALCSIZE:
            // The whole window is client area: the caption is ours to draw.
            if (wParam && g_ownCaption) return 0;
            return DefWindowProcA(window, msg, wParam, lParam);
        case WM_GETMINMAXINFO:
            if (g_ownCaption) {
                auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
                info->ptMaxPosition = {0, 0};
                info->ptMaxSize = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
                info->ptMaxTrackSize = info->ptMaxSize;
                return 0;
            }
            return DefWindowProcA(window, msg, wParam, lParam);
        case WM_WINDOWPOSCHANGING:
            // Maximised over the whole monitor, whatever the work area.
            if (g_ownCaption && IsZoomed(window)) {
                auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
                pos->x = pos->y = 0;
                pos->cx = GetSystemMetrics(SM_CXSCREEN);
                pos->cy = GetSystemMetrics(SM_CYSCREEN);
            }
            return DefWindowProcA(window, msg, wParam, lParam);
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcA(window, msg, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return 2;
    const bool full = std::strcmp(argv[1], "full") == 0;
    g_ownCaption = std::strcmp(argv[1], "maximised") == 0;
    const bool frame = std::strcmp(argv[1], "frame") == 0;
    const bool core = std::strcmp(argv[1], "core") == 0;
    if (!full && !g_ownCaption && !frame && !core && std::strcmp(argv[1], "small") != 0) return 2;
    const int seconds = argc == 3 ? std::atoi(argv[2]) : 60;
    if (seconds <= 0) return 2;
    g_colour = full ? kFullColour : kSmallColour;

    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = frame ? "ApplicationFrameWindow" : core ? "Windows.UI.Core.CoreWindow" : "NuxoFrontWindow";
    if (!RegisterClassA(&wc)) return 1;

    HWND window = nullptr;
    if (full) {
        const int w = GetSystemMetrics(SM_CXSCREEN);
        const int h = GetSystemMetrics(SM_CYSCREEN);
        window = CreateWindowExA(0, wc.lpszClassName, "Front Window (full screen)", WS_POPUP, 0, 0, w, h, nullptr,
                                 nullptr, instance, nullptr);
    } else if (core) {
        const HWND host = FindWindowA("ApplicationFrameWindow", nullptr);
        if (!host) return 1;
        window = CreateWindowExA(0, wc.lpszClassName, "Core Window", WS_CHILD, 0, 0, 200, 100, host, nullptr,
                                 instance, nullptr);
    } else if (g_ownCaption) {
        window = CreateWindowExA(0, wc.lpszClassName, "Front Window (maximised)", WS_OVERLAPPEDWINDOW, 100, 100,
                                 320, 200, nullptr, nullptr, instance, nullptr);
    } else {
        window = CreateWindowExA(0, wc.lpszClassName, "Front Window", WS_OVERLAPPEDWINDOW, 600, 80, 320, 200,
                                 nullptr, nullptr, instance, nullptr);
    }
    if (!window) return 1;
    ShowWindow(window, g_ownCaption ? SW_SHOWMAXIMIZED : SW_SHOW);
    if (!core) SetForegroundWindow(window);
    UpdateWindow(window);
    SetTimer(window, kCloseTimer, static_cast<UINT>(seconds) * 1000u, nullptr);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
