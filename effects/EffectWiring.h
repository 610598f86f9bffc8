// What every effect window is handed when it is made: whom it tells that its
// animation is over, where it takes its system window from, how it puts its
// frames on the screen, and who hears of what it does. The controller makes
// every effect window of the program and hands each one its own wiring; a
// test or a benchmark that makes windows by itself hands them what it needs.
#pragma once
#include "platform/Types.h"

namespace effects {

class EffectEvents;
class SpriteOverlay;
class WindowPool;

// How an effect window puts its frames on the screen. Retained (the
// product's way): a frame whose image did not change only moves the window
// and sets its constant alpha. Literal: every drawn frame renders and
// uploads its image anew. The literal way stays for the screenshot
// comparison and the benchmarks; nothing the user sets chooses it.
enum class DrawingPath { Retained, Literal };

struct EffectWiring {
    // Told WM_EFFECT_DONE when the animation is over (0: nobody is told).
    platform::WindowHandle controller = 0;
    // Where the window takes its system window from and hands it back to
    // when it goes (null: it creates its own and destroys it). Outlives the
    // window.
    WindowPool* pool = nullptr;
    DrawingPath drawingPath = DrawingPath::Retained;
    // Hears what the window does (null: nobody listens). Outlives the window.
    EffectEvents* events = nullptr;
    // The one-window drawing: the window has no system window of its own
    // and shows as a sprite of this overlay (null: the window draws itself,
    // one system window per image). Outlives the window. No pool and no
    // drawing path apply then.
    SpriteOverlay* overlay = nullptr;
};

}  // namespace effects
