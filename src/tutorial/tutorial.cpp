/*
 * Walks a tutorial through its steps one at a time. Events and time go to the current step, which
 * calls OnStepCompleted when it is done; that moves the index on or marks the tutorial finished.
 * Finishing leaves the index on the last step, so a replay needs Initialize first.
 */
#include "tutorial/tutorial.h"

#include "tutorial/tutorial_manager.h"

namespace sw {

Tutorial::Tutorial(const Tutorial& other)
    : m_guid(other.m_guid),
      m_screen(other.m_screen),
      m_name(other.m_name),
      _currentStep(other._currentStep),
      _finished(other._finished) {
    _tutorialSteps.reserve(other._tutorialSteps.size());
    for (const auto& step : other._tutorialSteps) _tutorialSteps.push_back(step->Clone());
}

Tutorial& Tutorial::operator=(const Tutorial& other) {
    if (this != &other) {
        // Cloning into a temporary first leaves this tutorial unchanged if a Clone throws.
        Tutorial copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void Tutorial::Initialize() {
    _currentStep = 0;
    _finished = false;
    for (const auto& step : _tutorialSteps) step->Initialize();
}

TutorialStep* Tutorial::CurrentStep() {
    if (_finished || _currentStep < 0 || _currentStep >= static_cast<int>(_tutorialSteps.size()))
        return nullptr;
    return _tutorialSteps[static_cast<std::size_t>(_currentStep)].get();
}

bool Tutorial::TryGameEvent(TutorialGameEvent gameEvent, const std::vector<float>& parameters) {
    TutorialStep* step = CurrentStep();
    return step != nullptr && step->TryGameEvent(*this, gameEvent, parameters);
}

void Tutorial::OnStepCompleted() {
    if (_currentStep + 1 >= static_cast<int>(_tutorialSteps.size())) {
        _finished = true;
        TutorialManager::TutorialFinished();
        return;
    }
    ++_currentStep;
    // The next step gets this event inside the same call, so three steps that start on it and end
    // at once run through together.
    TryGameEvent(TutorialGameEvent::PreviousStepCompleted, {});
}

void Tutorial::Tick(float deltaTime) {
    if (TutorialStep* step = CurrentStep())
        step->Tick(*this, deltaTime);
}

}  // namespace sw
