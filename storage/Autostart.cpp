/*
 * Brings the program's Run entry in line with the path it now runs from: the stored text is read
 * first, and the registry is written only when the value is missing or its text differs.
 */
#include "storage/Autostart.h"

#include "platform/Registry.h"

namespace storage {

// The quotes keep a path with spaces in one piece, apart from the switch.
std::string AutostartCommand(const std::string& modulePath) { return "\"" + modulePath + "\" -start"; }

void WriteAutostartEntry(const std::string& modulePath) {
    platform::RunKey key;
    if (!key.IsOpen()) return;
    const std::string wanted = AutostartCommand(modulePath);
    std::string stored;
    switch (key.Query(kRunValueName, stored)) {
        case platform::RunKey::ValueKind::Text:
            if (stored != wanted) key.SetText(kRunValueName, wanted);
            break;
        case platform::RunKey::ValueKind::Missing: key.SetText(kRunValueName, wanted); break;
        case platform::RunKey::ValueKind::NotText: break;  // leave what is not ours to read
    }
}

}  // namespace storage
