#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/tween.h"

namespace sw::engine {
class GameObject;
class Transform;
}  // namespace sw::engine

namespace sw {

// One of the three stars of the results screen: lit or unlit, with a spin
// when it lights up and an idle turn while it stays lit. Its parts are the
// children "Active" (the lit look, holding the star model "Model") and
// "Inactive" (the unlit look), found when it wakes unless set before.
class EndOfPuzzleStar : public engine::ComponentT<EndOfPuzzleStar> {
public:
    static constexpr float ACTIVATION_TURN_DEGREES = 540.0f;
    static constexpr float ACTIVATION_TURN_DURATION = 0.75f;
    static constexpr float ACTIVATION_GROW_FACTOR = 1.5f;
    static constexpr float ACTIVATION_SHRINK_DURATION = 0.1875f;
    static constexpr float IDLE_DELAY = 5.0f;
    static constexpr float IDLE_TURN_DEGREES = 360.0f;
    static constexpr float IDLE_TURN_DURATION = 1.5f;

    engine::GameObject* _activeStar = nullptr;
    engine::GameObject* _inactiveStar = nullptr;
    engine::Transform* _activeStarModel = nullptr;

    // In the player's own puzzles (created, submitted) there are no stars:
    // the star hides for good. Otherwise the model's scale and rotation are
    // remembered.
    void Awake() override;

    void Activate();
    void StartActivatedIdleAnimation();
    void Deactivate();

    bool IsActivated() const { return _isActivated; }
    const engine::Tween& ActivationAnimation() const { return _activationAnimation; }
    const engine::Tween& IdleAnimation() const { return _idleAnimation; }

private:
    void StopAnimations();

    bool _isActivated = false;
    engine::Vector3 _initialScale{1.0f};
    engine::Quaternion _initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Tween _activationAnimation;
    engine::Tween _idleAnimation;
};

}  // namespace sw
