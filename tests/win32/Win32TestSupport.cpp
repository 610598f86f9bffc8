// Helpers of the Windows tests; see Win32TestSupport.h.
#include "tests/win32/Win32TestSupport.h"

#include "platform/Controls.h"
#include "platform/Library.h"
#include "platform/win32/Win32Dib.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace nuxotest {
namespace {

// ---------------------------------------------------------------- PNG bytes

// The PNG's zlib stream uses stored (uncompressed) deflate blocks: the test
// images are tiny, and the test program needs no compression library.
constexpr std::size_t kStoredBlockMax = 65535;

// Works bit by bit, without a table. The inversion on entry and exit cancels out between calls, so
// the result for one piece of data can be passed as `crc` to continue with the next.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Reducing at each byte keeps both sums below 65536, so they fit side by side in the result. Empty
// data gives 1; a single zero byte gives a = 1, b = 1, hence 0x00010001.
std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Splits the data into blocks of at most kStoredBlockMax bytes, since a stored block's length
// field has 16 bits: 70000 bytes become a block of 65535 and a last one of 4465. The loop tests at
// its end so that empty input still gets the final block a valid stream needs.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> out{0x78, 0x01};
    std::size_t offset = 0;
    do {
        const std::size_t length = std::min(kStoredBlockMax, raw.size() - offset);
        const bool last = offset + length == raw.size();
        out.push_back(last ? 1 : 0);
        // The length goes low byte first, followed by its complement, which decoders compare: 4465
        // (0x1171) is written as 71 11 8E EE.
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(~length));
        out.push_back(static_cast<std::uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                   raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < raw.size());
    // The checksum covers the uncompressed bytes and, unlike the block lengths, is stored high
    // byte first.
    PutBig32(out, Adler32(raw));
    return out;
}

// `type` must have at least four characters, as exactly four are copied.
void PutChunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
    PutBig32(png, static_cast<std::uint32_t>(data.size()));
    // Taken after the length was written, because a chunk's CRC covers its type and data but not
    // its length.
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBig32(png, Crc32(png.data() + start, png.size() - start));
}

// ---------------------------------------------------------------- handles

class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
    ~Handle() {
        // CreateFileA reports failure with INVALID_HANDLE_VALUE, other calls with null; neither
        // may be closed.
        if (handle_ && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    // A copy would close the same handle a second time.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

constexpr DWORD kChildBoundMs = 60000;

}  // namespace

bool PumpUntil(const std::function<bool()>& done, DWORD boundMs) {
    const ULONGLONG deadline = GetTickCount64() + boundMs;
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
            if (done()) return true;
        }
        if (done()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return false;
        // What `done` looks at may change without a message to this thread
        // (another process's window, a file): look again now and then.
        constexpr ULONGLONG kLookAgainMs = 20;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min(deadline - now, kLookAgainMs)),
                                  QS_ALLINPUT);
    }
}

// `argb` holds the rows one after another from the top and must have at least width * height
// entries; its size is not checked.
void WritePng(const std::string& path, std::uint32_t width, std::uint32_t height,
              const std::vector<std::uint32_t>& argb) {
    std::vector<std::uint8_t> raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t p = argb[static_cast<std::size_t>(y) * width + x];
            // PNG wants the order red, green, blue, alpha: 0x80112233 becomes 11 22 33 80.
            for (int shift : {16, 8, 0, 24}) raw.push_back(static_cast<std::uint8_t>(p >> shift));
        }
    }
    std::vector<std::uint8_t> header;
    PutBig32(header, width);
    PutBig32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", StoredZlib(raw));
    PutChunk(png, "IEND", {});
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers opening and
    // writing.
    if (!file) throw std::runtime_error("cannot write " + path);
}

std::string ProgramPath() {
    char path[MAX_PATH * 4] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    return std::string(path, length);
}

// Keeps the trailing backslash, so a file name can be appended directly.
std::string ProgramFolder() {
    const std::string path = ProgramPath();
    return path.substr(0, path.find_last_of('\\') + 1);
}

