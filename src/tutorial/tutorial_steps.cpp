/*
 * Performs the action of each kind of tutorial step as it starts, through the tutorial manager or
 * its static events, and then passes on to the base StartStep. The wait step stands apart: it
 * never calls the base StartStep, keeps its own clock in Tick and completes itself.
 */
#include "tutorial/tutorial_steps.h"

#include "tutorial/tutorial.h"
#include "tutorial/tutorial_manager.h"

namespace sw {

void ShowTextTutorialStep::StartStep(Tutorial& tutorial) {
    // Without a manager the text is skipped, but the base StartStep still runs.
    if (TutorialManager* manager = TutorialManager::Instance)
        manager->ShowText(_textLocalizationKey, _position, _pointAt);
    TutorialStep::StartStep(tutorial);
}

void HideTextTutorialStep::StartStep(Tutorial& tutorial) {
    if (TutorialManager* manager = TutorialManager::Instance)
        manager->HideText();
    TutorialStep::StartStep(tutorial);
}

void BlockInteractionsTutorialStep::StartStep(Tutorial& tutorial) {
    if (_changeRaycasts)
        if (TutorialManager* manager = TutorialManager::Instance)
            manager->BlockRaycasts(_blockRaycasts);
    if (_changePuzzleInteractions)
        TutorialManager::OnBlockPuzzleInteractions.Invoke(_blockPuzzleInteractions);
    TutorialStep::StartStep(tutorial);
}

void ActivatePuzzleUITutorialStep::StartStep(Tutorial& tutorial) {
    TutorialManager::OnActivatePuzzleUI.Invoke(_activate);
    TutorialStep::StartStep(tutorial);
}

bool WaitTutorialStep::TryGameEvent(Tutorial& tutorial, TutorialGameEvent gameEvent,
                                    const std::vector<float>& parameters) {
    // Once waiting, only time ends it.
    if (IsRunning())
        return false;
    return TutorialStep::TryGameEvent(tutorial, gameEvent, parameters);
}

// Resetting the clock makes a step that is started again wait its full time; a _duration of 0
// completes here, without a Tick.
void WaitTutorialStep::StartStep(Tutorial& tutorial) {
    _elapsed = 0.0f;
    if (_duration <= 0.0f)
        Complete(tutorial);
}

void WaitTutorialStep::Tick(Tutorial& tutorial, float deltaTime) {
    if (!IsRunning())
        return;
    _elapsed += deltaTime;
    if (_elapsed >= _duration)
        Complete(tutorial);
}

}  // namespace sw
