// Trailhook.dll loaded the way the program loads it: the client check of
// SetMouseEnabled, the pointer feed into a window of the program while it is
// on and silence after SetMouseDisabled, and the rule that only the copy
// beside the program is ever loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "hook/HookContract.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Library.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

using platform::Point;

// Posted by the test's own low-level hook after the hooks below it ran.
constexpr UINT kSentinelMessage = WM_APP + 17;

Point PointFrom(const platform::Message& m) {
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(m.wParam)),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(m.lParam))};
}

// A hidden window that keeps every position the feed posts to it, and every
// position the sentinel hook saw.
class PointerTarget : public platform::Form {
public:
    PointerTarget() : platform::Form({platform::FormStyle::Hidden, "PointerTarget", {}}) {}
    std::vector<Point> fed;
    std::vector<Point> sentinel;
    static bool Holds(const std::vector<Point>& points, Point p) {
        return std::find(points.begin(), points.end(), p) != points.end();
    }

protected:
    void WndProc(platform::Message& m) override {
        if (m.msg == hook::WM_POINTER_MOVED) return fed.push_back(PointFrom(m));
        if (m.msg == kSentinelMessage) return sentinel.push_back(PointFrom(m));
        DefaultHandler(m);
    }
};


class LoadedLibrary {
public:
    explicit LoadedLibrary(const char* name) : handle_(platform::LoadProgramLibrary(name)) {}
    ~LoadedLibrary() { platform::FreeProgramLibrary(handle_); }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    platform::LibraryHandle get() const { return handle_; }

private:
    platform::LibraryHandle handle_;
};

// ---------------------------------------------------------------- pointer movers

// Input injected as a mouse would send it (SetCursorPos is not input: no
// low-level hook sees it).
void MoveWithSendInput(Point p) {
    const platform::Size screen = platform::ScreenSize();
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute moves are in 1/65536 of the screen; rounding up lands on p.
    input.mi.dx = static_cast<LONG>((static_cast<std::int64_t>(p.x) * 65536 + screen.width - 1) / screen.width);
    input.mi.dy = static_cast<LONG>((static_cast<std::int64_t>(p.y) * 65536 + screen.height - 1) / screen.height);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(input));
}

// Under Wine: the X server's own pointer, moved by xdotool, the way the
// end-to-end runs move it. Wine starts Unix programs named by a DOS path.
constexpr const char* kXdotool = "Z:\\usr\\bin\\xdotool";

