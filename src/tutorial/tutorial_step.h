#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tutorial/tutorial_game_event.h"

namespace sw {

class Tutorial;

// What the tutorial runner asks of every step.
class ITutorialStep {
public:
    virtual ~ITutorialStep() = default;
    // Offers an event: true when it started the step.
    virtual bool TryGameEvent(Tutorial& tutorial, TutorialGameEvent gameEvent,
                              const std::vector<float>& parameters) = 0;
    virtual void StartStep(Tutorial& tutorial) = 0;
};

// One step of a tutorial: it starts on one event (with a prefix of its
// parameters), does its action, and completes on another event, or at once.
class TutorialStep : public ITutorialStep {
public:
    // What _currentStepGuid holds while the step runs.
    static constexpr const char* RUNNING_MARKER = "running";

    TutorialGameEvent _startEvent = TutorialGameEvent::PreviousStepCompleted;
    std::vector<float> _startParams;
    bool _endsImmediately = false;
    TutorialGameEvent _endEvent = TutorialGameEvent::PreviousStepCompleted;
    std::vector<float> _endParams;
    std::string _currentStepGuid;
    std::set<std::string> _startedSteps;

    // The step's kind as the asset names it ("ShowTextTutorialStep").
    virtual const char* Kind() const = 0;
    virtual std::unique_ptr<TutorialStep> Clone() const = 0;

    // Not running, never started.
    void Initialize();
    bool IsRunning() const { return !_currentStepGuid.empty(); }

    bool TryGameEvent(Tutorial& tutorial, TutorialGameEvent gameEvent,
                      const std::vector<float>& parameters) override;
    // The base action: a step that ends immediately completes here.
    void StartStep(Tutorial& tutorial) override;
    // Time passing while the step is current (frames of the screen).
    virtual void Tick(Tutorial& tutorial, float deltaTime);

    // A raised (event, parameters) matches a step's (event, prefix) when the
    // events are equal and the raised list starts with the prefix.
    static bool Matches(TutorialGameEvent stepEvent, const std::vector<float>& stepParameters,
                        TutorialGameEvent raisedEvent, const std::vector<float>& raisedParameters);

protected:
    // Stops running and lets the tutorial go on.
    void Complete(Tutorial& tutorial);
};

template <class Derived>
class TutorialStepT : public TutorialStep {
public:
    std::unique_ptr<TutorialStep> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace sw
