/*
 * Tracks press and hover, derives one state from them and tints a graphic to match in LateUpdate.
 * A release becomes OnPressedAndReleased when the press was accepted, the pointer is inside and
 * the widget is still interactable. Interactability is worked out anew on each query, so a change
 * in a canvas group above needs no notice to the widget.
 */
#include "platform/ui/selectable.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"

namespace sw::ui {

// targetGraphic and the press and hover flags are left at their defaults, so a copy tints its own
// object's graphic and does not start out pressed.
Selectable::Selectable(const Selectable& other)
    : engine::Component(other),
      PointerHandler(other),
      id(other.id),
      colors(other.colors),
      m_interactable(other.m_interactable) {}

void Selectable::SetInteractable(bool interactable) {
    m_interactable = interactable;
    // Drops the press, so that switching the widget back on before the release does not turn that
    // release into a click.
    if (!interactable)
        m_pressed = false;
}

bool Selectable::IsInteractableInHierarchy() const {
    if (!m_interactable)
        return false;
    // Goes from the widget's own object up to the root; one enabled group that is not interactable
    // is enough to refuse.
    for (const engine::Transform* t = &GetTransform(); t != nullptr; t = t->Parent())
        if (const CanvasGroup* g = t->GetGameObject().GetComponent<CanvasGroup>();
            g != nullptr && g->Enabled() && !g->interactable)
            return false;
    return true;
}

Selectable::State Selectable::CurrentState() const {
    // The order of the tests is the priority: disabled hides a press, and a press hides the hover.
    if (!IsInteractableInHierarchy())
        return State::Disabled;
    if (m_pressed)
        return State::Pressed;
    if (m_hovered)
        return State::Highlighted;
    return State::Normal;
}

Graphic* Selectable::Target() const {
    return targetGraphic != nullptr ? targetGraphic : GetGameObject().GetComponent<Graphic>();
}

std::string Selectable::DisplayText() const {
    if (const Text* text = GetGameObject().GetComponentInChildren<Text>())
        return text->ShownText();
    return {};
}

void Selectable::OnPointerDown(const PointerEvent&) {
    m_pressed = IsInteractableInHierarchy();
}

void Selectable::OnPointerUp(const PointerEvent&, bool inside) {
    const bool wasPressed = m_pressed;
    // Cleared before the callback, which therefore sees the widget as no longer pressed.
    m_pressed = false;
    if (wasPressed && inside && IsInteractableInHierarchy())
        OnPressedAndReleased();
}

void Selectable::OnPressCancelled() {
    m_pressed = false;
}

void Selectable::OnPointerEnter() {
    m_hovered = true;
}

void Selectable::OnPointerExit() {
    m_hovered = false;
}

void Selectable::OnDisable() {
    EventSystem::Forget(this);
    // Cleared so that the widget does not come back with an old press or hover.
    m_pressed = false;
    m_hovered = false;
}

void Selectable::LateUpdate(float) {
    Graphic* target = Target();
    if (target == nullptr)
        return;
    switch (CurrentState()) {
        case State::Normal:
            target->SetStateTint(colors.normal);
            break;
        case State::Highlighted:
            target->SetStateTint(colors.highlighted);
            break;
        case State::Pressed:
            target->SetStateTint(colors.pressed);
            break;
        case State::Disabled:
            target->SetStateTint(colors.disabled);
            break;
    }
}

}  // namespace sw::ui
