// The controls of the settings window as native child windows of their form:
// STATIC, BUTTON and EDIT, and the common controls' list view and up-down,
// all in Tahoma 8 pt. Each control owns its window and destroys it with
// itself. This unit makes the windows and keeps the controls' state; the
// routing of their notifications, the painting of the owner-drawn ones and
// the synthetic input of the tests are units of their own.
//
// A control keeps its layout in the 96-DPI numbers of its description and is
// placed at its form's DPI (ScaleToDpi), in the font at that DPI; a form that
// takes a new DPI has every control placed again (PlaceControls).
//
// A control inside a group box is a child of the form as well, placed at the
// box's offset: a BUTTON-class box as parent would receive its children's
// WM_COMMAND and WM_NOTIFY itself, and the form would never hear of them. The
// box clips its painting against its siblings and is kept beneath every
// control put into it, so that drawing its frame never covers them.
#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/win32/Win32ControlNative.h"
#include "platform/win32/Win32Controls.h"

#include <commctrl.h>

namespace platform {
namespace {

// The list views, the up-down and the labels' tooltips come from the common
// controls library.
constexpr DWORD kCommonControlClasses =
    ICC_LISTVIEW_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES;
// Child window ids only need to differ among the children of one form; the
// default button takes IDOK, the id the dialog manager presses on Enter.
constexpr int kFirstChildId = 1000;
// The system's first range (100 down to 0) runs backwards; a new up-down
// starts from 0 to 100 instead.
constexpr int kInitialMin = 0;
constexpr int kInitialMax = 100;
constexpr std::size_t kFirstTextBuffer = 256;
constexpr int kCheckedStateImage = 2;  // state image 1 is the unchecked box

HWND Hwnd(WindowHandle handle) { return reinterpret_cast<HWND>(handle); }

void EnsureCommonControls() {
    static const bool initialised = [] {
        INITCOMMONCONTROLSEX controls{sizeof(controls), kCommonControlClasses};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)initialised;
}

HFONT MakeFont(std::int32_t dpi, bool underline) {
    return CreateFontA(ScaleToDpi(kControlFontHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, underline ? TRUE : FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, kControlFontFace);
}

enum class Underline { No, Yes };

// The controls' font at a DPI (underlined: a link label's), one for every
// control of the process, made on first use and given back when the process
// ends. UI thread only.
HFONT ControlFont(std::int32_t dpi, Underline underline = Underline::No) {
    static std::map<std::pair<std::int32_t, Underline>, win32::GdiObject<HFONT>> fonts;
    const std::pair key{dpi, underline};
    auto found = fonts.find(key);
    if (found == fonts.end()) found = fonts.try_emplace(key, MakeFont(dpi, underline == Underline::Yes)).first;
    return found->second.get();
}

std::int16_t To16(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

// A window's rectangle in the client coordinates of another window.
RECT RectWithin(HWND window, HWND reference) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, reference, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The size `caption` takes in the control font at `dpi`: the system's own
// line breaking, and one line's height for an empty caption.
SIZE CaptionExtent(const std::string& caption, std::int32_t dpi) {
    const win32::ScreenDc screen;
    const win32::SelectedObject font(screen.get(), ControlFont(dpi));
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen.get(), &metrics);
    RECT rect{0, 0, 0, 0};
    if (!caption.empty())
        DrawTextA(screen.get(), caption.c_str(), static_cast<int>(caption.size()), &rect,
                  DT_CALCRECT | DT_LEFT | DT_EXPANDTABS);
    return {rect.right, std::max<LONG>(rect.bottom, metrics.tmHeight)};
}

struct WindowDescription {
    const char* className = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
};

WindowDescription DescriptionOf(ControlKind kind, std::uint32_t options) {
    switch (kind) {
        case ControlKind::Label:
            return {"STATIC", static_cast<DWORD>(((options & option::kWordWrap) ? SS_LEFT : SS_LEFTNOWORDWRAP) |
                                                 ((options & option::kLink) ? SS_NOTIFY : 0))};
        case ControlKind::GroupBox: return {"BUTTON", BS_GROUPBOX | WS_CLIPSIBLINGS};
        // Owner-drawn, so that only the edge is painted and the control it
        // frames shows through.
        case ControlKind::Bevel: return {"STATIC", SS_OWNERDRAW};
        case ControlKind::Button:
            return {"BUTTON",
                    static_cast<DWORD>(((options & option::kDefaultButton) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                                       WS_TABSTOP)};
        case ControlKind::CheckBox: return {"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP};
        // Not an automatic option button: the system groups those by their
        // order among the siblings, the program by its RadioGroup.
        case ControlKind::RadioButton: return {"BUTTON", BS_RADIOBUTTON | WS_TABSTOP};
        case ControlKind::Edit: return {"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
        // Placed beside its edit by the description, so not aligned by the
        // system (UDS_ALIGNRIGHT would take its width off the edit once more).
        case ControlKind::UpDown: return {UPDOWN_CLASSA, UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS};
        case ControlKind::ListView:
            return {WC_LISTVIEWA, LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                    WS_EX_CLIENTEDGE};
        case ControlKind::ImageBox: return {"STATIC", SS_OWNERDRAW};
    }
    return {};
}

// The program's own change to a list view: its notifications are no events.
class QuietChange {
public:
    explicit QuietChange(Control::Native& native) : native_(native) { ++native_.quiet; }
    ~QuietChange() { --native_.quiet; }
    QuietChange(const QuietChange&) = delete;
    QuietChange& operator=(const QuietChange&) = delete;

private:
    Control::Native& native_;
};

int NextChildId() {
    static int next = kFirstChildId;
    return next++;
}

}  // namespace

Control::Native::Native(Control& control, ControlKind controlKind, const ControlSpec& description)
    : owner(control),
      kind(controlKind),
      parent(description.parent),
      origin{description.left, description.top},
      extent{description.width, description.height},
      columnWidth(description.columnWidth),
      options(description.options) {
    EnsureCommonControls();
    formObject = parent.form;
    if (parent.box) {
        const Native& box = parent.box->native();
        formObject = box.formObject;
        form = box.form;
        offset = {box.offset.x + box.origin.x, box.offset.y + box.origin.y};
        dpi = box.dpi;
    } else if (formObject) {
        form = Hwnd(formObject->Handle());
        dpi = formObject->Dpi();
    }
    const WindowDescription windowClass = DescriptionOf(kind, options);
    DWORD style = WS_CHILD | windowClass.style;
    if (!(options & option::kHidden)) style |= WS_VISIBLE;
    if (options & option::kDisabled) style |= WS_DISABLED;
    const bool isDefault = kind == ControlKind::Button && (options & option::kDefaultButton);
    const int id = isDefault ? IDOK : NextChildId();
    autoSize = kind == ControlKind::Label && description.width == 0 && description.height == 0;
    window = CreateWindowExA(windowClass.exStyle, windowClass.className, description.caption.c_str(), style,
                             ScaleToDpi(offset.x + origin.x, dpi), ScaleToDpi(offset.y + origin.y, dpi),
                             ScaleToDpi(extent.width, dpi), ScaleToDpi(extent.height, dpi), form,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    if (!window) throw std::runtime_error("cannot create the control \"" + description.caption + "\"");
    SetPropA(window, win32::kControlProperty, this);
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont(dpi, IsLink() ? Underline::Yes : Underline::No)),
                 FALSE);
    if (IsLink()) SetWindowSubclass(window, WatchLinkCursor, win32::kLinkWatch, 0);
    if (autoSize) FitCaption();
    if (parent.box)
        SetWindowPos(parent.box->native().window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    switch (kind) {
        case ControlKind::CheckBox:
            SetWindowSubclass(window, WatchMouseUp, win32::kMouseUpWatch, reinterpret_cast<DWORD_PTR>(this));
            [[fallthrough]];
        case ControlKind::RadioButton:
            SendMessageA(window, BM_SETCHECK, (options & option::kChecked) ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
        case ControlKind::ListView: {
            DWORD extended = LVS_EX_FULLROWSELECT;
            if (options & option::kCheckBoxes) extended |= LVS_EX_CHECKBOXES;
            ListView_SetExtendedListViewStyleEx(window, extended, extended);
            LVCOLUMNA column{};
            column.mask = LVCF_WIDTH;
            column.cx = ScaleToDpi(columnWidth, dpi);
            SendMessageA(window, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
            break;
        }
        default: break;
    }
    if (formObject) TakePalette(formObject->Colours());
}

Control::Native::~Native() {
    if (!window) return;
    if (tooltip) DestroyWindow(tooltip);
    RemovePropA(window, win32::kControlProperty);
    if (kind == ControlKind::CheckBox) RemoveWindowSubclass(window, WatchMouseUp, win32::kMouseUpWatch);
    DestroyWindow(window);
}

void Control::Native::FitCaption() {
    const std::string caption = WindowText(window);
    const SIZE laidOut = CaptionExtent(caption, kStandardDpi);
    extent = {laidOut.cx, laidOut.cy};
    const SIZE drawn = dpi == kStandardDpi ? laidOut : CaptionExtent(caption, dpi);
    SetWindowPos(window, nullptr, 0, 0, drawn.cx, drawn.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::Native::Place(std::int32_t newDpi) {
    dpi = newDpi;
    SendMessageA(window, WM_SETFONT,
                 reinterpret_cast<WPARAM>(ControlFont(dpi, IsLink() ? Underline::Yes : Underline::No)), FALSE);
    SetWindowPos(window, nullptr, ScaleToDpi(offset.x + origin.x, dpi), ScaleToDpi(offset.y + origin.y, dpi),
                 ScaleToDpi(extent.width, dpi), ScaleToDpi(extent.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    if (kind == ControlKind::ListView)
        SendMessageA(window, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(ScaleToDpi(columnWidth, dpi), 0));
    if (autoSize) FitCaption();
    InvalidateRect(window, nullptr, TRUE);
}

void Control::Native::TakePalette(const Palette& palette) {
    if (kind == ControlKind::ListView) {
        const COLORREF field = win32::ColourRefOf(palette.field);
        SendMessageA(window, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(field));
        SendMessageA(window, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(field));
        SendMessageA(window, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(win32::ColourRefOf(palette.fieldText)));
    }
    // In the dark theme the system's own parts (push buttons, scroll bars,
    // arrows, list and edit frames) take its dark style where it has one;
    // check boxes, option buttons and group boxes are drawn without a style,
    // since a styled one draws its caption in the style's colour and not in
    // the dialog's. A window that never was dark keeps its style untouched.
    const bool classicInDark =
        kind == ControlKind::CheckBox || kind == ControlKind::RadioButton || kind == ControlKind::GroupBox;
    const bool drawnBySystem = classicInDark || kind == ControlKind::Button || kind == ControlKind::ListView ||
                               kind == ControlKind::Edit || kind == ControlKind::UpDown;
    const bool dark = palette.kind == ThemeKind::Dark;
    if (drawnBySystem && (dark || styledFor == ThemeKind::Dark))
        win32::ShowControlIn(window, palette.kind,
                             classicInDark ? win32::DarkStyle::None : win32::DarkStyle::SystemDark);
    styledFor = dark ? ThemeKind::Dark : ThemeKind::Light;
    InvalidateRect(window, nullptr, TRUE);
}

namespace win32 {

void ColourControls(HWND form, const Palette& palette) {
    EnumChildWindows(
        form,
        [](HWND child, LPARAM colours) -> BOOL {
            if (Control::Native* native = NativeOf(child)) native->TakePalette(*reinterpret_cast<const Palette*>(colours));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&palette));
}

void PlaceControls(HWND form, std::int32_t dpi) {
    EnumChildWindows(
        form,
        [](HWND child, LPARAM newDpi) -> BOOL {
            if (Control::Native* native = NativeOf(child)) native->Place(static_cast<std::int32_t>(newDpi));
            return TRUE;
        },
        static_cast<LPARAM>(dpi));
}

}  // namespace win32

void Control::Native::InvalidateBehind() const {
    const RECT rect = RectWithin(window, form);
    InvalidateRect(form, &rect, TRUE);
}

int CompareCaptions(const std::string& a, const std::string& b) {
    const int order = lstrcmpA(a.c_str(), b.c_str());
    return (order > 0) - (order < 0);
}

// ---------------------------------------------------------------- control

Control::Control(ControlKind kind, const ControlSpec& description)
    : native_(std::make_unique<Native>(*this, kind, description)) {}

Control::~Control() = default;

Point Control::Origin() const { return native_->origin; }

Size Control::Extent() const { return native_->extent; }

ScreenRect Control::DrawnBounds() const {
    const RECT rect = RectWithin(native_->window, native_->form);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

bool Control::Visible() const { return (GetWindowLongA(native_->window, GWL_STYLE) & WS_VISIBLE) != 0; }

void Control::SetVisible(bool visible) { ShowWindow(native_->window, visible ? SW_SHOWNA : SW_HIDE); }

bool Control::Enabled() const { return IsWindowEnabled(native_->window) != FALSE; }

void Control::SetEnabled(bool enabled) { EnableWindow(native_->window, enabled ? TRUE : FALSE); }

std::string Control::Caption() const { return WindowText(native_->window); }

void Control::SetCaption(const std::string& caption) {
    // A transparent label paints no background: the form clears the old text
    // and then whatever the new one leaves bare.
    if (native_->IsTransparent()) native_->InvalidateBehind();
    SetWindowTextA(native_->window, caption.c_str());
    if (native_->autoSize) native_->FitCaption();
    if (native_->IsTransparent()) native_->InvalidateBehind();
}

// ---------------------------------------------------------------- button

bool Button::IsDefault() const { return (native().options & option::kDefaultButton) != 0; }

// ---------------------------------------------------------------- check box

bool CheckBox::Checked() const { return SendMessageA(native().window, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckBox::SetChecked(bool checked) {
    SendMessageA(native().window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// ---------------------------------------------------------------- option button

bool RadioButton::Checked() const { return SendMessageA(native().window, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void RadioButton::SetOwnCheck(bool checked) {
    SendMessageA(native().window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// ---------------------------------------------------------------- edit and up-down

std::string Edit::Text() const { return WindowText(native().window); }

void Edit::SetText(const std::string& text) { SetWindowTextA(native().window, text.c_str()); }

UpDown::UpDown(const ControlSpec& description, Edit& buddy) : Control(ControlKind::UpDown, description), buddy_(buddy) {
    const HWND window = native().window;
    SendMessageA(window, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy_.native().window), 0);
    SendMessageA(window, UDM_SETRANGE32, static_cast<WPARAM>(kInitialMin), kInitialMax);
    SendMessageA(window, UDM_SETPOS32, 0, 0);
    // The control picks its own width when it is made; the layout's is
    // narrower, so that the arrows stay clear of the notes beside them.
    native().Place(native().dpi);
}

std::int16_t UpDown::Min() const {
    INT low = 0, high = 0;
    SendMessageA(native().window, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    return To16(low);
}

std::int16_t UpDown::Max() const {
    INT low = 0, high = 0;
    SendMessageA(native().window, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    return To16(high);
}

std::int16_t UpDown::Position() const {
    BOOL failed = FALSE;
    const LRESULT position = SendMessageA(native().window, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed));
    return To16(static_cast<std::int32_t>(position));
}

void UpDown::SetMin(std::int32_t value) {
    SendMessageA(native().window, UDM_SETRANGE32, static_cast<WPARAM>(static_cast<INT>(To16(value))), Max());
}

void UpDown::SetMax(std::int32_t value) {
    SendMessageA(native().window, UDM_SETRANGE32, static_cast<WPARAM>(static_cast<INT>(Min())), To16(value));
}

void UpDown::SetPosition(std::int32_t value) {
    const std::int32_t low = std::min(Min(), Max());
    const std::int32_t high = std::max(Min(), Max());
    SendMessageA(native().window, UDM_SETPOS32, 0, To16(std::clamp(value, low, high)));
}

// ---------------------------------------------------------------- list view

bool ListView::CheckBoxes() const {
    return (ListView_GetExtendedListViewStyle(native().window) & LVS_EX_CHECKBOXES) != 0;
}

void ListView::SetCheckBoxes(bool shown) {
    if (shown == CheckBoxes()) return;
    Native& n = native();
    const QuietChange quiet(n);
    // The window forgets the states with its check boxes; they wait here.
    if (!shown)
        for (int i = 0; i < Count(); ++i) n.items[static_cast<std::size_t>(i)].checked = ItemChecked(i);
    ListView_SetExtendedListViewStyleEx(n.window, LVS_EX_CHECKBOXES, shown ? LVS_EX_CHECKBOXES : 0);
    if (shown)
        for (int i = 0; i < Count(); ++i)
            ListView_SetCheckState(n.window, i, n.items[static_cast<std::size_t>(i)].checked);
}

int ListView::Count() const { return static_cast<int>(SendMessageA(native().window, LVM_GETITEMCOUNT, 0, 0)); }

int ListView::AddItem(const std::string& caption, Check check, const std::string& data) {
    const bool checked = check == Check::On;
    Native& n = native();
    int at = Count();
    if (n.options & option::kSortByCaption) {
        for (int i = 0; i < Count(); ++i) {
            if (CompareCaptions(ItemCaption(i), caption) > 0) {
                at = i;
                break;
            }
        }
    }
    const QuietChange quiet(n);
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = at;
    item.pszText = const_cast<char*>(caption.c_str());
    const int index = static_cast<int>(SendMessageA(n.window, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    if (index < 0) throw std::runtime_error("cannot add \"" + caption + "\" to a list");
    n.items.insert(n.items.begin() + index, {checked, data});
    if (CheckBoxes()) ListView_SetCheckState(n.window, index, checked);
    return index;
}

void ListView::Clear() {
    const QuietChange quiet(native());
    SendMessageA(native().window, LVM_DELETEALLITEMS, 0, 0);
    native().items.clear();
}

std::string ListView::ItemCaption(int index) const {
    (void)native().items.at(static_cast<std::size_t>(index));
    // The list copies at most the buffer less one character: grow it until
    // the caption fits with room to spare.
    for (std::size_t size = kFirstTextBuffer;; size *= 2) {
        std::string text(size, '\0');
        LVITEMA item{};
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(size);
        const auto length = static_cast<std::size_t>(SendMessageA(
            native().window, LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
        if (length + 1 < size) {
            text.resize(length);
            return text;
        }
    }
}

std::string ListView::ItemData(int index) const { return native().items.at(static_cast<std::size_t>(index)).data; }

bool ListView::ItemChecked(int index) const {
    const Native::ItemState& state = native().items.at(static_cast<std::size_t>(index));
    if (!CheckBoxes()) return state.checked;
    const auto image = static_cast<UINT>(
        SendMessageA(native().window, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK));
    return (image >> 12) == kCheckedStateImage;
}

void ListView::SetItemChecked(int index, bool checked) {
    Native& n = native();
    n.items.at(static_cast<std::size_t>(index)).checked = checked;
    const QuietChange quiet(n);
    if (CheckBoxes()) ListView_SetCheckState(n.window, index, checked);
}

int ListView::Selected() const {
    return static_cast<int>(SendMessageA(native().window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void ListView::Select(int index) {
    if (index < kNoItem || index >= Count()) return;
    const int old = Selected();
    if (old == index) return;
    const HWND window = native().window;
    // One change after the other, as a click does it: the item left first.
    if (old != kNoItem) ListView_SetItemState(window, old, 0, LVIS_SELECTED);
    if (index == kNoItem) return;
    ListView_SetItemState(window, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(window, index, FALSE);
}

}  // namespace platform
