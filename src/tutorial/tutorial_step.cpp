/*
 * Runs a step's life: idle until its start event, running until its end event, then handing on to
 * the tutorial.
 */
#include "tutorial/tutorial_step.h"

#include "tutorial/tutorial.h"

namespace sw {

void TutorialStep::Initialize() {
    _currentStepGuid.clear();
    _startedSteps.clear();
}

bool TutorialStep::Matches(TutorialGameEvent stepEvent, const std::vector<float>& stepParameters,
                           TutorialGameEvent raisedEvent, const std::vector<float>& raisedParameters) {
    // Extra raised values are ignored: prefix {1} matches raised {1, 3}, an empty prefix matches
    // any list, and raised {1} fails prefix {1, 3}.
    if (stepEvent != raisedEvent || raisedParameters.size() < stepParameters.size())
        return false;
    for (std::size_t i = 0; i < stepParameters.size(); ++i)
        if (stepParameters[i] != raisedParameters[i])
            return false;
    return true;
}

bool TutorialStep::TryGameEvent(Tutorial& tutorial, TutorialGameEvent gameEvent,
                                const std::vector<float>& parameters) {
    if (!IsRunning()) {
        if (!Matches(_startEvent, _startParams, gameEvent, parameters))
            return false;
        // Marked before StartStep, because a step that ends immediately completes inside it and
        // clears the marker again.
        _currentStepGuid = RUNNING_MARKER;
        _startedSteps.insert(_currentStepGuid);
        StartStep(tutorial);
        return true;
    }
    if (Matches(_endEvent, _endParams, gameEvent, parameters))
        Complete(tutorial);
    // Completing a step still answers false; true is kept for a start.
    return false;
}

void TutorialStep::StartStep(Tutorial& tutorial) {
    if (_endsImmediately)
        Complete(tutorial);
}

void TutorialStep::Tick(Tutorial&, float) {}

void TutorialStep::Complete(Tutorial& tutorial) {
    _currentStepGuid.clear();
    tutorial.OnStepCompleted();
}

}  // namespace sw
