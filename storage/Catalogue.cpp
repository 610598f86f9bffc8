#include "storage/Catalogue.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "engines/AsciiCase.h"

namespace storage {
namespace {

constexpr std::string_view kNameKeyPrefix = "Name";

// n when `key` is what "Name" + std::to_string(n) reads: the prefix in any
// case (names match without regard to case) and n as to_string spells it.
std::optional<std::int32_t> SlotOfNameKey(std::string_view key) {
    if (key.size() <= kNameKeyPrefix.size()) return std::nullopt;
    if (!platform::SameIgnoringAsciiCase(key.substr(0, kNameKeyPrefix.size()), kNameKeyPrefix)) return std::nullopt;
    const std::string_view digits = key.substr(kNameKeyPrefix.size());
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    std::int32_t slot = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), slot);
    if (error != std::errc() || end != digits.data() + digits.size() || slot < 0) return std::nullopt;
    return slot;
}

}  // namespace

std::vector<std::int32_t> NamedSlots(const std::vector<std::string>& keyNames, std::int32_t count) {
    std::vector<std::int32_t> slots;
    for (const std::string& key : keyNames) {
        if (const auto slot = SlotOfNameKey(key); slot && *slot < count) slots.push_back(*slot);
    }
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    return slots;
}

std::vector<std::string> EnumerateCategories(const IniFile& catalogue) {
    std::vector<std::string> names;
    const std::int32_t count = catalogue.ReadInteger(kGeneralSection, "Count", 0);
    // Count may be anything up to 2^31 - 1; only the slots the section
    // names can hold a category.
    for (const std::int32_t n : NamedSlots(catalogue.ReadKeyNames(kGeneralSection), count)) {
        const std::string name = catalogue.ReadString(kGeneralSection, "Name" + std::to_string(n), "");
        if (name.empty()) continue;
        if (catalogue.ReadBool(name, "State", false)) names.push_back(name);
    }
    return names;
}

std::vector<std::string> ParseFolderList(const std::string& directoryValue) {
    std::vector<std::string> names;
    std::string rest = directoryValue;
    // The first name is taken even when empty (it stands for the root);
    // after it, an empty name ends the list.
    for (bool first = true;; first = false) {
        const std::size_t bar = rest.find('|');
        const std::string name = bar == std::string::npos ? std::string() : rest.substr(0, bar);
        if (!first && name.empty()) break;
        names.push_back(name);
        if (bar == std::string::npos) break;
        rest.erase(0, name.size() + 1);
    }
    return names;
}

CategoryBehaviour ReadCategoryBehaviour(const IniFile& catalogue, const std::string& category) {
    CategoryBehaviour b;
    b.state = catalogue.ReadBool(category, "State", false);
    if (!b.state) return b;
    b.timer = catalogue.ReadBool(category, "Timer", false);
    b.interval = catalogue.ReadInteger(category, "Interval", 1000);
    b.cursorType = static_cast<MotionType>(catalogue.ReadInteger(category, "CursorType", 0));
    b.cursorSubType = catalogue.ReadInteger(category, "CursorSubType", 0);
    return b;
}

}  // namespace storage
