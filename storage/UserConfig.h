// Readers and writers of the user configuration, Config.ini, as the settings
// window uses them. Every value the user can change is read from Config.ini
// first with the catalogue's value as its default, so these readers take both
// files. A refused write throws IniWriteError and the writes after it in the
// same operation are not made.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/IniFile.h"

namespace storage {

inline constexpr int kParameterCount = 9;

// The general options, section General.
struct StartupOptions {
    bool autoStartup = true;
    bool trayIcon = true;
};
StartupOptions ReadStartupOptions(const IniFile& config);
// AutoStartup first, then TrayIcon.
void WriteStartupOptions(IniFile& config, const StartupOptions& options);

// The category applied last, "" when none was.
std::string ReadCurrentSelect(const IniFile& config);

// Every "#1" replaced by a line feed, left to right.
std::string ExpandLineBreaks(std::string_view text);
// The category's instruction, its "#1" marks turned into line feeds.
std::string ReadInstruction(const IniFile& config, const std::string& category);

// Whether the user left the image selected: true unless stored false.
bool ReadImageChoice(const IniFile& config, const std::string& category, const std::string& imageName);

// The user's choice, defaulting to the catalogue's, defaulting to true.
bool ReadRandomImage(const IniFile& config, const IniFile& catalogue, const std::string& category);
bool ReadRandomColor(const IniFile& config, const IniFile& catalogue, const std::string& category);

// One parameter row of a category. A shown row takes its caption, note and
// the user's value (defaulting to the catalogue's); a hidden row has no
// caption or note and the catalogue's value. Both have the catalogue's range.
struct ParameterRow {
    bool enabled = false;
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::string label;
    std::string note;
    std::int32_t value = 0;
};
ParameterRow ReadParameterRow(const IniFile& config, const IniFile& catalogue, const std::string& category,
                              int index);

// The custom-text controls: the user's values are read only when the
// catalogue offers them.
struct CustomTextChoice {
    bool offered = false;
    bool checked = false;
    std::string text;
};
CustomTextChoice ReadCustomText(const IniFile& config, const IniFile& catalogue, const std::string& category);

// What Apply stores for one category.
struct ImageChoice {
    std::string name;
    bool checked = true;
};
struct CategoryChoices {
    std::vector<ImageChoice> images;  // in list order
    std::array<std::int32_t, kParameterCount> parameters{};
    bool useCustomText = false;
    std::string customText;
    bool randomColor = true;
    bool randomImage = true;
};

// In this order: each image's key (deleted when checked, "0" when not), the
// values of the rows the catalogue enables, the custom text when the
// catalogue offers it (CustomCk, then CustomText), RandomColor, RandomImage,
// and last CurrentSelect in General. A key the catalogue does not call for is
// left as it is.
void StoreCategoryChoices(IniFile& config, const IniFile& catalogue, const std::string& category,
                          const CategoryChoices& choices);

}  // namespace storage
