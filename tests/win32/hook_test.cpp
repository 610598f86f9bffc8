// Trailhook.dll loaded the way the program loads it: the client and target
// checks of SetMouseEnabled, the pointer feed into a window of the program
// while it is on and silence after SetMouseDisabled, the hook's own thread
// (it feeds on while the program's thread is blocked, and it is gone when
// the feed is switched off or the library unloaded), and the rule that only
// the copy beside the program is ever loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hook/HookContract.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Library.h"
#include "tests/support/ChildEntry.h"
#include "tests/support/TempFolder.h"
#include "tests/win32/Win32TestSupport.h"

#include <tlhelp32.h>

namespace {

using platform::Point;

// Posted by the test's own low-level hook after the hooks below it ran.
constexpr UINT kSentinelMessage = WM_APP + 17;

Point PointFrom(const platform::Message& m) {
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(m.wParam)),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(m.lParam))};
}

// A hidden window that keeps every position the feed posts to it (with the
// time it was posted), and every position the sentinel hook saw.
class PointerTarget : public platform::Form {
public:
    PointerTarget() : platform::Form({platform::FormStyle::Hidden, "PointerTarget", {}}) {}
    std::vector<Point> fed;
    std::vector<LONG> fedTimes;
    std::vector<Point> sentinel;
    static bool Holds(const std::vector<Point>& points, Point p) {
        return std::find(points.begin(), points.end(), p) != points.end();
    }

protected:
    void WndProc(platform::Message& m) override {
        if (m.msg == hook::WM_POINTER_MOVED) {
            fedTimes.push_back(GetMessageTime());
            return fed.push_back(PointFrom(m));
        }
        if (m.msg == kSentinelMessage) return sentinel.push_back(PointFrom(m));
        DefaultHandler(m);
    }
};


// The threads of this process, by id.
std::set<DWORD> ProcessThreads() {
    std::set<DWORD> ids;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ids.insert(entry.th32ThreadID);
    CloseHandle(snapshot);
    return ids;
}

// The threads that came since `before`, opened so that their end can be
// waited for; closed at the end of the scope.
class NewThreads {
public:
    explicit NewThreads(const std::set<DWORD>& before) {
        for (DWORD id : ProcessThreads())
            if (!before.count(id))
                if (HANDLE h = OpenThread(SYNCHRONIZE, FALSE, id)) handles_.push_back(h);
    }
    ~NewThreads() {
        for (HANDLE h : handles_) CloseHandle(h);
    }
    NewThreads(const NewThreads&) = delete;
    NewThreads& operator=(const NewThreads&) = delete;
    std::size_t Count() const { return handles_.size(); }
    // Every one of them has ended (now, without waiting).
    bool AllEnded() const {
        return std::all_of(handles_.begin(), handles_.end(),
                           [](HANDLE h) { return WaitForSingleObject(h, 0) == WAIT_OBJECT_0; });
    }

private:
    std::vector<HANDLE> handles_;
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
        ASSERT_TRUE(library_.Loaded());
        enable_ = library_.Procedure<hook::SetMouseEnabledFunction>(hook::kEnableExport);
        disable_ = library_.Procedure<hook::SetMouseDisabledFunction>(hook::kDisableExport);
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
    platform::Library library_ = platform::Library::FromProgramFolder(hook::kLibraryFileName);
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
        // The hook sees a move before the system takes the position, and
        // its thread may post before that: the pointer gets there.
        EXPECT_TRUE(nuxotest::PumpUntil([&] { return platform::CursorPosition() == p; }))
            << "the pointer stayed at " << platform::CursorPosition().value_or(platform::Point{-1, -1}).x << ","
            << platform::CursorPosition().value_or(platform::Point{-1, -1}).y;
    }

    disable_();
    nuxotest::SentinelHook sentinel(reinterpret_cast<HWND>(target_.Handle()), kSentinelMessage);
    const Point after{456, 367};
    MoveAndSettle(sentinel, after);
    EXPECT_FALSE(PointerTarget::Holds(target_.fed, after));
}

