#include "settings/MainForm.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "app/ErrorReport.h"
#include "app/Global.h"
#include "app/Messages.h"
#include "app/ResourceIds.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "storage/Autostart.h"
#include "storage/Catalogue.h"
#include "settings/TrayImages.h"

namespace settings {

using platform::kNoItem;
namespace option = platform::option;

// Ties two constants from separate headers together, so that renumbering one of them alone stops
// the build.
static_assert(IDI_NUXO_EFFECTS_ON == platform::kProgramIconResource, "the program's icon is the effects-on picture");

namespace {

constexpr platform::Size kClientSize{444, 438};
constexpr std::uint32_t kEscapeKey = 27;
constexpr const char* kCategoryFile = "Category.ini";
constexpr const char* kConfigFile = "Config.ini";

// The parameter rows lie 28 pixels apart; the notes of the lower rows sit a
// little further left.
constexpr std::int32_t kRowPitch = 28;
constexpr int kRowsWithWideNoteGap = 5;
// The notes are wider than the 52 first given, up to the group box's frame:
// "(100~999)" needs 53 pixels in Tahoma 8 at 100 % and 55 at 125 %.
constexpr std::int32_t kNoteWidth = 55;

// Plain comparisons do not depend on the locale and also take negative char values (bytes above
// 127), for which isspace is undefined.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// Reads a leading number and ignores what follows it: " 12px" gives 12, "-5" gives -5, and "abc"
// or an empty text gives 0. It raises no error, so half-typed input still yields a value that
// CollectSettings can clamp.
std::int32_t EditNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    // One sign at most is taken: in "+-5" the digit loop then meets '-' at once and the result is
    // 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Collected negatively so that the most negative value fits too.
    constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
    // The limit is applied after each digit, so the value times ten stays far within 64 bits
    // however many digits are typed. "9999999999" stops at -2147483648, and the last line turns
    // that into 2147483647.
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::max(kLowest, value * 10 - (text[i] - '0'));
    if (negative) return static_cast<std::int32_t>(value);
    return static_cast<std::int32_t>(std::min<std::int64_t>(-value, std::numeric_limits<std::int32_t>::max()));
}

// ---------------------------------------------------------------- creation

TMainF::TMainF()
    : platform::Form({platform::FormStyle::Dialog, "MainF", kClientSize}),
      Label1({this, 16, 8, 0, 0, "Category:"}),
      ListView_Category({this, 16, 24, 185, 104, "", option::kSortByCaption, 160}),
      GroupBox({this, 16, 136, 185, 225, " Properties "}),
      Label3({&GroupBox, 20, 16, 0, 0, "Cursor Image:"}),
      ListView_Item({&GroupBox, 20, 32, 145, 125, "", option::kCheckBoxes, 120}),
      Label4({&GroupBox, 20, 160, 0, 0, "Preview"}),
      Bevel2({&GroupBox, 19, 176, 42, 42, ""}),
      Image_Preview({&GroupBox, 20, 177, 40, 40, ""}),
      CheckBox_SelectAll({&GroupBox, 68, 176, 108, 17, "Select All Image"}),
      CheckBox_RandomImage({&GroupBox, 68, 200, 100, 17, "Random Image"}),
      GroupBox_Category({this, 208, 19, 225, 342, " Category "}),
      CheckBox_Run({this, 16, 365, 232, 17, "Run Nuxo Cursor when Windows starts"}),
      CheckBox_Tray({this, 16, 389, 98, 17, "Show tray icon"}),
      Button_OK({this, 193, 400, 75, 25, "OK", option::kDefaultButton}),
      Button_Cancel({this, 273, 400, 75, 25, "Cancel"}),
      Button_Apply({this, 353, 400, 75, 25, "Apply"}),
      // Below the client area: the instruction is kept but not seen.
      Label2({this, 8, 504, 0, 0, "Instruction:"}),
      Bevel1({this, 7, 520, 213, 104, ""}),
      Label_Instruction({this, 9, 521, 209, 102, "", option::kWordWrap}),
      Button_Options({this, 118, 400, 70, 25, "Options..."}),
      CheckBox_Custom({&GroupBox_Category, 8, 266, 112, 17, "Use Custom Text", option::kHidden}),
      Edit_ParaCustom({&GroupBox_Category, 8, 290, 209, 21, "", option::kHidden}),
      // The colour choice is carried through Apply but never offered.
      Label5({&GroupBox_Category, 8, 319, 64, 13, "Cursor Color:", option::kHidden}),
      RadioButton_Random({&GroupBox_Category, 88, 318, 58, 17, "Random", option::kHidden | option::kChecked, 0,
                          &ColourChoice}),
      RadioButton_Original({&GroupBox_Category, 160, 318, 58, 17, "Original", option::kHidden, 0, &ColourChoice}) {
    CreateParameterRows();
    ConnectEvents();
}

// Covers the case where FormDestroy did not run or left by an exception. After a normal
// FormDestroy the pointers are already null and this changes nothing.
TMainF::~TMainF() { ReleaseSharedObjects(); }

void TMainF::CreateParameterRows() {
    for (int i = 0; i < kRows; ++i) {
        const std::int32_t top = kRowPitch * i;
        const std::int32_t noteLeft = i < kRowsWithWideNoteGap ? 168 : 165;
        const std::string row = std::to_string(i + 1);
        Label_Para[i] = std::make_unique<platform::Label>(
            platform::ControlSpec{&GroupBox_Category, 8, 16 + top, 59, 13, "Label_Para" + row, option::kHidden});
        Edit_Para[i] = std::make_unique<platform::Edit>(
            platform::ControlSpec{&GroupBox_Category, 110, 13 + top, 40, 21, "0", option::kHidden});
        UpDown_Para[i] = std::make_unique<platform::UpDown>(
            platform::ControlSpec{&GroupBox_Category, 150, 13 + top, 10, 21, "", option::kHidden}, *Edit_Para[i]);
        Label_Ins[i] = std::make_unique<platform::Label>(
            platform::ControlSpec{&GroupBox_Category, noteLeft, 16 + top, kNoteWidth, 13, "(100~999)", option::kHidden});
    }
}

// Controls whose state is merely read on Apply, such as the Random Image box and the parameter
// edits, get no handler here.
void TMainF::ConnectEvents() {
    ListView_Category.OnSelectItem = app::ReportingErrors(this, &TMainF::ListView_CategorySelectItem);
    ListView_Item.OnSelectItem = app::ReportingErrors(this, &TMainF::ListView_ItemSelectItem);
    CheckBox_SelectAll.OnMouseUp = app::ReportingErrors(this, &TMainF::CheckBox_SelectAllMouseUp);
    CheckBox_Custom.OnClick = app::ReportingErrors(this, &TMainF::CheckBox_CustomClick);
    Button_OK.OnClick = app::ReportingErrors(this, &TMainF::Button_OKClick);
    Button_Cancel.OnClick = app::ReportingErrors(this, &TMainF::Button_CancelClick);
    Button_Apply.OnClick = app::ReportingErrors(this, &TMainF::Button_ApplyClick);
    CheckBox_Tray.OnMouseUp = app::ReportingErrors(this, &TMainF::CheckBox_TrayMouseUp);
    Button_Options.OnClick = app::ReportingErrors(this, &TMainF::Button_OptionsClick);
    // The tray icon as the form sets it up: shown, image 0, the title as hint.
    ActiveCategoryName.clear();
    // The resource ids follow the order of the images, since the tray icon pairs them by index. A
    // drawn image is used where the resource of the same index cannot be loaded.
    TrayIcon.SetImages(DrawTrayImages(), {IDI_NUXO_EFFECTS_ON, IDI_NUXO_EFFECTS_OFF});
    TrayIcon.SetIconIndex(kIconEffectsOn);
    TrayIcon.SetHint(app::kApplicationTitle);
    TrayIcon.OnMinimize = app::ReportingErrors(this, &TMainF::TrayIconMinimize);
    TrayIcon.OnRestore = app::ReportingErrors(this, &TMainF::TrayIconRestore);
    // Shown last, so that the icon enters the tray with its picture and hint already set. The
    // user's own choice is not loaded yet; FormCreate hides the icon again if need be.
    TrayIcon.SetVisible(true);
}

void TMainF::WndProc(platform::Message& m) {
    switch (m.msg) {
        case app::WM_SHOW_SETTINGS: RestoreFromTray(); return;
        case platform::msg::kClose:
            // The close button only hides the window, unless the program is
            // ending; the window itself is destroyed by its owner afterwards.
            if (FormCloseQuery()) platform::QuitMessageLoop();
            // The default handling of a close message would destroy the window at this point.
            return;
        case platform::msg::kHotKey: WMHotKey(m); return;
        case platform::msg::kCommand:
            // Dialog keyboard handling turns Esc into a command with the cancel id. The id is in
            // the low word; the high word carries a notification code and must not take part in
            // the comparison.
            if (platform::LowWord(m.wParam) == platform::msg::kCancelCommandId) {
                FormShortCut(kEscapeKey);
                return;
            }
            DefaultHandler(m);
            return;
        case platform::msg::kQueryEndSession: WMQueryEndSession(m); return;
        default: DefaultHandler(m);
    }
}

void TMainF::FormCreate() {
    // The window was created hidden and stays so until the tray shows it.
    OpenSharedObjects();
    LoadStartupOptions();
    app::g_Options = storage::ReadEffectOptions(*Config_);
    FillRowArrays();
    ShownCategoryItem = kNoItem;
    ExitRequested = false;
    SelectCursor_ = std::make_unique<std::vector<std::string>>();
    app::g_sl_SelectCursor = SelectCursor_.get();
    MarkedCategoryItem = -1;
    LoadCategoryList();
    BuildTrayMenu();
    RegisterHotkeys();
    CollectSettings();
    if (!CheckBox_Tray.Checked()) TrayIcon.SetVisible(false);
    TrayIcon.SetHint(kHintEnabled);
    ReportHotkeyClash();
    // Started before the taskbar (at sign-in), or the taskbar restarted:
    // the balloon is tried again once the icon is in.
    TrayIcon.OnAdded = [this] { ReportHotkeyClash(); };
}

void TMainF::FormDestroy() {
    // Out of the user's reach before anything can fail: the error box of a
    // refused write runs a message loop, and the controller is gone by then,
    // so no tray click, menu or hotkey may reach this window any more.
    TrayIcon.SetVisible(false);
    TrayIcon.OnAdded = nullptr;
    TrayIcon.OnClick = nullptr;
    TrayIcon.popupMenu = nullptr;
    UnregisterHotkeys();
    TrayMenu.reset();
    OptionsF.reset();
    try {
        if (Config_) SaveStartupOptions();
    } catch (const storage::IniWriteError&) {
        // The shared objects go whatever happened; the error is still
        // reported, except at the end of the session, which no box may hold
        // up.
        ReleaseSharedObjects();
        if (!SessionEnding_) throw;
        return;
    }
    ReleaseSharedObjects();
}

void TMainF::OpenSharedObjects() {
    // The file name is appended without a separator, so s_ExePath has to end in one.
    Category_ = std::make_unique<storage::IniFile>(app::s_ExePath + kCategoryFile);
    app::ini_Category = Category_.get();
    Config_ = std::make_unique<storage::IniFile>(app::s_ExePath + kConfigFile);
    app::ini_Config = Config_.get();
}

void TMainF::ReleaseSharedObjects() {
    // A global is cleared if it still points to this form's object; one that has been set to
    // something else is left alone. Clearing comes before the reset, so the global does not point
    // to a destroyed object, and a second call does no harm.
    if (app::ini_Category == Category_.get()) app::ini_Category = nullptr;
    Category_.reset();
    if (app::ini_Config == Config_.get()) app::ini_Config = nullptr;
    Config_.reset();
    if (app::g_sl_SelectCursor == SelectCursor_.get()) app::g_sl_SelectCursor = nullptr;
    SelectCursor_.reset();
}

// Plain pointers into the unique_ptr arrays, sharing their indices. ShowRow, LoadParameterPanel
// and CollectSettings all go through them, so they must be filled before any category is shown.
void TMainF::FillRowArrays() {
    for (int i = 0; i < kRows; ++i) {
        ParaLabels[i] = Label_Para[i].get();
        InsLabels[i] = Label_Ins[i].get();
        ParaEdits[i] = Edit_Para[i].get();
        ParaUpDowns[i] = UpDown_Para[i].get();
    }
}

// ---------------------------------------------------------------- general options

void TMainF::LoadStartupOptions() {
    const storage::StartupOptions options = storage::ReadStartupOptions(*Config_);
    CheckBox_Run.SetChecked(options.autoStartup);
    CheckBox_Tray.SetChecked(options.trayIcon);
}

void TMainF::SaveStartupOptions() {
    storage::WriteStartupOptions(*Config_, {CheckBox_Run.Checked(), CheckBox_Tray.Checked()});
    // Switching autostart off is left to the start-up check: the entry stays.
    if (!CheckBox_Run.Checked()) return;
    // Written each time the options are saved with the box ticked, so the entry takes the current
    // module path.
    storage::WriteAutostartEntry(platform::ModulePath());
}

// ---------------------------------------------------------------- tray hooks

void TMainF::FormShortCut(std::uint32_t charCode) {
    if (charCode == kEscapeKey) HideToTray();
}

// ---------------------------------------------------------------- category list

void TMainF::LoadCategoryList() {
    ListView_Category.Clear();
    const std::string current = storage::ReadCurrentSelect(*Config_);
    for (const std::string& name : storage::EnumerateCategories(*Category_)) ListView_Category.AddItem(name);
    // Equal captions keep the order of adding, so the first match is the
    // first slot of that name.
    Item start = FindCategory(current);
    // A saved name that is no longer listed falls back to the first category. With no categories
    // at all start stays kNoItem, nothing is selected, and ShowCategory returns without loading.
    if (start == kNoItem && ListView_Category.Count() > 0) start = 0;
    if (start != kNoItem) {
        ListView_Category.Select(start);
        ActiveCategoryName = CategoryName(start);
    }
    // If Select has already raised the select event, the category is loaded and this call returns
    // at once; otherwise it does the loading.
    ShowCategory(ListView_Category.Selected());
}

TMainF::Item TMainF::FindCategory(const std::string& name) const {
    for (Item i = 0; i < ListView_Category.Count(); ++i)
        if (ListView_Category.ItemCaption(i) == name) return i;
    return kNoItem;
}

// The event for an item losing its selection is passed over, so the old category stays on show
// until another is selected.
void TMainF::ListView_CategorySelectItem(Item, bool selected) {
    if (selected) ShowCategory(ListView_Category.Selected());
}

// Moving to another category reloads every panel from the files, so edits that were not applied
// are lost at that point.
void TMainF::ShowCategory(Item item) {
    // Showing the category already shown again keeps the user's edits.
    if (item == kNoItem || item == ShownCategoryItem) return;
    ShowCategoryHeader(item);
    LoadImageList(item);
    LoadParameterPanel(item);
    // Marked last: if one of the loads throws, the item does not count as shown and selecting it
    // again repeats the load.
    ShownCategoryItem = item;
}

void TMainF::ShowCategoryHeader(Item item) {
    const std::string name = CategoryName(item);
    Label_Instruction.SetCaption(storage::ReadInstruction(*Config_, name));
    GroupBox_Category.SetCaption(" " + name + " ");
}

// ---------------------------------------------------------------- image list

void TMainF::LoadImageList(Item item) {
    const std::string name = CategoryName(item);
    const storage::CategoryImages list = storage::ListCategoryImages(*Config_, *Category_, app::s_ExePath, name);
    ListView_Item.Clear();
    ListView_Item.SetCheckBoxes(!list.forceAll);
    bool allChecked = true;
    for (const storage::CategoryImage& image : list.images) {
        allChecked = allChecked && image.checked;
        ListView_Item.AddItem(image.name, image.checked ? platform::ListView::Check::On : platform::ListView::Check::Off,
                              image.path);
    }
    const bool hasImages = ListView_Item.Count() > 0;
    CheckBox_SelectAll.SetChecked(allChecked);
    CheckBox_RandomImage.SetChecked(storage::ReadRandomImage(*Config_, *Category_, name));
    CheckBox_SelectAll.SetEnabled(hasImages && !list.forceAll);
    CheckBox_RandomImage.SetEnabled(CheckBox_SelectAll.Enabled());
    if (!hasImages) {
        Image_Preview.ClearPicture();
        return;
    }
    // Selecting raises the preview too; the call keeps the preview right
    // should the selection raise no event.
    ListView_Item.Select(0);
    ShowPreview(ListView_Item.Selected());
}

void TMainF::ListView_ItemSelectItem(Item, bool selected) {
    if (selected) ShowPreview(ListView_Item.Selected());
}

void TMainF::ShowPreview(Item item) {
    // Cleared first, so that each early return below leaves an empty preview and not the picture
    // of the item selected before.
    Image_Preview.ClearPicture();
    if (item == kNoItem) return;
    const std::string path = ListView_Item.ItemData(item);
    if (path.empty() || !platform::FileExists(path)) return;
    // An unreadable PNG leaves the preview empty, without a word: the image
    // stays listed and usable.
    platform::ArgbImage picture;
    if (!platform::ReadPngImage(path, picture)) return;
    Image_Preview.SetPicture(picture);
}

// Hooked to the mouse release, so the SetChecked in LoadImageList does not come through here and
// overwrite single choices. The button is ignored: every item takes the box's present state.
void TMainF::CheckBox_SelectAllMouseUp(platform::MouseButton) {
    const bool checked = CheckBox_SelectAll.Checked();
    for (Item i = 0; i < ListView_Item.Count(); ++i) ListView_Item.SetItemChecked(i, checked);
}

// ---------------------------------------------------------------- parameter panel

void TMainF::ShowRow(int row, bool shown) {
    ParaLabels[row]->SetVisible(shown);
    InsLabels[row]->SetVisible(shown);
    ParaEdits[row]->SetVisible(shown);
    ParaUpDowns[row]->SetVisible(shown);
}

void TMainF::LoadParameterPanel(Item item) {
    const std::string name = CategoryName(item);
    // Every row is loaded, hidden ones too, so that no number or range of the category shown
    // before is left for CollectSettings to pick up.
    for (int i = 0; i < kRows; ++i) {
        const storage::ParameterRow row = storage::ReadParameterRow(*Config_, *Category_, name, i);
        ShowRow(i, row.enabled);
        // A hidden row keeps its range too: Apply reads every row.
        ParaUpDowns[i]->SetMax(row.max);
        ParaUpDowns[i]->SetMin(row.min);
        if (row.enabled) {
            ParaLabels[i]->SetCaption(row.label);
            InsLabels[i]->SetCaption(row.note);
        }
        // The edit shows the value as stored, also out of range: Apply clamps.
        ParaUpDowns[i]->SetPosition(row.value);
        // Set after the position, so the edit ends up with the stored number whatever the up-down
        // has put there. With 1200 stored and a range of 100 to 999 it shows 1200, and
        // CollectSettings later takes 999.
        ParaEdits[i]->SetText(std::to_string(row.value));
    }
    const storage::CustomTextChoice custom = storage::ReadCustomText(*Config_, *Category_, name);
    CheckBox_Custom.SetVisible(custom.offered);
    Edit_ParaCustom.SetVisible(custom.offered);
    if (custom.offered) {
        CheckBox_Custom.SetChecked(custom.checked);
        Edit_ParaCustom.SetText(custom.text);
        // The same rule as in CheckBox_CustomClick, applied here directly so that it does not
        // depend on SetChecked raising a click.
        Edit_ParaCustom.SetEnabled(custom.checked);
    }
    // One of the two buttons is set in either case, so the choice of the category shown before
    // does not linger.
    if (storage::ReadRandomColor(*Config_, *Category_, name))
        RadioButton_Random.SetChecked(true);
    else
        RadioButton_Original.SetChecked(true);
}

void TMainF::CheckBox_CustomClick() { Edit_ParaCustom.SetEnabled(CheckBox_Custom.Checked()); }

// ---------------------------------------------------------------- apply, OK, cancel

void TMainF::CollectSettings() {
    // The clamped number goes to the global and the edit keeps what was typed. In a range of 100
    // to 999, "1200" counts as 999, and "abc" is read as 0 and so counts as 100.
    for (int i = 0; i < kRows; ++i)
        app::g_i_ParaArray[i] =
            ClampToRange(EditNumber(ParaEdits[i]->Text()), ParaUpDowns[i]->Min(), ParaUpDowns[i]->Max());
    app::g_b_UseCustomText = CheckBox_Custom.Checked();
    app::g_b_RandomImage = CheckBox_RandomImage.Checked();
    app::g_b_RandomColor = RadioButton_Random.Checked();
    app::g_s_CustomText = Edit_ParaCustom.Text();
    // Emptied first, since the loop appends: a second Apply would otherwise list each image twice.
    // With nothing ticked the list stays empty.
    SelectCursor_->clear();
    for (Item i = 0; i < ListView_Item.Count(); ++i)
        if (ListView_Item.ItemChecked(i) && !ListView_Item.ItemData(i).empty())
            SelectCursor_->push_back(ListView_Item.ItemData(i));
    // Without a selected category the effect keeps the one applied before.
    if (ListView_Category.Selected() != kNoItem) app::g_s_MovingMethodName = CategoryName(ListView_Category.Selected());
}

// Parameters, flags and custom text come from the globals, so CollectSettings has to run first;
// the image ticks are read straight from the list.
void TMainF::SaveCategorySettings(Item item) {
    if (item == kNoItem) return;
    const std::string name = CategoryName(item);
    ActiveCategoryName = name;
    storage::CategoryChoices choices;
    // Unticked images are included as well, so that taking a tick away is stored too.
    for (Item i = 0; i < ListView_Item.Count(); ++i)
        choices.images.push_back({ListView_Item.ItemCaption(i), ListView_Item.ItemChecked(i)});
    choices.parameters = app::g_i_ParaArray;
    choices.useCustomText = app::g_b_UseCustomText;
    choices.customText = app::g_s_CustomText;
    choices.randomColor = app::g_b_RandomColor;
    choices.randomImage = app::g_b_RandomImage;
    storage::StoreCategoryChoices(*Config_, *Category_, name, choices);
}

// Collecting comes first because saving reads the globals it fills, and the reload comes last,
// when both are up to date. If saving throws, the globals already hold the new values but the
// cursor is not reloaded.
void TMainF::Button_ApplyClick() {
    CollectSettings();
    SaveCategorySettings(ListView_Category.Selected());
    app::ReloadCursor();
}

void TMainF::Button_OKClick() {
    // Hiding leaves the controls as they are, so Apply still reads them.
    Button_CancelClick();
    // An error while saving therefore arises after the request to hide the window.
    Button_ApplyClick();
}

// Nothing is undone here: edits that were not applied stay in the controls, and a later OK or
// Apply still takes them.
void TMainF::Button_CancelClick() { HideToTray(); }

}  // namespace settings
