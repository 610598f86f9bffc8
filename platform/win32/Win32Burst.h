// What the two watches' listener windows share: each burst of the system's
// notifications becomes one message to the watcher. The first notification
// of a burst posts a settle message to the listener itself; those that come
// before it is taken belong to the same burst, and when it is taken the
// watcher is told once. Both are posted, so the system never waits for us.
#pragma once

#include <windows.h>

namespace platform::win32 {

struct Burst {
    HWND target = nullptr;  // the watcher
    UINT message = 0;       // what it is told
    // A settle message is on its way to the listener.
    bool pending = false;

    // A notification of a burst reached the listener window `listener`.
    void Notify(HWND listener) {
        if (!pending) pending = PostMessageA(listener, kSettle, 0, 0) != FALSE;
    }
    // True when `msg`, which reached the listener, is its settle message:
    // the burst is over and the watcher has been told.
    bool Settles(UINT msg) {
        if (msg != kSettle) return false;
        pending = false;
        PostMessageA(target, message, 0, 0);
        return true;
    }

private:
    // The listener's own message: the burst is over, tell the watcher.
    static constexpr UINT kSettle = WM_APP + 1;
};

}  // namespace platform::win32
