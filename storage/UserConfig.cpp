/*
 * Combines two INI files: the catalogue says what a category offers and supplies defaults, and the
 * user's file holds the choices made. The readers ask the catalogue first whether a parameter row
 * or the custom text is offered, and look at the user's value only if it is. StoreCategoryChoices
 * applies the same tests before writing, so what is stored matches what the readers will look at.
 * Both sides share the key names below, and nothing is kept between calls.
 */
#include "storage/UserConfig.h"

#include "storage/Catalogue.h"

namespace storage {
namespace {

constexpr const char* kAutoStartupKey = "AutoStartup";
constexpr const char* kTrayIconKey = "TrayIcon";
constexpr const char* kCurrentSelectKey = "CurrentSelect";
constexpr const char* kInstructionKey = "Instruction";
constexpr const char* kRandomImageKey = "RandomImage";
constexpr const char* kRandomColorKey = "RandomColor";
constexpr const char* kCustomEnabledKey = "CustomEn";
constexpr const char* kCustomCheckedKey = "CustomCk";
constexpr const char* kCustomTextKey = "CustomText";
constexpr std::string_view kLineBreakMark = "#1";

// Row keys count from 0, so the first row uses "ParaEn0" and the last "ParaEn8".
std::string Indexed(const char* key, int index) { return key + std::to_string(index); }

// Decided by the catalogue alone, and a missing key means hidden. ReadParameterRow and
// StoreCategoryChoices both ask here, so a row is written under the same condition as its user
// value is read.
bool RowEnabled(const IniFile& catalogue, const std::string& category, int index) {
    return catalogue.ReadBool(category, Indexed("ParaEn", index), false);
}

bool OffersCustomText(const IniFile& catalogue, const std::string& category) {
    return catalogue.ReadBool(category, kCustomEnabledKey, false);
}

// The user's boolean with the catalogue's as its default, and true below both.
bool LayeredBool(const IniFile& config, const IniFile& catalogue, const std::string& category, const char* key) {
    // The inner read runs first and its result becomes the outer default. With 0 in the catalogue
    // and no user key the result is false; a user value of 1 makes it true.
    return config.ReadBool(category, key, catalogue.ReadBool(category, key, true));
}

}  // namespace

StartupOptions ReadStartupOptions(const IniFile& config) {
    StartupOptions options;
    options.autoStartup = config.ReadBool(kGeneralSection, kAutoStartupKey, true);
    options.trayIcon = config.ReadBool(kGeneralSection, kTrayIconKey, true);
    return options;
}

void WriteStartupOptions(IniFile& config, const StartupOptions& options) {
    config.WriteBool(kGeneralSection, kAutoStartupKey, options.autoStartup);
    config.WriteBool(kGeneralSection, kTrayIconKey, options.trayIcon);
}

std::string ReadCurrentSelect(const IniFile& config) { return config.ReadString(kGeneralSection, kCurrentSelectKey, ""); }

// Each step consumes either a whole mark or one character, so "a#12" gives "a", a line feed and
// "2". There is no escape: a literal "#1" cannot be shown. A lone "#" at the end is copied,
// because substr then returns a single character that does not match.
std::string ExpandLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, kLineBreakMark.size()) == kLineBreakMark) {
            out += '\n';
            i += kLineBreakMark.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string ReadInstruction(const IniFile& config, const std::string& category) {
    return ExpandLineBreaks(config.ReadString(category, kInstructionKey, ""));
}

bool ReadImageChoice(const IniFile& config, const std::string& category, const std::string& imageName) {
    // The image's name is itself the key, in the category's own section beside its other choices.
    return config.ReadBool(category, imageName, true);
}

bool ReadRandomImage(const IniFile& config, const IniFile& catalogue, const std::string& category) {
    return LayeredBool(config, catalogue, category, kRandomImageKey);
}

bool ReadRandomColor(const IniFile& config, const IniFile& catalogue, const std::string& category) {
    return LayeredBool(config, catalogue, category, kRandomColorKey);
}

ParameterRow ReadParameterRow(const IniFile& config, const IniFile& catalogue, const std::string& category,
                              int index) {
    ParameterRow row;
    row.enabled = RowEnabled(catalogue, category, index);
    row.max = catalogue.ReadInteger(category, Indexed("UpDownParaMax", index), 0);
    row.min = catalogue.ReadInteger(category, Indexed("UpDownParaMin", index), 0);
    // Both files use the same key for a row's value, "EditPara0" for the first, so the catalogue's
    // number can serve directly as the user's default.
    const std::string valueKey = Indexed("EditPara", index);
    const std::int32_t catalogueValue = catalogue.ReadInteger(category, valueKey, 0);
    if (!row.enabled) {
        // A hidden row carries the catalogue's value; the user's is not looked at.
        row.value = catalogueValue;
        return row;
    }
    row.label = catalogue.ReadString(category, Indexed("LabelPara", index), "");
    row.note = catalogue.ReadString(category, Indexed("LabelIns", index), "");
    row.value = config.ReadInteger(category, valueKey, catalogueValue);
    return row;
}

CustomTextChoice ReadCustomText(const IniFile& config, const IniFile& catalogue, const std::string& category) {
    CustomTextChoice choice;
    choice.offered = OffersCustomText(catalogue, category);
    // Leaves checked false and the text empty, whatever the user's file still holds from earlier.
    if (!choice.offered) return choice;
    choice.checked = config.ReadBool(category, kCustomCheckedKey, false);
    choice.text = config.ReadString(category, kCustomTextKey, "");
    return choice;
}

void StoreCategoryChoices(IniFile& config, const IniFile& catalogue, const std::string& category,
                          const CategoryChoices& choices) {
    // A selected image is the default, so only the images switched off are kept.
    for (const ImageChoice& image : choices.images) {
        // Deleting the key is enough to select the image again, since ReadImageChoice takes a
        // missing key as true.
        if (image.checked)
            config.DeleteKey(category, image.name);
        else
            config.WriteBool(category, image.name, false);
    }
    // Hidden rows are skipped, so their entries in choices.parameters are ignored and any number
    // stored earlier stays in the file.
    for (int i = 0; i < kParameterCount; ++i)
        if (RowEnabled(catalogue, category, i))
            config.WriteInteger(category, Indexed("EditPara", i), choices.parameters[static_cast<std::size_t>(i)]);
    if (OffersCustomText(catalogue, category)) {
        config.WriteBool(category, kCustomCheckedKey, choices.useCustomText);
        config.WriteString(category, kCustomTextKey, choices.customText);
    }
    config.WriteBool(category, kRandomColorKey, choices.randomColor);
    config.WriteBool(category, kRandomImageKey, choices.randomImage);
    // Written last, so if an earlier write throws, the selection still names the category applied
    // before. The keys already written for this category stay changed; nothing is rolled back.
    config.WriteString(kGeneralSection, kCurrentSelectKey, category);
}

}  // namespace storage
