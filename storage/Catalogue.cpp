#include "storage/Catalogue.h"

namespace storage {

std::vector<std::string> EnumerateCategories(const IniFile& catalogue) {
    std::vector<std::string> names;
    const std::int32_t count = catalogue.ReadInteger(kGeneralSection, "Count", 0);
    for (std::int32_t n = 0; n < count; ++n) {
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
    b.cursorType = catalogue.ReadInteger(category, "CursorType", 0);
    b.cursorSubType = catalogue.ReadInteger(category, "CursorSubType", 0);
    return b;
}

}  // namespace storage
