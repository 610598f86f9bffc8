// The trace: one JSON object per line for every effect event and every
// accepted pointer move, in the order they happen, stamped with the simulated
// desktop's virtual time. Keys always in the same order and numbers as plain
// integers, so two traces compare as text.
#pragma once
#include <ostream>
#include <string>
#include <string_view>

#include "effects/EffectEvents.h"

namespace preview {

// A JSON string literal, quotes included. Valid UTF-8 passes through; any
// other byte (a path in an 8-bit code page) is written as \u00XX, as if it
// were Latin-1, so the line stays valid JSON.
std::string JsonString(std::string_view text);

// The listener that writes the trace. The run hands it to the controller
// (ControllerWiring) for the length of the run.
class TraceWriter : public effects::EffectEvents {
public:
    explicit TraceWriter(std::ostream& out);

    void Created(const effects::CreatedEvent& e) override;
    void Drawn(std::uint64_t id, platform::Point pos, platform::Size size, std::uint8_t alpha) override;
    void Done(std::uint64_t id, std::int32_t kind) override;
    void Destroyed(std::uint64_t id) override;
    void PointerAccepted(platform::Point pos) override;

private:
    // Writes {"t":now,"ev":"<event>" and returns the stream for the rest.
    std::ostream& Begin(const char* event);

    std::ostream& out_;
};

}  // namespace preview
