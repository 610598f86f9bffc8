// What the effect windows and the controller report as they happen: window
// created, drawn, done, destroyed, and pointer moves accepted. Nobody listens
// in the product; the test harness and nuxo-preview hand a listener to the
// controller (ControllerWiring), which hands it to every effect window it
// makes, to write the trace.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Types.h"

namespace effects {

struct CreatedEvent {
    std::uint64_t id = 0;
    const char* className = "";
    int kind = 0;
    std::string image;  // the path the window was given
    std::int32_t alpha = 0;
    std::optional<std::array<int, 3>> tint;  // red, green, blue
};

class EffectEvents {
public:
    virtual ~EffectEvents() = default;
    virtual void Created(const CreatedEvent& e) = 0;
    virtual void Drawn(std::uint64_t id, platform::Point pos, platform::Size size, std::uint8_t alpha) = 0;
    virtual void Done(std::uint64_t id, std::int32_t kind) = 0;
    virtual void Destroyed(std::uint64_t id) = 0;
    virtual void PointerAccepted(platform::Point pos) = 0;
};

}  // namespace effects
