/*
 * Drives the star through its lit, idle and unlit states by swapping two child objects and
 * tweening one shared model. Awake has to run first, since it finds the children and records the
 * scale and rotation the other methods grow from and return to. Activate plays the spin but does
 * not begin the idle turn; the caller asks for that separately, and asking before Activate does
 * nothing.
 */
#include "gameplay/end_of_puzzle_star.h"

#include "data/game_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"

namespace sw {

namespace {

void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr)
        object->SetActive(shown);
}

}  // namespace

void EndOfPuzzleStar::Awake() {
    engine::Transform& self = GetTransform();
    if (_activeStar == nullptr) {
        if (engine::Transform* active = self.Find("Active"))
            _activeStar = &active->GetGameObject();
    }
    if (_inactiveStar == nullptr) {
        if (engine::Transform* inactive = self.Find("Inactive"))
            _inactiveStar = &inactive->GetGameObject();
    }
    // This lookup goes through the active star, so it has to follow the search for it above.
    // Without a model the star still switches its children, but no animation runs.
    if (_activeStarModel == nullptr && _activeStar != nullptr)
        _activeStarModel = _activeStar->GetTransform().Find("Model");

    const GameManager::GameMode mode = GameManager::CurrentGameMode();
    if (mode == GameManager::GameMode::CreatedPuzzles || mode == GameManager::GameMode::SubmittedPuzzles) {
        GetGameObject().SetActive(false);
        return;
    }
    if (_activeStarModel != nullptr) {
        _initialScale = _activeStarModel->LocalScale();
        _initialRotation = _activeStarModel->LocalRotation();
    }
}

void EndOfPuzzleStar::Activate() {
    _isActivated = true;
    Show(_activeStar, true);
    Show(_inactiveStar, false);
    if (_activeStarModel == nullptr)
        return;
    StopAnimations();
    engine::Transform& model = *_activeStarModel;
    using engine::Ease;
    engine::Sequence sequence = engine::NewSequence();
    // 540 degrees is one and a half turns, added to the model's present rotation. The joined tween
    // swells the model to 1.5 times its rest scale in the same 0.75 seconds, and the appended one
    // shrinks it back in 0.1875, so the whole takes 0.9375 seconds.
    sequence.Append(engine::DOLocalRotate(model, {0.0f, 0.0f, ACTIVATION_TURN_DEGREES},
                                          ACTIVATION_TURN_DURATION, engine::RotateMode::LocalAxisAdd)
                        .SetEase(Ease::OutCubic));
    sequence.Join(engine::DOScale(model, _initialScale * ACTIVATION_GROW_FACTOR, ACTIVATION_TURN_DURATION)
                      .SetEase(Ease::OutCubic));
    sequence.Append(
        engine::DOScale(model, _initialScale, ACTIVATION_SHRINK_DURATION).SetEase(Ease::OutCubic));
    sequence.SetTarget(&model);
    _activationAnimation = sequence;
}

void EndOfPuzzleStar::StartActivatedIdleAnimation() {
    if (!_isActivated || _activeStarModel == nullptr)
        return;
    if (_idleAnimation.IsActive())
        _idleAnimation.Kill();
    // The wait comes once; the turn then repeats for as long as the star stays lit.
    _idleAnimation = engine::DOLocalRotate(*_activeStarModel, {0.0f, 0.0f, IDLE_TURN_DEGREES},
                                           IDLE_TURN_DURATION, engine::RotateMode::LocalAxisAdd)
                         .SetEase(engine::Ease::InOutBack)
                         .SetDelay(IDLE_DELAY)
                         .SetLoops(-1, engine::LoopType::Restart);
}

void EndOfPuzzleStar::Deactivate() {
    _isActivated = false;
    Show(_inactiveStar, true);
    Show(_activeStar, false);
    // The tweens end before the pose is reset, or a running one would write over it.
    StopAnimations();
    if (_activeStarModel != nullptr) {
        _activeStarModel->SetLocalScale(_initialScale);
        _activeStarModel->SetLocalRotation(_initialRotation);
    }
}

void EndOfPuzzleStar::StopAnimations() {
    if (_activationAnimation.IsActive())
        _activationAnimation.Kill();
    if (_idleAnimation.IsActive())
        _idleAnimation.Kill();
}

}  // namespace sw
