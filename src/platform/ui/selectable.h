#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handler.h"

namespace sw::ui {

// The tints a selectable gives its target graphic in each state.
struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color highlighted{0.92f, 0.92f, 0.92f, 1};
    Color pressed{0.75f, 0.75f, 0.75f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

// A widget the player acts on: it can be switched off (the game does it
// through its screen contexts), it is tinted by its state, it may hold the
// keyboard focus (Enter submits it), and it has a stable id by which tests
// and the --drive scripts find it.
class Selectable : public engine::Component, public PointerHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    // "Screen/Name", unique on a screen, for tests and scripts.
    std::string id;
    ColorBlock colors;
    // The graphic it tints; its own object's first graphic when not set.
    Graphic* targetGraphic = nullptr;

    bool IsInteractable() const { return m_interactable; }
    void SetInteractable(bool interactable);
    // Interactable itself and under interactable canvas groups (as last laid out).
    bool IsInteractableInHierarchy() const;
    State CurrentState() const;
    bool IsPressed() const { return m_pressed; }

    // Enter on the focused widget.
    virtual void OnSubmit() {}
    // Text the widget carries for the dump and for tap-text (a button's label).
    virtual std::string DisplayText() const;
    // Kind for the dump ("Button", "Toggle"...).
    virtual const char* Kind() const = 0;
    // Its value for the dump, as JSON (a slider's value, a toggle's state), or empty.
    virtual std::string ValueJson() const { return {}; }

    bool WantsPress() const override { return IsInteractableInHierarchy(); }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&, bool inside) override;
    void OnPressCancelled() override;
    void OnPointerEnter() override;
    void OnPointerExit() override;

    void OnDisable() override;
    void LateUpdate(float) override;

protected:
    Selectable() = default;
    Selectable(const Selectable& other);
    // A release inside after a press, when interactable.
    virtual void OnPressedAndReleased() {}
    Graphic* Target() const;

private:
    bool m_interactable = true;
    bool m_pressed = false;
    bool m_hovered = false;
};

}  // namespace sw::ui
