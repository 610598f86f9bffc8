// The current user's Run key, where the autostart entry lives
// (HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run). The key
// is opened with full access and never created; closing it is the
// destructor's job.
#pragma once
#include <memory>
#include <string>

namespace platform {

inline constexpr const char* kRunKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class RunKey {
public:
    RunKey();
    ~RunKey();
    RunKey(const RunKey&) = delete;
    RunKey& operator=(const RunKey&) = delete;

    bool IsOpen() const;

    enum class ValueKind { Missing, Text, NotText };
    // What the value is; for Text, `text` receives it.
    ValueKind Query(const std::string& name, std::string& text) const;

    // Writes a string value; false when refused.
    bool SetText(const std::string& name, const std::string& text);

    struct Native;

private:
    std::unique_ptr<Native> native_;
};

}  // namespace platform
