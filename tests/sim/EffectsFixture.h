// Effect windows on a fresh simulated desktop, without the rest of the
// program: small PNG images written into the test's folder, particles and
// chain links created directly, and a stand-in controller window (a window of
// "another program") that collects the WM_EFFECT_DONE messages posted to it.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Global.h"
#include "app/Messages.h"
#include "effects/TailBaseForm.h"
#include "platform/Bitmap.h"
#include "platform/sim/PngWriter.h"
#include "tests/sim/SimFixture.h"

namespace testsupport {

class EffectsFixture : public SimFixture {
protected:
    using Point = platform::Point;
    using Kind = effects::ParticleKind;

    // A width x height PNG of one RGBA colour; returns its path.
    std::string WriteImage(const std::string& name, std::uint32_t width, std::uint32_t height,
                           std::array<std::uint8_t, 4> rgba = {200, 100, 50, 255}) {
        testsupport::WriteOneColourPng(file(name), width, height, rgba);
        return file(name).string();
    }

    std::unique_ptr<platform::Bitmap> Image32() {
        if (image32_.empty()) image32_ = WriteImage("a.png", 32, 32);
        return platform::Bitmap::FromFile(image32_);
    }

    // The stand-in controller: posts to it are recorded, never dispatched.
    platform::WindowHandle Controller() {
        if (!controller_) controller_ = desktop().AddForeignWindow("controller");
        return controller_;
    }

    // What the windows made here are handed: the stand-in controller, no
    // pool, no listener, and the drawing path of drawingPath_.
    effects::EffectWiring Wiring() { return {Controller(), nullptr, drawingPath_, nullptr}; }

    std::unique_ptr<effects::TItemFrom> Particle(Kind kind, std::int32_t alpha = 255) {
        return std::make_unique<effects::TItemFrom>(Wiring(), Image32(), alpha, kind, effects::Colouring::AsDrawn);
    }

    // The number a kind goes by in the catalogue and in WM_EFFECT_DONE.
    static std::intptr_t Number(Kind kind) { return static_cast<std::intptr_t>(kind); }

    static effects::EffectParams Params(std::vector<std::int32_t> values) {
        effects::EffectParams params;
        for (std::size_t i = 0; i < values.size(); ++i) params.Value[i] = values[i];
        params.ValueCount = static_cast<std::int32_t>(values.size());
        return params;
    }

    static void SetPointer(Point before, Point now) {
        app::g_pt_LastMousePos = before;
        app::g_pt_MousePos = now;
    }

    // The lParams (kinds) of the WM_EFFECT_DONE messages the window posted.
    std::vector<std::intptr_t> DoneKinds(const effects::TBaseForm& window) const {
        std::vector<std::intptr_t> kinds;
        for (const auto& posted : desktop().postedToForeign)
            if (posted.message.msg == app::WM_EFFECT_DONE && posted.message.wParam == window.Serial())
                kinds.push_back(posted.message.lParam);
        return kinds;
    }

    static const sim::WindowRecord& Record(const effects::TBaseForm& window) {
        const sim::WindowRecord* record = desktop().Find(window.Handle());
        EXPECT_NE(record, nullptr);
        static const sim::WindowRecord none;
        return record ? *record : none;
    }

    platform::WindowHandle controller_ = 0;
    effects::DrawingPath drawingPath_ = effects::DrawingPath::Retained;
    std::string image32_;
};

}  // namespace testsupport
