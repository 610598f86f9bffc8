// The Run key on the simulated desktop: an in-memory key that tests can make
// missing, refuse access to, or fill with values of another type.
#include "platform/Registry.h"
#include "platform/sim/SimDesktop.h"

namespace platform {

struct RunKey::Native {
    bool open = false;
};

RunKey::RunKey() : native_(std::make_unique<Native>()) {
    const auto& key = sim::Desktop::Get().runKey;
    native_->open = key.exists && !key.accessDenied;
}

RunKey::~RunKey() = default;

bool RunKey::IsOpen() const { return native_->open; }

RunKey::ValueKind RunKey::Query(const std::string& name, std::string& text) const {
    if (!native_->open) return ValueKind::Missing;
    const auto& key = sim::Desktop::Get().runKey;
    if (key.otherValues.count(name)) return ValueKind::NotText;
    auto it = key.textValues.find(name);
    if (it == key.textValues.end()) return ValueKind::Missing;
    text = it->second;
    return ValueKind::Text;
}

bool RunKey::SetText(const std::string& name, const std::string& text) {
    if (!native_->open) return false;
    auto& key = sim::Desktop::Get().runKey;
    key.otherValues.erase(name);
    key.textValues[name] = text;
    ++key.writes;
    return true;
}

}  // namespace platform