// Gives the child's exit code, or -1 when it could not be started or ran past kChildBoundMs. The
// calling thread dispatches no messages while it waits.
long RunProgram(const std::string& program, const std::string& arguments, const std::string& workingFolder) {
    // The NUL handle must be inheritable, and CreateProcessA told to inherit, for the child to use
    // it as its standard streams.
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    const Handle nul(CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inheritable, OPEN_EXISTING, 0, nullptr));
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul.get();
    // The quotes keep a program path with spaces together as the child's first argument.
    std::string commandLine = "\"" + program + "\" " + arguments;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        workingFolder.c_str(), &startup, &process))
        return -1;
    // Owned from here on, so the early return after a timeout closes both handles too.
    const Handle processHandle(process.hProcess);
    const Handle threadHandle(process.hThread);
    if (WaitForSingleObject(process.hProcess, kChildBoundMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        return -1;
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    return static_cast<long>(exitCode);
}

// Wine's ntdll exports this function; the one of Windows does not.
bool RunningOnWine() {
    return platform::Library::FromSystemFolder("ntdll.dll").Procedure<const char*()>("wine_get_version") != nullptr;
}

void MovePointerWithSendInput(POINT p) {
    // On a screen 1920 wide, x = 100 gives 3414, which maps back to 100.02 and so to pixel 100;
    // rounding down would give 3413, which maps to 99.99 and so to pixel 99.
    const LONG width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute moves are in 1/65536 of the screen; rounding up lands on p.
    input.mi.dx = static_cast<LONG>((static_cast<std::int64_t>(p.x) * 65536 + width - 1) / width);
    input.mi.dy = static_cast<LONG>((static_cast<std::int64_t>(p.y) * 65536 + height - 1) / height);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(input));
}

namespace {
// Wine starts Unix programs named by a DOS path.
constexpr const char* kXdotool = "Z:\\usr\\bin\\xdotool";
}  // namespace

bool XdotoolAvailable() { return RunningOnWine() && GetFileAttributesA(kXdotool) != INVALID_FILE_ATTRIBUTES; }

// The outcome of the run is not reported; a caller learns of a failed move only because the
// pointer does not arrive.
void MovePointerWithXdotool(POINT p) {
    RunProgram(kXdotool, "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y), "C:\\");
}

void MovePointer(POINT p) {
    if (XdotoolAvailable())
        MovePointerWithXdotool(p);
    else
        MovePointerWithSendInput(p);
}

// Pictures are taken only when the environment variable names a folder. Without it, or for an area
// without extent, nothing is written and the result is empty.
std::string SaveScreenshot(const std::string& name, const RECT* area) {
    const char* folderSetting = std::getenv("NUXO_SCREENSHOT_DIR");
    if (!folderSetting || !*folderSetting) return "";
    std::string folder = folderSetting;
    // Wine shows the Unix root as drive Z:, so "/tmp/shots" ends up as "Z:\tmp\shots\" after the
    // next two steps.
    if (folder.front() == '/') folder = "Z:" + folder;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    if (folder.back() != '\\') folder += '\\';
    // The result is ignored because the folder usually exists already. Only the last level is
    // created; if the folder is still absent, WritePng throws.
    CreateDirectoryA(folder.c_str(), nullptr);

    const RECT whole{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const RECT shot = area ? *area : whole;
    const LONG width = shot.right - shot.left, height = shot.bottom - shot.top;
    if (width <= 0 || height <= 0) return "";
    const std::vector<std::uint32_t> argb = CaptureScreen(shot);
    const std::string path = folder + name;
    WritePng(path, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), argb);
    return path;
}

// Returns the pixels in the layout WritePng takes, or nothing for an area without extent.
std::vector<std::uint32_t> CaptureScreen(const RECT& shot) {
    const LONG width = shot.right - shot.left, height = shot.bottom - shot.top;
    if (width <= 0 || height <= 0) return {};
    const BITMAPINFO info = platform::win32::TopDownDib32(width, height);
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    // CAPTUREBLT: the layered windows are part of the picture.
    BitBlt(memory, 0, 0, width, height, screen, shot.left, shot.top, SRCCOPY | CAPTUREBLT);
    // GDI may batch its drawing calls, so the copy has to be completed before the bitmap's memory
    // is read directly.
    GdiFlush();
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // The copy leaves no dependable alpha in the top byte; setting it to opaque keeps the saved
    // picture visible.
    for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | (pixels[i] & 0x00FFFFFFu);
    // The bitmap must leave the memory DC before it is deleted, and `bits` is valid only until
    // then, which is why the pixels were copied out first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return argb;
}

}  // namespace nuxotest

