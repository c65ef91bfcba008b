/*
 * Declares the component that shows a crate's colours and reports what is currently shown. Its
 * owner passes both colours to RefreshVisuals and may then ask for the change animation, while the
 * UI context event drives the solved effects separately. The pointers to parts do not own them and
 * may be null where a child is missing.
 */
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/tween.h"
#include "puzzle/puzzle_enums.h"

namespace sw::engine {
class GameObject;
class Transform;
}  // namespace sw::engine

namespace sw {

class ParticleEffect;
struct UIContext;

// The look of a crate: its colour marker, the marker of the objective it rests
// on, the on-objective particle effects and the change animation.
//
// Parts, found under the crate's "Visual" child when created:
//   "ObjectiveTypeVisuals"/"Objective1".."Objective4"
//   "ObjectiveBelowColors"/"Objective1".."Objective4"
//   "Particles"/"Main", "Burst", "Rotating", "PuzzleSolvedBurst" (ParticleEffect)
class CrateVisuals : public engine::ComponentT<CrateVisuals> {
public:
    // Added on each axis to a scale of 1.
    static constexpr float CHANGE_PUNCH = 0.1f;
    // Seconds at game speed 1; the current speed divides it.
    static constexpr float CHANGE_DURATION = 0.25f;
    static constexpr int CHANGE_VIBRATO = 10;
    static constexpr float CHANGE_ELASTICITY = 1.0f;
    // The three rotating values replace the "Rotating" effect's own while the solved context is
    // shown.
    static constexpr float SOLVED_ROTATING_LIFETIME = 3.0f;
    static constexpr float SOLVED_ROTATING_SPEED_MIN = 2.0f;
    static constexpr float SOLVED_ROTATING_SPEED_MAX = 5.0f;
    // This is a rate, so a longer growth duration also makes the final trail longer.
    static constexpr float SOLVED_TRAIL_GROWTH_PER_SECOND = 40.0f;
    static constexpr float SOLVED_TRAIL_GROWTH_DURATION = 0.5f;

    // Awake fills this only while it is null, so another context has to be assigned earlier.
    const UIContext* _onPuzzleSolvedContext = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // With playSounds false the look is updated silently, as when a state is restored.
    void RefreshVisuals(ObjectiveType objectiveType, ObjectiveType objectiveBelowType, bool playSounds);
    void CrateChangedAnimation();
    void OnMainContextChanged(const UIContext* previousContext, const UIContext* newContext);

    // For the board state and checks.
    bool IsOnObjective() const { return _isOnObjective; }
    // Looks at the marker's parent only, so it can be true even when no numbered child was found.
    bool IsColorMarkerShown() const;
    // The marker child shown (colour 1..4), 0 when hidden.
    int ShownColorMarker() const;
    // Numbered like ShownColorMarker, but for the objective under the crate.
    int ShownBelowColorMarker() const;
    bool AreObjectiveParticlesShown() const;
    bool IsPuzzleSolvedBurstShown() const;
    bool IsChangeAnimationRunning() const { return _onObjectiveTween.IsActive(); }
    ParticleEffect* MainEffect() const { return _mainEffect; }
    ParticleEffect* BurstEffect() const { return _burstEffect; }
    ParticleEffect* RotatingEffect() const { return _rotatingEffect; }
    ParticleEffect* PuzzleSolvedBurst() const { return _puzzleSolvedBurst; }

private:
    // Written by RefreshVisuals and current only as of its last call.
    bool _isOnObjective = false;

    void StopChangeAnimation();
    void StopTrailStretch();

    // Null until Awake has run, which is how the other methods tell that the parts still have to
    // be gathered.
    engine::Transform* _visual = nullptr;
    engine::GameObject* _objectiveTypeVisualsParent = nullptr;
    // Slot i belongs to colour i + 1; a slot is null where its child is missing.
    std::vector<engine::GameObject*> _objectiveTypeVisuals;
    engine::GameObject* _objectiveBelowColorsParent = nullptr;
    std::vector<engine::GameObject*> _objectiveBelowColors;
    ParticleEffect* _mainEffect = nullptr;
    ParticleEffect* _burstEffect = nullptr;
    ParticleEffect* _rotatingEffect = nullptr;
    ParticleEffect* _puzzleSolvedBurst = nullptr;
    // The four defaults are read from the effects in Awake and stay 0 where the effect is missing.
    float _defaultTrailLength = 0.0f;
    float _defaultRotatingLifetime = 0.0f;
    float _defaultRotatingSpeedMin = 0.0f;
    float _defaultRotatingSpeedMax = 0.0f;
    // Stays true after the trail tween has finished, until another context restores the length.
    bool _trailStretchStarted = false;
    ObjectiveType _shownObjectiveType = ObjectiveType::None;
    engine::Tween _onObjectiveTween;
    engine::Tween _trailTween;
};

}  // namespace sw