void MoveWithXdotool(Point p) {
    nuxotest::RunProgram(kXdotool, "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y), "C:\\");
}

bool XdotoolAvailable() {
    return nuxotest::RunningOnWine() && GetFileAttributesA(kXdotool) != INVALID_FILE_ATTRIBUTES;
}

struct Mover {
    const char* name;
    void (*move)(Point);
    bool (*available)();
};

bool Always() { return true; }

class TrailhookFeed : public testing::TestWithParam<Mover> {
protected:
    void SetUp() override {
        if (!GetParam().available()) GTEST_SKIP() << GetParam().name << " is not available here";
        ASSERT_NE(library_.get(), 0u);
        enable_ = reinterpret_cast<hook::SetMouseEnabledProc>(
            platform::LibraryProcedure(library_.get(), hook::kEnableExport));
        disable_ = reinterpret_cast<hook::SetMouseDisabledProc>(
            platform::LibraryProcedure(library_.get(), hook::kDisableExport));
        ASSERT_NE(enable_, nullptr);
        ASSERT_NE(disable_, nullptr);
    }
    void TearDown() override {
        if (disable_) disable_();
    }

    // Moves the pointer and waits for the sentinel to report the move.
    void MoveAndSettle(const nuxotest::SentinelHook& sentinel, Point p) {
        ASSERT_TRUE(sentinel.Installed());
        GetParam().move(p);
        ASSERT_TRUE(nuxotest::PumpUntil([&] { return PointerTarget::Holds(target_.sentinel, p); }))
            << "the pointer never reached " << p.x << "," << p.y;
    }

    PointerTarget target_;
    LoadedLibrary library_{hook::kLibraryFileName};
    hook::SetMouseEnabledProc enable_ = nullptr;
    hook::SetMouseDisabledProc disable_ = nullptr;
};

TEST_P(TrailhookFeed, RefusesOtherClients) {
    for (std::uint32_t id : {0u, hook::HOOK_CLIENT_ID ^ 1u, ~hook::HOOK_CLIENT_ID})
        EXPECT_EQ(enable_(id, target_.Handle()), 0) << "client id " << id;
    nuxotest::SentinelHook sentinel(reinterpret_cast<HWND>(target_.Handle()), kSentinelMessage);
    MoveAndSettle(sentinel, {111, 222});
    EXPECT_TRUE(target_.fed.empty());
}

TEST_P(TrailhookFeed, PostsEveryMoveWhileEnabledAndNothingAfterwards) {
    ASSERT_EQ(enable_(hook::HOOK_CLIENT_ID, target_.Handle()), 1);
    // A second start while running is still a success.
    ASSERT_EQ(enable_(hook::HOOK_CLIENT_ID, target_.Handle()), 1);
    for (Point p : {Point{123, 234}, Point{345, 156}}) {
        GetParam().move(p);
        EXPECT_TRUE(nuxotest::PumpUntil([&] { return PointerTarget::Holds(target_.fed, p); }))
            << "no WM_POINTER_MOVED for " << p.x << "," << p.y;
        EXPECT_EQ(platform::CursorPosition(), p);
    }

    disable_();
    nuxotest::SentinelHook sentinel(reinterpret_cast<HWND>(target_.Handle()), kSentinelMessage);
    const Point after{456, 367};
    MoveAndSettle(sentinel, after);
    EXPECT_FALSE(PointerTarget::Holds(target_.fed, after));
}

INSTANTIATE_TEST_SUITE_P(Movers, TrailhookFeed,
                         testing::Values(Mover{"SendInput", MoveWithSendInput, Always},
                                         Mover{"Xdotool", MoveWithXdotool, XdotoolAvailable}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- search order

// The probe: a copy of this program, started by the test below with this
// argument (one argument with a blank, so it also proves the command line is
// split by the Windows rules), loads the library and tells through its exit
// code whether it got one.
constexpr const char* kProbeArgument = "--library-probe=from program folder";
constexpr const char* kProbeFilter = "--gtest_filter=LibrarySearchProbe.*";
constexpr long kProbeNotLoaded = 40;
constexpr long kProbeLoaded = 41;

TEST(LibrarySearchProbe, ReportsThroughTheExitCode) {
    const std::vector<std::string> args = platform::CommandLineArguments();
    if (std::find(args.begin(), args.end(), kProbeArgument) == args.end())
        GTEST_SKIP() << "runs only as the program that LibrarySearch starts";
    const platform::LibraryHandle library = platform::LoadProgramLibrary(hook::kLibraryFileName);
    std::_Exit(library ? kProbeLoaded : kProbeNotLoaded);
}

struct SearchCase {
    const char* name;
    bool besideProgram;  // a copy of the library in the program's folder too
    long expected;
};

class LibrarySearch : public testing::TestWithParam<SearchCase> {};

TEST_P(LibrarySearch, LoadsOnlyTheCopyBesideTheProgram) {
    const nuxotest::TempFolder programFolder;
    const nuxotest::TempFolder workingFolder;
    const std::string program = programFolder.Path() + "probe.exe";
    const std::string library = nuxotest::ProgramFolder() + hook::kLibraryFileName;
    ASSERT_TRUE(CopyFileA(nuxotest::ProgramPath().c_str(), program.c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(library.c_str(), (workingFolder.Path() + hook::kLibraryFileName).c_str(), FALSE));
    if (GetParam().besideProgram) {
        ASSERT_TRUE(CopyFileA(library.c_str(), (programFolder.Path() + hook::kLibraryFileName).c_str(), FALSE));
    }

    const std::string arguments = std::string(kProbeFilter) + " \"" + kProbeArgument + "\"";
    EXPECT_EQ(nuxotest::RunProgram(program, arguments, workingFolder.Path()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Folders, LibrarySearch,
                         testing::Values(SearchCase{"OnlyInWorkingFolder", false, kProbeNotLoaded},
                                         SearchCase{"BesideProgram", true, kProbeLoaded}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
