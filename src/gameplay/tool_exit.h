#pragma once

#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/tween.h"

namespace sw::engine {
class Transform;
}

namespace sw {

// A pair of small doors on the player's body through which a tool leaves:
// children "LeftDoor" and "RightDoor", sliding apart along their local x.
class ToolExit : public engine::ComponentT<ToolExit> {
public:
    static constexpr const char* LEFT_DOOR_NAME = "LeftDoor";
    static constexpr const char* RIGHT_DOOR_NAME = "RightDoor";

    // How far each door slides.
    float _movement = 0.1f;
    // At game speed 1.
    float _movementDuration = 0.25f;

    void Awake() override;

    // Slides the doors open; onOpened runs when the left door has arrived (at
    // once when this exit has no doors). A door animation that is stopped
    // before it arrives never calls it.
    void Open(std::function<void()> onOpened);
    void Close();
    // Stops both door animations and puts the doors back at once.
    void Reset();

    bool IsAnimating() const { return _leftDoorTween.IsActive() || _rightDoorTween.IsActive(); }
    engine::Transform* LeftDoor() const { return _leftDoor; }
    engine::Transform* RightDoor() const { return _rightDoor; }
    engine::Vector3 LeftDoorStartPosition() const { return _leftDoorStartPosition; }
    engine::Vector3 RightDoorStartPosition() const { return _rightDoorStartPosition; }

private:
    void KillDoorTweens();
    float Duration() const;

    engine::Transform* _leftDoor = nullptr;
    engine::Transform* _rightDoor = nullptr;
    engine::Vector3 _leftDoorStartPosition{0.0f};
    engine::Vector3 _rightDoorStartPosition{0.0f};
    engine::Tween _leftDoorTween;
    engine::Tween _rightDoorTween;
};

}  // namespace sw
