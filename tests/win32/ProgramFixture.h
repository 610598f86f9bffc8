// The program's own forms on the real system, as the entry point creates
// them: the program-wide state afresh, the program's folder in a new
// temporary folder (the catalogue, the user configuration and the images are
// written there), the hook library the real one beside the test program. The
// autostart value of the Run key is put back as it was at the end of every
// test, whatever the test or the program did to it.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Global.h"
#include "app/Messages.h"
#include "app/Program.h"
#include "controller/MessageForm.h"
#include "effects/EffectEvents.h"
#include "effects/Random.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Registry.h"
#include "settings/MainForm.h"
#include "storage/Autostart.h"
#include "tests/support/TempFolder.h"
#include "tests/win32/Win32TestSupport.h"

namespace nuxotest {

inline HWND Hwnd(platform::WindowHandle handle) { return reinterpret_cast<HWND>(handle); }
inline HWND Hwnd(const platform::Form& form) { return Hwnd(form.Handle()); }

inline platform::Point ToPoint(POINT p) { return {p.x, p.y}; }
inline POINT ToPOINT(platform::Point p) { return {p.x, p.y}; }

inline platform::Point CursorNow() {
    POINT p{};
    GetCursorPos(&p);
    return ToPoint(p);
}

inline RECT WindowRectOf(platform::WindowHandle window) {
    RECT rect{};
    GetWindowRect(Hwnd(window), &rect);
    return rect;
}

inline platform::Point TopLeftOf(platform::WindowHandle window) {
    const RECT rect = WindowRectOf(window);
    return {rect.left, rect.top};
}

// The autostart value ("Nuxo Cursor" in the current user's Run key) as one
// test found it, written back (or deleted again) when the test ends.
class RunValueKeeper {
public:
    RunValueKeeper() {
        HKEY key = Open();
        if (!key) return;
        DWORD type = 0, size = 0;
        if (RegQueryValueExA(key, storage::kRunValueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            std::vector<BYTE> data(size);
            if (RegQueryValueExA(key, storage::kRunValueName, nullptr, &type, data.data(), &size) == ERROR_SUCCESS)
                saved_ = Saved{type, std::move(data)};
        }
        RegCloseKey(key);
    }
    ~RunValueKeeper() {
        HKEY key = Open();
        if (!key) return;
        if (saved_)
            RegSetValueExA(key, storage::kRunValueName, 0, saved_->type, saved_->data.data(),
                           static_cast<DWORD>(saved_->data.size()));
        else
            RegDeleteValueA(key, storage::kRunValueName);
        RegCloseKey(key);
    }
    RunValueKeeper(const RunValueKeeper&) = delete;
    RunValueKeeper& operator=(const RunValueKeeper&) = delete;

    static HKEY Open() {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, platform::kRunKeyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            return nullptr;
        return key;
    }

private:
    struct Saved {
        DWORD type;
        std::vector<BYTE> data;
    };
    std::optional<Saved> saved_;
};

// The pointer positions the controller accepted, in order.
class EffectTrace : public effects::EffectEvents {
public:
    void Created(const effects::CreatedEvent&) override {}
    void Drawn(std::uint64_t, platform::Point, platform::Size, std::uint8_t) override {}
    void Done(std::uint64_t, std::int32_t) override {}
    void Destroyed(std::uint64_t) override {}
    void PointerAccepted(platform::Point pos) override { accepted.push_back(pos); }

    bool Accepted(platform::Point p) const { return std::find(accepted.begin(), accepted.end(), p) != accepted.end(); }

