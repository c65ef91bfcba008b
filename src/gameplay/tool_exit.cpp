/*
 * Slides two doors apart and back with tweens whose targets derive from the rest positions Awake
 * records, so a move cut short and started again does not drift. Open, Close and Reset first kill
 * the running tweens, so old and new moves never compete for a door. Either door may be missing.
 */
#include "gameplay/tool_exit.h"

#include <utility>

#include "data/game_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"

namespace sw {

void ToolExit::Awake() {
    _leftDoor = GetTransform().Find(LEFT_DOOR_NAME);
    _rightDoor = GetTransform().Find(RIGHT_DOOR_NAME);
    if (_leftDoor != nullptr)
        _leftDoorStartPosition = _leftDoor->LocalPosition();
    if (_rightDoor != nullptr)
        _rightDoorStartPosition = _rightDoor->LocalPosition();
}

float ToolExit::Duration() const {
    // A higher game speed shortens the slide: 0.25 at speed 2 gives 0.125.
    return _movementDuration / GameManager::CurrentGameSpeed();
}

void ToolExit::KillDoorTweens() {
    _leftDoorTween.Kill();
    _rightDoorTween.Kill();
}

void ToolExit::Open(std::function<void()> onOpened) {
    KillDoorTweens();
    if (_rightDoor != nullptr) {
        _rightDoorTween = engine::DOLocalMove(
            *_rightDoor, _rightDoorStartPosition + engine::Vector3(_movement, 0, 0), Duration());
    }
    // Only the left door reports arrival, so without it the callback runs now, even if the right
    // door has just started sliding.
    if (_leftDoor == nullptr) {
        if (onOpened)
            onOpened();
        return;
    }
    _leftDoorTween = engine::DOLocalMove(
        *_leftDoor, _leftDoorStartPosition - engine::Vector3(_movement, 0, 0), Duration());
    if (onOpened)
        _leftDoorTween.OnComplete(std::move(onOpened));
}

void ToolExit::Close() {
    KillDoorTweens();
    if (_leftDoor != nullptr)
        _leftDoorTween = engine::DOLocalMove(*_leftDoor, _leftDoorStartPosition, Duration());
    if (_rightDoor != nullptr)
        _rightDoorTween = engine::DOLocalMove(*_rightDoor, _rightDoorStartPosition, Duration());
}

void ToolExit::Reset() {
    KillDoorTweens();
    if (_leftDoor != nullptr)
        _leftDoor->SetLocalPosition(_leftDoorStartPosition);
    if (_rightDoor != nullptr)
        _rightDoor->SetLocalPosition(_rightDoorStartPosition);
}

}  // namespace sw