namespace nuxotest {

// The hook procedure receives no object, so target and message are shared by the class: only one
// sentinel can be in use at a time. Both are set before the hook is installed, so its first event
// finds them. The system calls the procedure on the installing thread, which must therefore pump
// messages.
SentinelHook::SentinelHook(HWND target, UINT message) {
    target_ = target;
    message_ = message;
    hook_ = SetWindowsHookExA(WH_MOUSE_LL, Proc, GetModuleHandleA(nullptr), 0);
}

SentinelHook::~SentinelHook() {
    if (hook_) UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
}

LRESULT CALLBACK SentinelHook::Proc(int code, WPARAM wParam, LPARAM lParam) {
    // The newest hook is called first. Passing the event on before posting means that the hooks
    // installed earlier have already handled the move when the target gets the message.
    const LRESULT result = CallNextHookEx(hook_, code, wParam, lParam);
    if (code == HC_ACTION && wParam == WM_MOUSEMOVE) {
        const auto* event = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
        // Going through 32 unsigned bits keeps negative coordinates intact: -5 travels as
        // 0xFFFFFFFB and turns back into -5 when the receiver casts it to std::int32_t.
        PostMessageA(target_, message_, static_cast<WPARAM>(static_cast<std::uint32_t>(event->pt.x)),
                     static_cast<LPARAM>(event->pt.y));
    }
    return result;
}

// Finds the window whose "NuxoControl" property holds the address of the control's native part;
// null if there is none. Starting at the desktop reaches nested windows as well, since the
// enumeration descends into children.
HWND ControlWindow(const platform::Control& control) {
    struct Search {
        const void* native;
        HWND found;
    } search{&control.native(), nullptr};
    EnumChildWindows(
        GetDesktopWindow(),
        [](HWND child, LPARAM self) {
            auto* s = reinterpret_cast<Search*>(self);
            if (GetPropA(child, "NuxoControl") != s->native) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

namespace {
// The record that names `tool` to a tooltip, in the size every version of the
// common controls takes.
TTTOOLINFOA ToolRecord(HWND tool, char* text) {
    TTTOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = GetParent(tool);
    // A tooltip recognises a tool by the pair of owner window and id, so both must match what was
    // registered: here the tool's parent and the tool's own handle.
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = text;
    return info;
}
}  // namespace

// Looks only at windows of the calling thread, so it must run on the thread that created the
// tooltip. Null means no tooltip knows the tool.
HWND TooltipFor(HWND tool) {
    struct Search {
        HWND tool;
        HWND found;
    } search{tool, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM self) -> BOOL {
            auto* s = reinterpret_cast<Search*>(self);
            char name[64] = {};
            GetClassNameA(window, name, sizeof(name));
            if (lstrcmpiA(name, TOOLTIPS_CLASSA) != 0) return TRUE;
            TTTOOLINFOA info = ToolRecord(s->tool, nullptr);
            // With a null text pointer this asks only whether the tool is registered; no text is
            // copied.
            if (!SendMessageA(window, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info))) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// No value means that the tool has no tooltip, while an empty string means that its tooltip
// returned no text.
std::optional<std::string> TooltipTextFor(HWND tool) {
    const HWND tooltip = TooltipFor(tool);
    if (!tooltip) return std::nullopt;
    char text[512] = {};
    TTTOOLINFOA info = ToolRecord(tool, text);
    // The size passed along limits the copy to the buffer, so longer text is cut off.
    SendMessageA(tooltip, TTM_GETTEXTA, sizeof(text), reinterpret_cast<LPARAM>(&info));
    return std::string(text);
}

// The 32-bit pixels of an icon at its own size, top row first.
std::vector<std::uint32_t> IconPixels(HICON icon, int side) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side);
    BITMAPINFO format = platform::win32::TopDownDib32(side, side);
    const HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(side), pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    if (rows != side) pixels.clear();
    return pixels;
}

}  // namespace nuxotest
