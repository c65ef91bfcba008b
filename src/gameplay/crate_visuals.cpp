/*
 * Paints a crate from its own colour and the colour under it, and plays the effects for a match
 * and for a solved puzzle. Awake gathers the parts and records the effects' default values.
 * RefreshVisuals sets markers, particles, tints and sound, and stores whether the two colours
 * match. The change animation and the reaction to the main UI context read that stored flag, so a
 * refresh has to come before them. The punch and trail tweens are kept as members so that they can
 * be killed before a restart or on destruction.
 */
#include "gameplay/crate_visuals.h"

#include "audio/sound_manager.h"
#include "data/game_manager.h"
#include "gameplay/board_camera.h"
#include "gameplay/board_parts.h"
#include "gameplay/particle_effect.h"
#include "gameplay/puzzle_screen.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "themes/default_themes.h"
#include "themes/theme_manager.h"
#include "ui/ui_contexts_manager.h"

namespace sw {

namespace {

ParticleEffect* EffectAt(engine::Transform* particles, const char* name) {
    if (particles == nullptr)
        return nullptr;
    engine::Transform* t = particles->Find(name);
    return t != nullptr ? t->GetGameObject().GetComponent<ParticleEffect>() : nullptr;
}

void Show(ParticleEffect* effect, bool shown) {
    if (effect != nullptr)
        effect->GetGameObject().SetActive(shown);
}

bool IsShown(const ParticleEffect* effect) {
    return effect != nullptr && effect->GetGameObject().ActiveSelf();
}

// A hidden parent gives 0 even if one of its children is still flagged active. Otherwise the
// result is the slot plus one: the look in slot 2 gives 3.
int ShownIndex(const engine::GameObject* parent, const std::vector<engine::GameObject*>& looks) {
    if (parent == nullptr || !parent->ActiveSelf())
        return 0;
    for (size_t i = 0; i < looks.size(); ++i)
        if (looks[i] != nullptr && looks[i]->ActiveSelf())
            return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace

void CrateVisuals::Awake() {
    _visual = &board_parts::VisualOf(GetTransform());
    engine::Transform* marker = _visual->Find("ObjectiveTypeVisuals");
    _objectiveTypeVisualsParent = marker != nullptr ? &marker->GetGameObject() : nullptr;
    _objectiveTypeVisuals = board_parts::NumberedChildren(marker, "Objective", 4);
    engine::Transform* below = _visual->Find("ObjectiveBelowColors");
    _objectiveBelowColorsParent = below != nullptr ? &below->GetGameObject() : nullptr;
    _objectiveBelowColors = board_parts::NumberedChildren(below, "Objective", 4);
    engine::Transform* particles = _visual->Find("Particles");
    _mainEffect = EffectAt(particles, "Main");
    _burstEffect = EffectAt(particles, "Burst");
    _rotatingEffect = EffectAt(particles, "Rotating");
    _puzzleSolvedBurst = EffectAt(particles, "PuzzleSolvedBurst");
    // The defaults are taken before the solved effects overwrite these values, so that
    // OnMainContextChanged can put them back later.
    if (_mainEffect != nullptr)
        _defaultTrailLength = _mainEffect->m_trailLength;
    if (_rotatingEffect != nullptr) {
        _defaultRotatingLifetime = _rotatingEffect->m_lifetime;
        _defaultRotatingSpeedMin = _rotatingEffect->m_startSpeedMin;
        _defaultRotatingSpeedMax = _rotatingEffect->m_startSpeedMax;
    }
    // A context assigned before Awake is kept.
    if (_onPuzzleSolvedContext == nullptr)
        _onPuzzleSolvedContext = &PuzzleScreen::PuzzleClearedContext();
}

void CrateVisuals::OnEnable() {
    UIContextsManager::OnMainContextChanged.Subscribe(
        [this](const UIContext* previous, const UIContext* next) { OnMainContextChanged(previous, next); },
        this);
}

void CrateVisuals::OnDisable() {
    UIContextsManager::OnMainContextChanged.UnsubscribeOwner(this);
}

// The tween callbacks hold raw pointers to the crate's parts, so both tweens must end while those
// parts still exist.
void CrateVisuals::OnDestroy() {
    StopChangeAnimation();
    StopTrailStretch();
}

void CrateVisuals::RefreshVisuals(ObjectiveType objectiveType, ObjectiveType objectiveBelowType,
                                  bool playSounds) {
    // A refresh may arrive before this component's Awake has run; the parts are then gathered
    // here.
    if (_visual == nullptr)
        Awake();
    StopChangeAnimation();
    // Two None values are equal but are no match, hence the second test.
    _isOnObjective = objectiveType == objectiveBelowType && objectiveBelowType != ObjectiveType::None;

    // Read before SetActive below changes it, because the sound choice compares the old visibility
    // with the new one.
    const bool markerWasShown = IsColorMarkerShown();
    const bool markerShown = objectiveType != ObjectiveType::None;
    if (_objectiveTypeVisualsParent != nullptr)
        _objectiveTypeVisualsParent->SetActive(markerShown);
    // Slots count from 0 and colours from 1: enum value 3 shows slot 2, the child "Objective3". A
    // value of 0 gives -1, which hides them all.
    board_parts::ShowOnly(_objectiveTypeVisuals, static_cast<int>(objectiveType) - 1);
    _shownObjectiveType = objectiveType;
    const bool markerVisibilityChanged = markerWasShown != markerShown;

    if (_objectiveBelowColorsParent != nullptr)
        _objectiveBelowColorsParent->SetActive(objectiveBelowType != ObjectiveType::None);
    board_parts::ShowOnly(_objectiveBelowColors, static_cast<int>(objectiveBelowType) - 1);

    // These three follow the match alone. The solved burst is only tinted here; showing it is left
    // to OnMainContextChanged.
    Show(_mainEffect, _isOnObjective);
    Show(_burstEffect, _isOnObjective);
    Show(_rotatingEffect, _isOnObjective);
    if (_isOnObjective) {
        // Without a theme manager or a current theme, the light default theme supplies the colour.
        const engine::Color c = ThemeManager::Instance != nullptr && ThemeManager::Instance->m_currentTheme
                                    ? ThemeManager::Instance->m_currentTheme->GetObjectiveColor(objectiveType)
                                    : DefaultThemes::Light()->GetObjectiveColor(objectiveType);
        const engine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
        // Nothing is clamped here, so a component may pass 1: a red of 0.89 becomes about 1.11.
        const engine::Color bright{1.25f * c.r, 1.25f * c.g, 1.25f * c.b, 1.25f * c.a};
        for (ParticleEffect* effect : {_rotatingEffect, _puzzleSolvedBurst}) {
            if (effect == nullptr)
                continue;
            effect->m_startColorMin = bright;
            effect->m_startColorMax = white;
        }
        // Alpha is fixed instead of scaled, so the glow stays translucent whatever alpha the theme
        // colour has.
        const engine::Color glowLow{1.25f * c.r, 1.25f * c.g, 1.25f * c.b, 0.35f};
        // The upper bound is 1.35 times the lower one: a red of 0.4 ranges from 0.5 to 0.675.
        const engine::Color glowHigh{1.35f * 1.25f * c.r, 1.35f * 1.25f * c.g, 1.35f * 1.25f * c.b, 0.5f};
        for (ParticleEffect* effect : {_mainEffect, _burstEffect}) {
            if (effect == nullptr)
                continue;
            effect->m_startColorMin = glowLow;
            effect->m_startColorMax = glowHigh;
        }
        if (playSounds)
            SoundManager::Play(sounds::OBJECTIVE_SUCCESS);
    } else if (playSounds && (objectiveBelowType != ObjectiveType::None || markerVisibilityChanged)) {
        // Heard when the crate rests on an objective of another colour, or when its own marker
        // appears or vanishes. Leaving an objective with the marker unchanged is silent.
        SoundManager::Play(sounds::OBJECTIVE_SET);
    }
}

void CrateVisuals::CrateChangedAnimation() {
    if (_visual == nullptr)
        Awake();
    StopChangeAnimation();
    engine::Transform* visual = _visual;
    const engine::Vector3 one{1.0f};
    // The scale is set to 1 before the punch and again when the tween is killed, so interrupted
    // punches cannot add up to a lasting change of size.
    visual->SetLocalScale(one);
    // A faster game shortens the punch: at speed 2 the 0.25 s become 0.125 s. The speed must not
    // be zero.
    _onObjectiveTween =
        engine::DOPunchScale(*visual, one * CHANGE_PUNCH, CHANGE_DURATION / GameManager::CurrentGameSpeed(),
                             CHANGE_VIBRATO, CHANGE_ELASTICITY);
    _onObjectiveTween.OnKill([visual, one] { visual->SetLocalScale(one); });
    // A change that does not end in a match, such as leaving an objective, does not shake the
    // camera.
    if (_isOnObjective && BoardCamera::Current != nullptr)
        BoardCamera::Current->Shake();
}

void CrateVisuals::StopChangeAnimation() {
    if (_onObjectiveTween.IsActive())
        _onObjectiveTween.Kill();
}

void CrateVisuals::StopTrailStretch() {
    if (_trailTween.IsActive())
        _trailTween.Kill();
}

void CrateVisuals::OnMainContextChanged(const UIContext*, const UIContext* newContext) {
    // The context is recognised by its address, not by its contents.
    if (newContext != nullptr && newContext == _onPuzzleSolvedContext) {
        // A crate that is off its objective when the puzzle is solved gets no burst.
        Show(_puzzleSolvedBurst, _isOnObjective);
        if (_rotatingEffect != nullptr) {
            _rotatingEffect->m_lifetime = SOLVED_ROTATING_LIFETIME;
            _rotatingEffect->m_startSpeedMin = SOLVED_ROTATING_SPEED_MIN;
            _rotatingEffect->m_startSpeedMax = SOLVED_ROTATING_SPEED_MAX;
        }
        if (_mainEffect != nullptr) {
            // An earlier stretch is stopped and the new one starts from the default length, so
            // repeated solved contexts do not lengthen the trail further.
            StopTrailStretch();
            _trailStretchStarted = true;
            ParticleEffect* main = _mainEffect;
            const float from = _defaultTrailLength;
            // 40 per second over 0.5 s adds 20 to the default length.
            const float to = from + SOLVED_TRAIL_GROWTH_PER_SECOND * SOLVED_TRAIL_GROWTH_DURATION;
            _trailTween = engine::Virtual(from, to, SOLVED_TRAIL_GROWTH_DURATION,
                                          [main](float v) { main->m_trailLength = v; });
            // Linear easing keeps the growth at that constant rate.
            _trailTween.SetEase(engine::Ease::Linear).SetTarget(&GetTransform());
        }
        return;
    }
    // Reached for any other context, a null one included.
    Show(_puzzleSolvedBurst, false);
    // The flag is tested instead of the tween because the tween may have finished long ago while
    // the trail is still stretched.
    if (_trailStretchStarted) {
        // Stopped before the default is written, or a running tween would overwrite it at its next
        // step.
        StopTrailStretch();
        _trailStretchStarted = false;
        if (_mainEffect != nullptr)
            _mainEffect->m_trailLength = _defaultTrailLength;
        if (_rotatingEffect != nullptr) {
            _rotatingEffect->m_lifetime = _defaultRotatingLifetime;
            _rotatingEffect->m_startSpeedMin = _defaultRotatingSpeedMin;
            _rotatingEffect->m_startSpeedMax = _defaultRotatingSpeedMax;
        }
    }
}

bool CrateVisuals::IsColorMarkerShown() const {
    return _objectiveTypeVisualsParent != nullptr && _objectiveTypeVisualsParent->ActiveSelf();
}

int CrateVisuals::ShownColorMarker() const {
    return ShownIndex(_objectiveTypeVisualsParent, _objectiveTypeVisuals);
}

int CrateVisuals::ShownBelowColorMarker() const {
    return ShownIndex(_objectiveBelowColorsParent, _objectiveBelowColors);
}

bool CrateVisuals::AreObjectiveParticlesShown() const {
    return IsShown(_mainEffect);
}

bool CrateVisuals::IsPuzzleSolvedBurstShown() const {
    return IsShown(_puzzleSolvedBurst);
}

}  // namespace sw
