// A fresh simulated desktop for each test: the program's folder in a new
// temporary folder (TempFolder), the program-wide state and the random
// generator as at program load, and helpers to write the program's files and
// start it.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Global.h"
#include "app/Program.h"
#include "effects/Random.h"
#include "effects/TailBaseForm.h"
#include "platform/sim/PngWriter.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/TempFolder.h"

namespace testsupport {

// A width x height PNG of one RGBA colour at the host path `path`, its
// folder made as needed.
inline void WriteOneColourPng(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                              std::array<std::uint8_t, 4> rgba) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(std::size_t{width} * height * 4);
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) pixels.insert(pixels.end(), rgba.begin(), rgba.end());
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(sim::WritePngRgba(path.string(), width, height, pixels)) << path;
}

class SimFixture : public testing::Test {
protected:
    void SetUp() override {
        desktop().Reset();
        desktop().SetProgramFolder(temp_.Root().string());
        effects::ResetRandom();
        effects::TBaseForm::ResetSerialsForTests();
        app::ResetGlobalForTests();
    }

    void TearDown() override {
        owner_.reset();
        app::MainF = nullptr;
        app::MessageF = nullptr;
        app::AboutF = nullptr;
    }

    static sim::Desktop& desktop() { return sim::Desktop::Get(); }

    std::filesystem::path file(const std::string& relative) const { return temp_.Root() / relative; }

    void WriteFile(const std::string& relative, const std::string& text) { temp_.Write(relative, text); }

    std::string ReadFile(const std::string& relative) const { return temp_.Read(relative); }

    // A side x side PNG of one RGBA colour under Cursor\Img; returns its
    // program path.
    std::string WriteCursorImage(const std::string& name, std::uint32_t side, std::array<std::uint8_t, 4> rgba) {
        WriteOneColourPng(file("Cursor/Img/" + name + ".png"), side, side, rgba);
        return app::s_ExePath + "Cursor\\Img\\" + name + ".png";
    }

    // Creates the program's forms as the entry point does, the controller
    // with `wiring`.
    void StartProgram(const controller::ControllerWiring& wiring = {}) {
        owner_ = std::make_unique<app::FormOwner>();
        app::CreateProgramForms(*owner_, wiring);
    }

    // Runs `open`, which shows a dialog modally, with `whileUp` as what the
    // user does while the dialog is up: the dialog's own loop runs it, and
    // `open` returns once the dialog is closed (by `whileUp`, or else by the
    // user's close button). Fails when no modal showing ran `whileUp`.
    void RunModal(const std::function<void()>& open, const std::function<void()>& whileUp) {
        bool ran = false;
        desktop().modalSteps.push_back([&] {
            ran = true;
            whileUp();
        });
        open();
        if (ran) return;
        desktop().modalSteps.clear();  // it must not outlive this call
        ADD_FAILURE() << "no modal showing took the step";
    }

    // Ends the program as the entry point does; `onError` stands for the
    // error box (the default only records the text).
    void StopProgram(const std::function<void(const std::string&)>& onError = {}) {
        if (owner_)
            app::DestroyProgramForms(*owner_, [&](const std::string& e) {
                shutdownErrors_.push_back(e);
                if (onError) onError(e);
            });
        owner_.reset();
        app::MainF = nullptr;
        app::MessageF = nullptr;
        app::AboutF = nullptr;
    }

    TempFolder temp_;  // the program's folder
    std::unique_ptr<app::FormOwner> owner_;
    std::vector<std::string> shutdownErrors_;
};

}  // namespace testsupport
