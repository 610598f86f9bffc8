// The platform interface on the simulated desktop: every call lands in
// sim::Desktop, which keeps the state that tests and nuxo-preview read.
#include <algorithm>
#include <cstring>

#include "hook/HookContract.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Form.h"
#include "platform/ImageLimits.h"
#include "platform/ImageScale.h"
#include "platform/LayeredCanvas.h"
#include "platform/Library.h"
#include "platform/PngDecoder.h"
#include "platform/Profile.h"
#include "platform/ProfileFile.h"
#include "platform/Timer.h"
#include "platform/sim/SimDesktop.h"

namespace platform {
namespace {
// Forwards the platform calls to one shared desktop object, while a Bitmap keeps its own pixels
// and a LayeredCanvas the size and alpha it handed over last. Windows, timers and the hook module
// are known by handle or id and looked up on use, so a window whose record is gone turns form
// calls into no-ops. A picture runs from a decoded PNG file, through optional scaling, to Upload,
// which writes it premultiplied into the window's record. Counters and snapshots are kept along
// the way, so that a run can be checked afterwards.
sim::Desktop& D() { return sim::Desktop::Get(); }
}  // namespace

// ---------------------------------------------------------------- application

std::string ModulePath() { return D().ModulePath(); }

std::string ModuleFolder() {
    const std::string path = ModulePath();
    // The closing backslash is kept, so a file name can be appended directly: "C:\App\a.exe" gives
    // "C:\App\". With no backslash, npos + 1 wraps to 0 and the result is empty.
    return path.substr(0, path.find_last_of('\\') + 1);
}

std::vector<std::string> CommandLineArguments() { return D().arguments; }

void RunMessageLoop() { D().DrainQueue(); }

// Sets a flag and returns at once, so the code after the call still runs.
void QuitMessageLoop() { D().quitRequested = true; }

bool PostMessageTo(WindowHandle window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    return D().Post(window, msg, wParam, lParam);
}

// The title must match exactly, case included. The first match in the order of the desktop's
// window list wins, and 0 means none.
WindowHandle FindTopLevelWindow(const std::string& title) {
    for (const auto& [handle, w] : D().windows())
        if (w.caption == title) return handle;
    return 0;
}

// Asks for the form window class as well, so another kind of window with the same caption is
// passed over.
WindowHandle FindFormWindow(const std::string& title) {
    for (const auto& [handle, w] : D().windows())
        if (w.caption == title && w.className == kFormWindowClass) return handle;
    return 0;
}

bool IsWindowAlive(WindowHandle window) { return D().Find(window) != nullptr; }

Point CursorPosition() { return D().pointer(); }

Size ScreenSize() { return D().screen(); }

void ShowErrorBox(const std::string& title, const std::string& text) { D().errorBoxes.emplace_back(title, text); }

// ---------------------------------------------------------------- forms

Form::Form(const FormSpec& description) : handle_(D().CreateWindowRecord(this, description)) {}

// Takes over an existing window instead of making one. If its record has gone in the meantime, a
// new window is created from the description; otherwise the description is not used and the record
// keeps its caption, size and style.
Form::Form(const FormSpec& description, DetachedWindow window) {
    sim::WindowRecord* w = D().Find(window.Handle());
    if (!w) {
        handle_ = D().CreateWindowRecord(this, description);
        return;
    }
    handle_ = window.Release();
    w->form = this;
    D().BringToTop(*w);
}

Form::~Form() {
    if (handle_) D().DestroyWindowRecord(handle_);
}

DetachedWindow::~DetachedWindow() {
    if (handle_) D().DestroyWindowRecord(handle_);
}

// Hides the window and cuts its tie to this form without destroying the record. This form's handle
// becomes 0, so its later calls find no window and its destructor leaves the record alone.
DetachedWindow Form::Detach() {
    sim::WindowRecord* w = D().Find(handle_);
    const WindowHandle handle = handle_;
    handle_ = 0;
    if (!w) return {};
    w->visible = false;
    w->form = nullptr;
    return DetachedWindow(handle);
}

std::string Form::Caption() const {
    const sim::WindowRecord* w = D().Find(handle_);
    return w ? w->caption : std::string();
}

void Form::SetCaption(const std::string& caption) {
    if (sim::WindowRecord* w = D().Find(handle_)) w->caption = caption;
}

void Form::Show() {
    if (sim::WindowRecord* w = D().Find(handle_)) {
        w->visible = true;
        D().BringToTop(*w);
    }
}

void Form::Hide() {
    if (sim::WindowRecord* w = D().Find(handle_)) w->visible = false;
}

// The same as Show here, so the window is also raised to the top of the stacking order.
void Form::ShowWithoutActivating() { Show(); }

bool Form::Visible() const {
    const sim::WindowRecord* w = D().Find(handle_);
    return w && w->visible;
}

void Form::SetClientSize(Size size) {
    if (sim::WindowRecord* w = D().Find(handle_)) w->clientSize = size;
}

std::uint32_t Form::ExtendedStyle() const {
    const sim::WindowRecord* w = D().Find(handle_);
    return w ? w->exStyle : 0;
}

void Form::SetExtendedStyle(std::uint32_t style) {
    if (sim::WindowRecord* w = D().Find(handle_)) w->exStyle = style;
}

void Form::DefaultHandler(Message& m) { m.result = 0; }

// ---------------------------------------------------------------- timers

Timer::Timer(std::uint32_t intervalMs, bool enabled) : interval_(intervalMs), enabled_(enabled) {
    // The id has to be there before Restart, which schedules by it. A disabled timer is registered
    // too, so that it can be scheduled later.
    backendId_ = D().RegisterTimer(this);
    Restart();
}

Timer::~Timer() { D().UnregisterTimer(backendId_); }

void Timer::Restart() { D().ScheduleTimer(backendId_, enabled_, interval_); }

// ---------------------------------------------------------------- hook library

namespace {
// Stands for the loaded module: Address and Free act only on a Library holding this value, so an
// empty one has no procedures and frees nothing.
constexpr LibraryHandle kHookModule = 0x7FF10000;

std::int32_t SimSetMouseEnabled(std::uint32_t clientId, std::uintptr_t window) {
    return D().HookSetMouseEnabled(clientId, window);
}
std::int32_t SimSetMouseDisabled() { return D().HookSetMouseDisabled(); }
}  // namespace

// The program's folder holds the hook library, unless the run says it is
// missing; the sim's system has no libraries to load.
Library Library::FromProgramFolder(const std::string& fileName) {
    if (fileName != hook::kLibraryFileName || D().hookMode == sim::HookLibraryMode::Missing) return Library();
    ++D().hook.loads;
    D().hook.loaded = true;
    return Library(kHookModule);
}

Library Library::FromSystemFolder(const std::string&) { return Library(); }

// Callers must cast the result back to the export's real signature before calling it. In
// MissingExport mode the enabling export is still found and only the disabling one gives null, so
// a caller has to check both.
Library::AnyProcedure Library::Address(const char* name) const {
    if (handle_ != kHookModule) return nullptr;
    if (std::strcmp(name, hook::kEnableExport) == 0) return reinterpret_cast<AnyProcedure>(&SimSetMouseEnabled);
    if (std::strcmp(name, hook::kDisableExport) == 0 && D().hookMode != sim::HookLibraryMode::MissingExport)
        return reinterpret_cast<AnyProcedure>(&SimSetMouseDisabled);
    return nullptr;
}

void Library::Free() {
    if (handle_ != kHookModule) return;
    // Zeroing the handle makes a second Free on this object return early, so one load is not
    // counted as two frees.
    handle_ = 0;
    ++D().hook.frees;
    D().hook.loaded = false;
    D().hook.feedStarted = false;
}

// ---------------------------------------------------------------- profile files

std::string ReadProfileValue(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& defaultValue) {
    // Runs before the file is read, if the run has set it; Bitmap::FromFile does the same, while
    // writing, listing and deleting do not.
    if (sim::Desktop::Get().stopCheck) sim::Desktop::Get().stopCheck();
    return profile::ReadString(sim::Desktop::HostPath(path), section, key, defaultValue);
}

bool WriteProfileValue(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    return profile::WriteString(sim::Desktop::HostPath(path), section, key, value);
}

std::vector<std::string> ReadProfileKeyNames(const std::string& path, const std::string& section) {
    return profile::KeyNames(sim::Desktop::HostPath(path), section);
}

void DeleteProfileValue(const std::string& path, const std::string& section, const std::string& key) {
    profile::DeleteKey(sim::Desktop::HostPath(path), section, key);
}

// ---------------------------------------------------------------- images

struct Bitmap::Native {
    ArgbImage image;
    // False when decoding or scaling failed. The object still exists then, but its size reads as 0
    // and it cannot be locked.
    bool valid = false;
    std::vector<LockedPixels*> locks;
};

Bitmap::Bitmap(std::unique_ptr<Native> native) : native_(std::move(native)) {}
Bitmap::~Bitmap() = default;

// Does not return null on failure: the caller gets an invalid bitmap with its last status set and
// must check that. An empty path fails before any file is looked for.
std::unique_ptr<Bitmap> Bitmap::FromFile(const std::string& path) {
    if (sim::Desktop::Get().stopCheck) sim::Desktop::Get().stopCheck();
    auto native = std::make_unique<Native>();
    native->valid = !path.empty() && DecodePngFile(sim::Desktop::HostPath(path), native->image);
    std::unique_ptr<Bitmap> bitmap(new Bitmap(std::move(native)));
    if (!bitmap->native_->valid) bitmap->lastStatus_ = imagestatus::kInvalidParameter;
    return bitmap;
}

// Remembers the latest failure and passes the status through. A success does not clear it, so an
// error stays readable after later calls that worked.
int Bitmap::Track(int status) {
    if (status != imagestatus::kOk) lastStatus_ = status;
    return status;
}

std::uint32_t Bitmap::Width() {
    // The comma operator records the failure first and then yields 0 as the width.
    if (!native_->valid) return Track(imagestatus::kInvalidParameter), 0;
    return native_->image.width;
}

std::uint32_t Bitmap::Height() {
    if (!native_->valid) return Track(imagestatus::kInvalidParameter), 0;
    return native_->image.height;
}

// Gives direct access to the bitmap's own pixels, not a copy, so writes through scan0 change the
// image at once. The locked area starts at the top left and may be smaller than the image, but not
// larger or empty.
int Bitmap::LockBits(std::uint32_t width, std::uint32_t height, LockedPixels& out) {
    out = {};
    if (!native_->valid || width == 0 || height == 0 || width > native_->image.width ||
        height > native_->image.height)
        return Track(imagestatus::kInvalidParameter);
    // The sim keeps ARGB words; on a little-endian host their bytes lie in
    // the order blue, green, red, alpha, which is the locked format.
    out.scan0 = reinterpret_cast<std::uint8_t*>(native_->image.pixels.data());
    // Spans a full image row, not the locked width: with an image 10 pixels wide and a lock of 4,
    // the next row starts 40 bytes on, not 16.
    out.stride = static_cast<std::int32_t>(native_->image.width * 4);
    out.width = width;
    out.height = height;
    out.token = this;
    return imagestatus::kOk;
}

// Accepts only a lock taken from this bitmap. Clearing the struct also clears its token, so
// unlocking twice fails the second time.
int Bitmap::UnlockBits(LockedPixels& locked) {
    if (locked.token != this) return Track(imagestatus::kInvalidParameter);
    locked = {};
    return imagestatus::kOk;
}

std::unique_ptr<Bitmap> Bitmap::Thumbnail(std::uint32_t width, std::uint32_t height) {
    auto native = std::make_unique<Native>();
    if (native_->valid && width > 0 && height > 0) {
        native->image = ScaleImage(native_->image, width, height);
        native->valid = true;
    }
    std::unique_ptr<Bitmap> bitmap(new Bitmap(std::move(native)));
    if (!bitmap->native_->valid) bitmap->lastStatus_ = imagestatus::kInvalidParameter;
    return bitmap;
}

// Stricter than Thumbnail: the source must not be empty and the new size must be one the program
// would load. It also uses ResampleImage where Thumbnail uses ScaleImage.
std::unique_ptr<Bitmap> Bitmap::Resized(std::uint32_t width, std::uint32_t height) {
    auto native = std::make_unique<Native>();
    if (native_->valid && width > 0 && height > 0 && native_->image.width > 0 && native_->image.height > 0 &&
        IsLoadableImageSize(width, height)) {
        native->image = ResampleImage(native_->image, width, height);
        native->valid = true;
    }
    std::unique_ptr<Bitmap> bitmap(new Bitmap(std::move(native)));
    if (!bitmap->native_->valid) bitmap->lastStatus_ = imagestatus::kInvalidParameter;
    return bitmap;
}

std::unique_ptr<Bitmap> Bitmap::Copy() {
    auto native = std::make_unique<Native>();
    native->image = native_->image;
    native->valid = native_->valid;
    std::unique_ptr<Bitmap> bitmap(new Bitmap(std::move(native)));
    if (!bitmap->native_->valid) bitmap->lastStatus_ = imagestatus::kInvalidParameter;
    return bitmap;
}

// The token is the count of starts with this one included.
ImageLibrarySession::ImageLibrarySession() : token_(static_cast<std::uintptr_t>(++D().imageLibraryStarts)) {}

// Records what was still there when the image library stopped, namely overlay windows with a
// record and a loaded hook library, so the order of shutdown can be checked later.
ImageLibrarySession::~ImageLibrarySession() {
    ++D().imageLibraryStops;
    D().overlaysAtImageLibraryStop = static_cast<std::size_t>(
        std::count_if(D().windows().begin(), D().windows().end(),
                      [](const auto& w) { return w.second.style == FormStyle::Overlay; }));
    D().hookLoadedAtImageLibraryStop = D().hook.loaded;
}

// ---------------------------------------------------------------- layered windows

// The sim keeps what a window shows in its record; the canvas remembers the
// size uploaded last and the constant alpha, as the Windows one does.
struct LayeredCanvas::Native {
    // Zero while there is no kept surface, which makes Update do nothing; only Render sets a real
    // size.
    Size uploaded{};
    std::uint8_t alpha = 0;
};

LayeredCanvas::LayeredCanvas() : native_(std::make_unique<Native>()) {}
LayeredCanvas::~LayeredCanvas() = default;

namespace {
std::uint32_t Premultiply(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    std::uint32_t out = a << 24;
    // Division binds tighter than the shift, so each channel is scaled first and then put back in
    // place. Adding 127 rounds to nearest: with alpha 128, a channel of 1 gives (128 + 127) / 255
    // = 1 where plain division would give 0, and 255 gives 128.
    for (int shift : {16, 8, 0}) out |= (((argb >> shift) & 0xFF) * a + 127) / 255 << shift;
    return out;
}

// Does the shared work of Draw and Render. The size is returned even when the window has no
// record, and an invalid image counts as 0 by 0: it empties the stored picture, yet is still
// counted as an update.
Size Upload(Form& window, Point pos, Bitmap& image, std::uint8_t constantAlpha, LayeredCanvas::Show show) {
    const Size size{static_cast<std::int32_t>(image.Width()), static_cast<std::int32_t>(image.Height())};
    window.SetExtendedStyle(window.ExtendedStyle() | exstyle::kLayered | exstyle::kToolWindow |
                            exstyle::kTransparent);
    // With any other value the window is not shown here, and that is left to the caller.
    if (show == LayeredCanvas::Show::BeforeUpdate) window.ShowWithoutActivating();
    sim::WindowRecord* w = D().Find(window.Handle());
    if (!w) return size;
    w->hasPicture = true;
    w->picturePos = pos;
    w->pictureSize = size;
    w->constantAlpha = constantAlpha;
    w->picture.resize(static_cast<std::size_t>(size.width) * size.height);
    if (size.width > 0 && size.height > 0) {
        const auto& src = image.native()->image.pixels;
        std::transform(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(w->picture.size()),
                       w->picture.begin(), Premultiply);
    }
    ++w->updateCount;
    // Counts whole pictures only, while the counters around it also rise in Update and Blank.
    ++w->renderCount;
    ++w->pixelUploads;
    return size;
}
}  // namespace

Size LayeredCanvas::Draw(Form& window, Point pos, Bitmap& image, std::uint8_t constantAlpha, Show show) {
    // Forgets the kept surface, so Update has no effect after a Draw until Render is called again.
    native_->uploaded = {};
    return Upload(window, pos, image, constantAlpha, show);
}

Size LayeredCanvas::Render(Form& window, Point pos, Bitmap& image, std::uint8_t constantAlpha, Show show) {
    const Size size = Upload(window, pos, image, constantAlpha, show);
    native_->uploaded = size.width > 0 && size.height > 0 ? size : Size{};
    native_->alpha = constantAlpha;
    return size;
}

// Moves or fades what Render handed over last, without needing the image. After a Render at alpha
// 200, an Update at 200 raises only updateCount; one at 150 raises pixelUploads as well.
void LayeredCanvas::Update(Form& window, Point pos, std::uint8_t constantAlpha) {
    if (native_->uploaded.width <= 0) return;
    sim::WindowRecord* w = D().Find(window.Handle());
    if (!w) return;
    w->picturePos = pos;
    // A new constant alpha hands the kept surface over again.
    if (constantAlpha != native_->alpha) ++w->pixelUploads;
    w->constantAlpha = constantAlpha;
    native_->alpha = constantAlpha;
    ++w->updateCount;
}

// Makes the window invisible through alpha alone; picture, position and uploaded size stay. A
// later Update with a non-zero alpha therefore brings the picture back, and counts as an upload
// because the remembered alpha is 0.
void LayeredCanvas::Blank(Form& window) {
    sim::WindowRecord* w = D().Find(window.Handle());
    if (!w) return;
    w->constantAlpha = 0;
    native_->alpha = 0;
    ++w->updateCount;
    ++w->pixelUploads;
}

}  // namespace platform
