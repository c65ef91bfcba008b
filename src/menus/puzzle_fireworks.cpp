/*
 * Starts and stops the rocket particle system as the main UI context changes. The subscription
 * lasts while the component is enabled; entering the solved context leads to Launch, any other
 * context to StopAndClear. Launch can also be called directly, and without a particle system
 * nothing happens.
 */
#include "menus/puzzle_fireworks.h"

#include <random>

#include "gameplay/puzzle_manager.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/transform.h"
#include "puzzle/puzzle_geometry_utils.h"
#include "ui/ui_contexts_manager.h"

namespace sw {

void PuzzleFireworks::OnEnable() {
    UIContextsManager::OnMainContextChanged.Subscribe(
        [this](const UIContext* previous, const UIContext* next) { OnMainContextChanged(previous, next); },
        this);
}

void PuzzleFireworks::OnDisable() {
    // Removes by owner, so the `this` passed to Subscribe must stay the same pointer.
    UIContextsManager::OnMainContextChanged.UnsubscribeOwner(this);
}

void PuzzleFireworks::OnMainContextChanged(const UIContext* /*previousContext*/,
                                           const UIContext* newContext) {
    if (_rockets == nullptr)
        return;
    if (newContext != &PuzzleUIManager::PuzzleClearedContext()) {
        StopAndClear();
        return;
    }
    if (!_startWithSolvedScreen)
        return;
    const PuzzleManager* puzzle = PuzzleManager::Instance;
    Launch(puzzle != nullptr && puzzle->ShorterSolutionFound);
}

void PuzzleFireworks::Awake() {
    Instance = this;
}

void PuzzleFireworks::OnDestroy() {
    if (Instance == this)
        Instance = nullptr;
}

void PuzzleFireworks::StopAndClear() {
    if (_rockets != nullptr)
        _rockets->Stop(true);
}

void PuzzleFireworks::Launch(bool shorter) {
    if (_rockets == nullptr)
        return;
    // Over the middle of the board, across its width.
    const PuzzleManager* puzzle = PuzzleManager::Instance;
    // Without a current puzzle the rockets keep their last place and width.
    if (puzzle != nullptr && puzzle->CurrentPuzzleDescription()) {
        const auto hull = PuzzleGeometryUtils::GetPuzzleHull(*puzzle->CurrentPuzzleDescription());
        GetTransform().SetPosition(hull.m_center);
        const float width = 2.0f * hull.m_radius;
        _rockets->emitBox = engine::Vector3(width, 0.0f, width * 0.5f);
    }
    // A plain solve draws 0.25 to 0.5 rockets per second, 2 to 4 seconds apart, hence the extra
    // one emitted below.
    std::uniform_real_distribution<float> rate(shorter ? SHORTER_SOLUTION_RATE_MIN : RATE_MIN,
                                               shorter ? SHORTER_SOLUTION_RATE_MAX : RATE_MAX);
    // The fixed seed gives each thread the same series of rates in every run.
    thread_local std::mt19937 random(7);
    _rockets->emissionRate = rate(random);
    _rockets->Play();
    _rockets->Emit(1);  // the first rocket at once
}

}  // namespace sw