TEST_P(TrailhookFeed, MovesWhileTheProgramsThreadIsBlockedArriveAfterwards) {
    ASSERT_EQ(enable_(hook::HOOK_CLIENT_ID, target_.Handle()), 1);
    const std::vector<Point> path = {{210, 150}, {270, 185}, {330, 220}, {390, 255}, {450, 290}};
    // The pointer moves on another thread while this one, the target's, is
    // blocked for two seconds: it takes no message and calls no hook.
    const HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(go, nullptr);
    std::thread mover([&] {
        WaitForSingleObject(go, INFINITE);
        for (Point p : path) {
            GetParam().move(p);
            Sleep(30);
        }
    });
    const ULONGLONG blockStart = GetTickCount64();
    SetEvent(go);
    mover.join();
    const ULONGLONG moved = GetTickCount64() - blockStart;
    if (moved < 2000) Sleep(static_cast<DWORD>(2000 - moved));
    const DWORD blockEnd = GetTickCount();
    CloseHandle(go);

    ASSERT_TRUE(nuxotest::PumpUntil([&] { return PointerTarget::Holds(target_.fed, path.back()); }))
        << "the last move never arrived";
    // Every move arrived, in order, each posted while this thread was still
    // blocked: the hook ran elsewhere.
    std::size_t next = 0;
    for (std::size_t i = 0; i < target_.fed.size() && next < path.size(); ++i) {
        if (target_.fed[i] != path[next]) continue;
        EXPECT_LT(static_cast<LONG>(static_cast<DWORD>(target_.fedTimes[i]) - blockEnd), 0)
            << "move " << next << " was posted after the block";
        ++next;
    }
    EXPECT_EQ(next, path.size()) << "moves are missing or out of order";
}

