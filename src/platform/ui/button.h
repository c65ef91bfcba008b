#pragma once

#include "platform/engine/event.h"
#include "platform/ui/selectable.h"

namespace sw::ui {

// Clicked by a press released inside it, by Enter while it has the focus, or
// by code (Click). A button that is not interactable does nothing.
class Button : public UiComponentT<Button, Selectable> {
public:
    Button() = default;
    // Listeners are not copied with a template: each copy gets its own.
    Button(const Button& other) : UiComponentT(other) {}

    engine::Event<> onClick;

    // True when the click happened.
    bool Click();
    void OnSubmit() override { Click(); }
    const char* Kind() const override { return "Button"; }

protected:
    void OnPressedAndReleased() override { Click(); }
};

}  // namespace sw::ui
