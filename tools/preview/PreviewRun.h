// One run of the whole program on the simulated desktop: a fresh desktop
// and program state at t = 0, the forms created as NuxoCursor.exe creates
// them with no arguments, the scripted pointer moves, the run loop up to the
// end time with the screen captured at the frame times, and the end as
// through the tray menu's Exit (every form destroyed, so every live effect
// window is destroyed too). What the run shows goes to the caller through
// RunHooks; this unit writes no file of its own.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "effects/EffectEvents.h"
#include "effects/EffectWiring.h"
#include "platform/Types.h"
#include "tools/preview/PointerScript.h"

namespace preview {

// When the frames of a run are captured: frame i at floor(i * 1000 / fps) ms,
// as many frames as cover the run (at least one). A frame's delay is the
// time to the next frame time in whole centiseconds, rounded so that the
// delays add up to the frame times.
class FrameSchedule {
public:
    FrameSchedule(std::uint64_t durationMs, int fps);

    std::size_t count() const { return count_; }
    std::uint64_t TimeOf(std::size_t frame) const;
    int DelayCentiseconds(std::size_t frame) const;

private:
    int fps_;
    std::size_t count_ = 1;
};

struct RunSetup {
    std::filesystem::path programFolder;  // the program's folder on the host (a private copy)
    std::uint64_t durationMs = 0;
    platform::Size screen;
    platform::Point start;
    MoveSourceFactory path;  // where the pointer goes; empty: it stays at `start`
    bool hookMissing = false;
    int fps = 25;
    // How the effect windows draw; the literal path is for comparing it
    // with the product's.
    effects::DrawingPath drawingPath = effects::DrawingPath::Retained;
};

struct RunHooks {
    effects::EffectEvents* events = nullptr;  // hears the whole run, the end included
    // Called once the forms are created, before the clock runs: the place to
    // change the program's state the way a user would (tests do).
    std::function<void()> onStarted;
    // Each captured frame: its index in the schedule and the screen as RGBA.
    std::function<void(std::size_t frame, const std::vector<std::uint8_t>& rgba)> onFrame;
    bool lastFrameOnly = false;  // capture only the schedule's last frame
    std::function<void(std::uint64_t now)> onProgress;
    // Called at every file the program reads, start-up included, so that a
    // long start-up can be stopped: throwing ends the run (the forms are
    // destroyed) and passes on to the caller.
    std::function<void()> checkStop;
};

struct RunResult {
    // Texts of the error boxes the program showed (a refused INI write, an
    // exception that escaped a handler).
    std::vector<std::string> errorBoxes;
    // Set when the program ended before the end time (it asked to quit or
    // an exception escaped); the time it ended.
    bool endedEarly = false;
    std::uint64_t endTime = 0;
};

// Runs the program. Exceptions thrown by the hooks or by the path's source
// (a script file that went bad since it was checked) end the run (the forms
// are still destroyed) and pass on to the caller.
RunResult RunProgramOnDesktop(const RunSetup& setup, const RunHooks& hooks);

}  // namespace preview