INSTANTIATE_TEST_SUITE_P(Movers, TrailhookFeed,
                         testing::Values(Mover{"SendInput", MoveWithSendInput, Always},
                                         Mover{"Xdotool", MoveWithXdotool, XdotoolAvailable}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the hook's thread

class TrailhookThread : public testing::Test {
protected:
    void SetUp() override {
        // The tests below see the library load and unload: nobody else may
        // hold it.
        ASSERT_EQ(GetModuleHandleA(hook::kLibraryFileName), nullptr);
        library_ = platform::Library::FromProgramFolder(hook::kLibraryFileName);
        ASSERT_TRUE(library_.Loaded());
        enable_ = library_.Procedure<hook::SetMouseEnabledFunction>(hook::kEnableExport);
        disable_ = library_.Procedure<hook::SetMouseDisabledFunction>(hook::kDisableExport);
        ASSERT_NE(enable_, nullptr);
        ASSERT_NE(disable_, nullptr);
        // Whatever the system starts once, on a first hook, is started now.
        ASSERT_EQ(enable_(hook::HOOK_CLIENT_ID, target_.Handle()), 1);
        disable_();
    }
    void TearDown() override { Unload(); }

    void Unload() { library_ = {}; }

    // Moves the pointer to p and waits until the move went through every
    // hook.
    void MoveAndSettle(Point p) {
        const nuxotest::SentinelHook sentinel(reinterpret_cast<HWND>(target_.Handle()), kSentinelMessage);
        ASSERT_TRUE(sentinel.Installed());
        nuxotest::MovePointerWithSendInput({p.x, p.y});
        ASSERT_TRUE(nuxotest::PumpUntil([&] { return PointerTarget::Holds(target_.sentinel, p); }))
            << "the pointer never reached " << p.x << "," << p.y;
    }

    PointerTarget target_;
    platform::Library library_;
    hook::SetMouseEnabledProc enable_ = nullptr;
    hook::SetMouseDisabledProc disable_ = nullptr;
};

TEST_F(TrailhookThread, RefusesATargetThatIsNotAWindowAndStartsNothing) {
    const HWND gone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    const std::set<DWORD> before = ProcessThreads();
    for (std::uintptr_t window : {std::uintptr_t{0}, reinterpret_cast<std::uintptr_t>(gone), std::uintptr_t{0x1234}})
        EXPECT_EQ(enable_(hook::HOOK_CLIENT_ID, window), 0) << "window " << window;
    const NewThreads started(before);
    EXPECT_EQ(started.Count(), 0u);
    MoveAndSettle({140, 160});
    EXPECT_TRUE(target_.fed.empty());
}

TEST_F(TrailhookThread, EnablingStartsOneThreadAndDisablingEndsItBeforeReturningAgainAndAgain) {
    const DWORD handlesBefore = [] {
        DWORD count = 0;
        GetProcessHandleCount(GetCurrentProcess(), &count);
        return count;
    }();
    for (int round = 0; round < 20; ++round) {
        const std::set<DWORD> before = ProcessThreads();
        ASSERT_EQ(enable_(hook::HOOK_CLIENT_ID, target_.Handle()), 1) << "round " << round;
        const NewThreads started(before);
        ASSERT_EQ(started.Count(), 1u) << "round " << round;
        EXPECT_FALSE(started.AllEnded());
        ASSERT_EQ(disable_(), 1);
        EXPECT_TRUE(started.AllEnded()) << "round " << round;
    }
    DWORD handlesAfter = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
    EXPECT_EQ(handlesAfter, handlesBefore);
    // Switching off twice is harmless; the feed still starts afterwards.
    EXPECT_EQ(disable_(), 1);
    ASSERT_EQ(enable_(hook::HOOK_CLIENT_ID, target_.Handle()), 1);
    const Point p{222, 111};
    MoveAndSettle(p);
    EXPECT_TRUE(PointerTarget::Holds(target_.fed, p));
}

TEST_F(TrailhookThread, APositionReportedAgainIsPostedOnce) {
    ASSERT_EQ(enable_(hook::HOOK_CLIENT_ID, target_.Handle()), 1);
    const Point p{260, 240};
    MoveAndSettle(p);
    const auto times = [p](const std::vector<Point>& points) { return std::count(points.begin(), points.end(), p); };
    ASSERT_EQ(times(target_.fed), 1);
    // A move of no length: the system reports the pointer where it is.
    const nuxotest::SentinelHook sentinel(reinterpret_cast<HWND>(target_.Handle()), kSentinelMessage);
    const auto seen = times(target_.sentinel);
    INPUT still{};
    still.type = INPUT_MOUSE;
    still.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &still, sizeof still);
    if (!nuxotest::PumpUntil([&] { return times(target_.sentinel) > seen; }, 2000))
        GTEST_SKIP() << "this system does not report a move of no length";
    EXPECT_EQ(times(target_.fed), 1);
}

TEST_F(TrailhookThread, UnloadingWithTheFeedOnEndsTheThreadFirst) {
    const std::set<DWORD> before = ProcessThreads();
    ASSERT_EQ(enable_(hook::HOOK_CLIENT_ID, target_.Handle()), 1);
    const NewThreads started(before);
    ASSERT_EQ(started.Count(), 1u);
    Unload();
    EXPECT_EQ(GetModuleHandleA(hook::kLibraryFileName), nullptr) << "the library is still loaded";
    EXPECT_TRUE(started.AllEnded());
    // The pointer goes on moving, nothing calls into the freed library, and
    // nothing more is posted.
    const std::size_t fedBefore = target_.fed.size();
    MoveAndSettle({310, 270});
    MoveAndSettle({330, 290});
    EXPECT_EQ(target_.fed.size(), fedBefore);
}

// ---------------------------------------------------------------- search order

// The probe: a copy of this program, started by the test below as the helper
// process "library-probe" with one more argument (one with a blank, so it
// also proves the command line is split by the Windows rules), loads the
// library and tells through its exit code whether it got one.
constexpr const char* kProbeName = "library-probe";
constexpr const char* kProbeArgument = "from program folder";
constexpr int kProbeNotLoaded = 40;
constexpr int kProbeLoaded = 41;
constexpr int kProbeArgumentSplit = 42;

const testsupport::ChildEntry kLibraryProbe{kProbeName, [] {
    const std::vector<std::string> args = platform::CommandLineArguments();
    if (std::find(args.begin(), args.end(), kProbeArgument) == args.end())
        return kProbeArgumentSplit;
    const platform::Library library = platform::Library::FromProgramFolder(hook::kLibraryFileName);
    return library.Loaded() ? kProbeLoaded : kProbeNotLoaded;
}};

struct SearchCase {
    const char* name;
    bool besideProgram;  // a copy of the library in the program's folder too
    int expected;
};

class LibrarySearch : public testing::TestWithParam<SearchCase> {};

TEST_P(LibrarySearch, LoadsOnlyTheCopyBesideTheProgram) {
    const testsupport::TempFolder programFolder;
    const testsupport::TempFolder workingFolder;
    const std::string program = programFolder.Path() + "probe.exe";
    const std::string library = nuxotest::ProgramFolder() + hook::kLibraryFileName;
    ASSERT_TRUE(CopyFileA(nuxotest::ProgramPath().c_str(), program.c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(library.c_str(), (workingFolder.Path() + hook::kLibraryFileName).c_str(), FALSE));
    if (GetParam().besideProgram) {
        ASSERT_TRUE(CopyFileA(library.c_str(), (programFolder.Path() + hook::kLibraryFileName).c_str(), FALSE));
    }

    const std::string arguments = testsupport::ChildEntry::Argument(kProbeName) + " \"" + kProbeArgument + "\"";
    EXPECT_EQ(nuxotest::RunProgram(program, arguments, workingFolder.Path()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Folders, LibrarySearch,
                         testing::Values(SearchCase{"OnlyInWorkingFolder", false, kProbeNotLoaded},
                                         SearchCase{"BesideProgram", true, kProbeLoaded}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
