// Profile (INI) files on the simulated desktop, through our own profile
// engine on the files of the desktop's program folder.
#include "engines/ProfileFile.h"
#include "platform/Profile.h"
#include "platform/sim/SimDesktop.h"

namespace platform {

// Maps each program path to a host path and passes the call on to the profile engine, with two
// test controls from the desktop in between. A read first runs stopCheck, which may throw before
// the file is touched; a write may be refused by its count.
std::string ReadProfileValue(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& defaultValue) {
    if (sim::Desktop::Get().stopCheck) sim::Desktop::Get().stopCheck();
    return profile::ReadString(sim::Desktop::HostPath(path), section, key, defaultValue);
}

bool WriteProfileValue(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    sim::Desktop& desktop = sim::Desktop::Get();
    // Counted before comparing: with profileWriteRefused at 2, the first write passes, the second
    // returns false with the file unchanged, and the third passes.
    if (++desktop.profileWrites == desktop.profileWriteRefused) return false;
    return profile::WriteString(sim::Desktop::HostPath(path), section, key, value);
}

std::vector<std::string> ReadProfileKeyNames(const std::string& path, const std::string& section) {
    return profile::KeyNames(sim::Desktop::HostPath(path), section);
}

void DeleteProfileValue(const std::string& path, const std::string& section, const std::string& key) {
    profile::DeleteKey(sim::Desktop::HostPath(path), section, key);
}

}  // namespace platform
