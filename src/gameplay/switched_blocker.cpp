/*
 * Moves a blocker between raised and lowered and keeps its collision registration in step.
 * ToggleState and RestoreStateOf set the flag, then RefreshVisuals either jumps to the end state
 * or starts tweens, registers the blocker as solid and waits for the physics manager's tick, where
 * OnObjectsExactlyOnTile finishes the change. The two concrete kinds add their own record type,
 * lowered height and turning parts.
 */
#include "gameplay/switched_blocker.h"

#include "data/game_manager.h"
#include "gameplay/board_parts.h"
#include "gameplay/physics_manager.h"
#include "gameplay/switches_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "puzzle/extension_methods.h"

namespace sw {

// Besides the bases, only the raised flag is copied. Pointers to parts, tweens and the tick
// subscription start empty, so a clone looks up its own parts instead of moving the source's.
SwitchedBlocker::SwitchedBlocker(const SwitchedBlocker& other)
    : ObjectWithState(other), ITogglable(other), _isUp(other._isUp) {}

void SwitchedBlocker::Awake() {
    _visual = &board_parts::VisualOf(GetTransform());
    _turningParts = FindTurningParts();
    _turningPartsRotations.clear();
    for (engine::Transform* part : _turningParts) _turningPartsRotations.push_back(part->LocalRotation());
}

// A disabled blocker no longer hears the tick, whose handler captures this pointer.
void SwitchedBlocker::OnDisable() {
    ObjectWithState::OnDisable();
    UnsubscribeFromTick();
}

void SwitchedBlocker::OnDestroy() {
    StopAnimations();
    if (SwitchesManager::Instance != nullptr)
        SwitchesManager::Instance->UnregisterTogglable(this);
}

engine::Vector3Int SwitchedBlocker::TilePosition() const {
    return ExtensionMethods::ToVector3IntZeroY(GetTransform().Position());
}

bool SwitchedBlocker::ToggleState(bool instantly) {
    // Only a played rise can be refused; sinking and instant changes go through whatever stands on
    // the tile.
    if (!instantly && !_isUp && PhysicsManager::HasMovableObjectAt(TilePosition()))
        return false;
    _isUp = !_isUp;
    RefreshVisuals(instantly);
    return true;
}

void SwitchedBlocker::SetInitState(bool startsUp) {
    // If the flag already matches, nothing runs here: height and collision registration stay as
    // they are.
    if (_isUp != startsUp)
        ToggleState(true);
}

void SwitchedBlocker::StopAnimations() {
    if (_heightTween.IsActive())
        _heightTween.Kill();
    for (engine::Tween& turn : _turnTweens)
        if (turn.IsActive())
            turn.Kill();
    _turnTweens.clear();
}

// Angles pair with parts by index; Awake fills both lists together. A killed turn stops at a
// partial angle, and the next one must begin from rest.
void SwitchedBlocker::ResetTurningParts() {
    for (size_t i = 0; i < _turningParts.size(); ++i)
        _turningParts[i]->SetLocalRotation(_turningPartsRotations[i]);
}

void SwitchedBlocker::RefreshVisuals(bool instantly) {
    // Old tweens must end before the parts are reset or the height is set, or they would go on
    // moving the visual.
    StopAnimations();
    UnsubscribeFromTick();
    // A state may be applied before Awake has found the parts.
    if (_visual == nullptr)
        Awake();
    ResetTurningParts();
    const float targetHeight = _isUp ? 0.0f : LoweredHeight();
    engine::GameObject* self = &GetGameObject();
    if (instantly) {
        m_isMoving = false;
        engine::Vector3 p = _visual->LocalPosition();
        p.y = targetHeight;
        _visual->SetLocalPosition(p);
        if (_isUp)
            PhysicsManager::RegisterCollidingObject(self);
        else
            PhysicsManager::UnregisterCollidingObject(self);
        return;
    }
    // Solid while it moves either way; a sinking one is let go at the next tick.
    PhysicsManager::RegisterCollidingObject(self);
    m_isMoving = true;
    // At game speed 2 the move takes (1/3) / 2 = 1/6 of a second.
    const float duration = MOVE_DURATION / GameManager::CurrentGameSpeed();
    _heightTween = engine::DOLocalMoveY(*_visual, targetHeight, duration).SetEase(engine::Ease::OutSine);
    const float turn = _isUp ? -360.0f : 360.0f;
    for (size_t i = 0; i < _turningParts.size(); ++i) {
        engine::Transform* part = _turningParts[i];
        const engine::Quaternion rest = _turningPartsRotations[i];
        engine::Tween spin =
            engine::DOLocalRotate(*part, engine::EulerAngles(rest) + engine::Vector3(0.0f, turn, 0.0f),
                                  duration, engine::RotateMode::FastBeyond360)
                .SetEase(engine::Ease::Linear);
        spin.OnComplete([part, rest] { part->SetLocalRotation(rest); });
        _turnTweens.push_back(spin);
    }
    SubscribeToTick();
}

// The tick, not the tween's end, closes the move: a lowered blocker stops being solid here, while
// a raised one keeps its registration.
void SwitchedBlocker::OnObjectsExactlyOnTile() {
    if (!_isUp)
        PhysicsManager::UnregisterCollidingObject(&GetGameObject());
    m_isMoving = false;
    UnsubscribeFromTick();
}

void SwitchedBlocker::SubscribeToTick() {
    if (_subscribedToTick)
        return;
    PhysicsManager::OnObjectsExactlyOnTile.Subscribe([this] { OnObjectsExactlyOnTile(); }, this);
    _subscribedToTick = true;
}

void SwitchedBlocker::UnsubscribeFromTick() {
    if (!_subscribedToTick)
        return;
    PhysicsManager::OnObjectsExactlyOnTile.UnsubscribeOwner(this);
    _subscribedToTick = false;
}

ObjectStateRecord ToggleBlocker::GetCurrentState() const {
    return CaptureState<ToggleBlockerObjectState>();
}

void ToggleBlocker::AppendStateKey(const IObjectState& objectState, StateKeyWriter& key) const {
    AppendStateKeyOf<ToggleBlockerObjectState>(objectState, key);
}

void ToggleBlocker::RestoreState(const IObjectState* objectState) {
    RestoreStateOf<ToggleBlockerObjectState>(objectState);
}

std::vector<engine::Transform*> ToggleBlocker::FindTurningParts() {
    return {&board_parts::VisualOf(GetTransform())};
}

ObjectStateRecord PassThroughBlocker::GetCurrentState() const {
    return CaptureState<PassThroughBlockerObjectState>();
}

void PassThroughBlocker::AppendStateKey(const IObjectState& objectState, StateKeyWriter& key) const {
    AppendStateKeyOf<PassThroughBlockerObjectState>(objectState, key);
}

void PassThroughBlocker::RestoreState(const IObjectState* objectState) {
    RestoreStateOf<PassThroughBlockerObjectState>(objectState);
}

std::vector<engine::Transform*> PassThroughBlocker::FindTurningParts() {
    std::vector<engine::Transform*> heads;
    engine::Transform* tops = board_parts::VisualOf(GetTransform()).Find("ScrewTops");
    // Without a "ScrewTops" child the list stays empty and only the height moves.
    if (tops != nullptr)
        for (size_t i = 0; i < tops->ChildCount(); ++i) heads.push_back(tops->GetChild(i));
    return heads;
}

}  // namespace sw
