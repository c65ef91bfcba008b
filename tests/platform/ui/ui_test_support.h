#pragma once

#include <memory>

#include "platform/engine/display.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_input.h"
#include "platform/headless/headless_runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_builder.h"

namespace sw::testing {

// A headless runtime at a given screen size with a simulated person; canvases
// made in it are laid out for that screen.
struct UiScreen {
    explicit UiScreen(int width = 1280, int height = 720) {
        engine::Display::Reset();
        engine::Display::SetScreenSize(width, height);
        person = std::make_unique<engine::headless::SimulatedInput>(runtime);
    }
    ~UiScreen() {
        person.reset();
        runtime.GetWorld().DestroyAll();
        engine::Display::Reset();
    }
    engine::headless::HeadlessRuntime runtime;
    std::unique_ptr<engine::headless::SimulatedInput> person;
};

}  // namespace sw::testing
