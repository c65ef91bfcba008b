#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tutorial/tutorial_step.h"

namespace sw {

// A scripted sequence of steps, run once per player: its guid goes to the
// finished-tutorials file when its last step completes.
class Tutorial {
public:
    std::string m_guid;
    // The screen whose tutorial manager runs it ("Puzzle").
    std::string m_screen;
    // What it teaches, for authors and tests.
    std::string m_name;
    std::vector<std::unique_ptr<TutorialStep>> _tutorialSteps;
    int _currentStep = 0;

    Tutorial() = default;
    Tutorial(const Tutorial& other);
    Tutorial& operator=(const Tutorial& other);
    Tutorial(Tutorial&&) = default;
    Tutorial& operator=(Tutorial&&) = default;

    // Back to the first step, no step running.
    void Initialize();
    // Offers the event to the current step; true when it started the step.
    bool TryGameEvent(TutorialGameEvent gameEvent, const std::vector<float>& parameters);
    // The current step completed: on to the next one, or the tutorial is finished.
    void OnStepCompleted();
    // Time passing for the current step.
    void Tick(float deltaTime);

    TutorialStep* CurrentStep();
    bool IsFinished() const { return _finished; }

private:
    bool _finished = false;
};

}  // namespace sw