    std::vector<platform::Point> accepted;
};

// Posted by the test's own low-level hook after the hooks below it ran.
inline constexpr UINT kSentinelMessage = WM_APP + 23;

// A hidden window keeping every position the sentinel hook saw.
class SentinelTarget : public platform::Form {
public:
    SentinelTarget() : platform::Form({platform::FormStyle::Hidden, "SentinelTarget", {}}) {}
    bool Saw(platform::Point p) const { return std::find(seen_.begin(), seen_.end(), p) != seen_.end(); }

protected:
    void WndProc(platform::Message& m) override {
        if (m.msg == kSentinelMessage)
            return seen_.push_back({static_cast<std::int32_t>(m.wParam), static_cast<std::int32_t>(m.lParam)});
        DefaultHandler(m);
    }

private:
    std::vector<platform::Point> seen_;
};


// What a shown effect window is: layered, click-through, topmost, without a
// taskbar entry.
inline constexpr LONG kEffectExStyle = WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_TOOLWINDOW;

inline bool IsShownEffectWindow(platform::WindowHandle window) {
    const HWND hwnd = Hwnd(window);
    return IsWindow(hwnd) && IsWindowVisible(hwnd) && (GetWindowLongA(hwnd, GWL_EXSTYLE) & kEffectExStyle) == kEffectExStyle;
}

// A round, soft-edged PNG image: opaque `rgb` in the middle, its alpha
// falling off to nothing at the rim, so that blending shows on the screen.
inline std::vector<std::uint32_t> SoftDisc(std::uint32_t size, std::uint32_t rgb) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
    const double centre = (size - 1) / 2.0, radius = size / 2.0;
    for (std::uint32_t y = 0; y < size; ++y)
        for (std::uint32_t x = 0; x < size; ++x) {
            const double dx = x - centre, dy = y - centre;
            const double d = std::min(1.0, std::sqrt(dx * dx + dy * dy) / radius);
            const auto alpha = static_cast<std::uint32_t>(255.0 * (1.0 - d * d));
            pixels[static_cast<std::size_t>(y) * size + x] = alpha << 24 | (rgb & 0xFFFFFFu);
        }
    return pixels;
}

class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        app::ResetGlobalForTests();
        app::s_ExePath = folder_.Path();
        ASSERT_EQ(app::s_ExePath.back(), '\\');
        effects::ResetRandom();
        // Unless a test says otherwise: no autostart entry written at the
        // end, no tray icon.
        Write("Config.ini", "[General]\r\nAutoStartup=0\r\nTrayIcon=0\r\n");
    }

    void TearDown() override {
        StopProgram();
        EXPECT_TRUE(shutdownErrors_.empty()) << shutdownErrors_.front();
        app::ResetGlobalForTests();
    }

    // Creates the program's forms as the entry point does; the controller
    // reports to trace_.
    void StartProgram() {
        owner_ = std::make_unique<app::FormOwner>();
        app::CreateProgramForms(*owner_, {effects::DrawingPath::Retained, &trace_});
    }

    void StopProgram() {
        if (owner_) owner_->DestroyAll([this](const std::string& e) { shutdownErrors_.push_back(e); });
        owner_.reset();
        app::MainF = nullptr;
        app::MessageF = nullptr;
        app::AboutF = nullptr;
    }

    controller::TMessageF& Controller() { return *app::MessageF; }
    settings::TMainF& Main() { return *app::MainF; }

    std::string Write(const std::string& name, const std::string& text) { return folder_.Write(name, text); }

    // A PNG file in the program's folder; returns its full path.
    std::string WriteImage(const std::string& relative, std::uint32_t size, std::uint32_t rgb) {
        const std::string path = Write(relative, "");
        WritePng(path, size, size, SoftDisc(size, rgb));
        return path;
    }

    // Moves the pointer with real input; returns once the move went through
    // every low-level hook, whether the controller was told or not, and the
    // system took the new position (the hooks see a move before it does).
    void MoveAndSettle(platform::Point p) {
        // A move onto the place the pointer is at is no move at all.
        if (CursorNow() == p) MoveAndSettle({p.x + 1, p.y + 1});
        SentinelTarget target;
        const SentinelHook sentinel(Hwnd(target), kSentinelMessage);
        ASSERT_TRUE(sentinel.Installed());
        MovePointer(ToPOINT(p));
        ASSERT_TRUE(PumpUntil([&] { return target.Saw(p) && CursorNow() == p; }))
            << "the pointer never reached " << p.x << "," << p.y;
    }

    // Moves the pointer with real input and waits until the controller has
    // taken the position in.
    bool MoveAndWait(platform::Point p) {
        MovePointer(ToPOINT(p));
        return PumpUntil([&] { return app::g_pt_MousePos == p; });
    }

    // Moves the pointer with real input and pumps until `done` holds while
    // the controller has the pointer at p. Under Wine a late pointer event of
    // the X server may put the pointer back where it was, behind the move;
    // the move is then made again, a few times at most.
    bool MoveAndPumpUntil(platform::Point p, const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            bool reached = false;
            MovePointer(ToPOINT(p));
            const bool settled = PumpUntil([&] {
                reached = reached || app::g_pt_MousePos == p;
                return (app::g_pt_MousePos == p && done()) || (reached && app::g_pt_MousePos != p);
            });
            if (app::g_pt_MousePos == p) return settled;
        }
        return false;
    }

    RunValueKeeper runValue_;
    testsupport::TempFolder folder_;
    EffectTrace trace_;
    std::unique_ptr<app::FormOwner> owner_;
    std::vector<std::string> shutdownErrors_;
};

}  // namespace nuxotest
