/*
 * Holds one switch's toggle state and shows it through a SwitchVisuals component on the same
 * object and a scale tween on the visual child. Toggle and RestoreState both end a running press
 * before they refresh the colours; only Toggle starts a new press.
 */
#include "gameplay/switch.h"

#include "data/game_manager.h"
#include "gameplay/board_parts.h"
#include "gameplay/switch_visuals.h"
#include "gameplay/switches_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"

namespace sw {

void Switch::Awake() {
    _visual = &board_parts::VisualOf(GetTransform());
    _initialScale = _visual->LocalScale();
    RefreshVisuals();
}

void Switch::OnDestroy() {
    StopPressAnimation();
    if (SwitchesManager::Instance != nullptr)
        SwitchesManager::Instance->UnregisterSwitch(this);
}

void Switch::Toggle() {
    _toggleState = (_toggleState + 1) % 2;
    StopPressAnimation();
    // At game speed 2 each half lasts 0.1 / 2 = 0.05 seconds, so the whole press takes 0.1.
    const float half = PRESS_HALF_DURATION / GameManager::CurrentGameSpeed();
    engine::Transform* visual = _visual;
    const engine::Vector3 initial = _initialScale;
    engine::Sequence press = engine::NewSequence();
    press.Append(engine::DOScale(*visual, initial * PRESS_SCALE, half).SetEase(engine::Ease::OutSine));
    press.Append(engine::DOScale(*visual, initial, half).SetEase(engine::Ease::InSine));
    press.SetTarget(visual);
    // A press killed halfway would leave the visual shrunk, and the next press or a restored state
    // would start from there; this puts the full scale back. The lambda captures copies, not the
    // Switch.
    press.OnKill([visual, initial] { visual->SetLocalScale(initial); });
    _pressTween = press;
    RefreshVisuals();
}

void Switch::StopPressAnimation() {
    if (_pressTween.IsActive())
        _pressTween.Kill();
}

void Switch::RefreshVisuals() {
    if (auto* visuals = GetGameObject().GetComponent<SwitchVisuals>())
        visuals->RefreshVisuals(_toggleState);
}

ObjectStateRecord Switch::GetCurrentState() const {
    SwitchObjectState state;
    state.m_toggleState = _toggleState;
    return state;
}

void Switch::AppendStateKey(const IObjectState& objectState, StateKeyWriter& key) const {
    const auto* state = ObjectStateCast<SwitchObjectState>(&objectState);
    // A record of another type goes to the base class's version.
    if (state == nullptr)
        return ObjectWithState::AppendStateKey(objectState, key);
    key.WriteInt(state->m_toggleState);
}

void Switch::RestoreState(const IObjectState* objectState) {
    const auto* state = ObjectStateCast<SwitchObjectState>(objectState);
    if (state == nullptr)
        return;
    _toggleState = state->m_toggleState;
    StopPressAnimation();
    RefreshVisuals();
}

}  // namespace sw
