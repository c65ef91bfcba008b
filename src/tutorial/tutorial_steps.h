#pragma once

#include <string>

#include "tutorial/tutorial_step.h"

namespace sw {

// The kinds of step: each does its action when it starts, then behaves as
// the base step (completes on its end event, or at once).

class EmptyTutorialStep : public TutorialStepT<EmptyTutorialStep> {
public:
    const char* Kind() const override { return "EmptyTutorialStep"; }
};

class ShowTextTutorialStep : public TutorialStepT<ShowTextTutorialStep> {
public:
    enum class Position : int32_t { High = 0, Low = 1 };

    std::string _textLocalizationKey;
    Position _position = Position::High;
    // Where the bubble's arrow points while it is shown: "" nowhere,
    // "widget:ID" a widget of the screen by its stable id, "player" the
    // player, "tile:X,Z" a cell of the board.
    std::string _pointAt;

    const char* Kind() const override { return "ShowTextTutorialStep"; }
    void StartStep(Tutorial& tutorial) override;
};

class HideTextTutorialStep : public TutorialStepT<HideTextTutorialStep> {
public:
    const char* Kind() const override { return "HideTextTutorialStep"; }
    void StartStep(Tutorial& tutorial) override;
};

class BlockInteractionsTutorialStep : public TutorialStepT<BlockInteractionsTutorialStep> {
public:
    bool _changeRaycasts = false;
    bool _blockRaycasts = false;
    bool _changePuzzleInteractions = false;
    bool _blockPuzzleInteractions = false;

    const char* Kind() const override { return "BlockInteractionsTutorialStep"; }
    void StartStep(Tutorial& tutorial) override;
};

class ActivatePuzzleUITutorialStep : public TutorialStepT<ActivatePuzzleUITutorialStep> {
public:
    bool _activate = true;

    const char* Kind() const override { return "ActivatePuzzleUITutorialStep"; }
    void StartStep(Tutorial& tutorial) override;
};

// Completes _duration seconds after it starts, whatever happens meanwhile
// (its end event is not used).
class WaitTutorialStep : public TutorialStepT<WaitTutorialStep> {
public:
    float _duration = 0.0f;

    const char* Kind() const override { return "WaitTutorialStep"; }
    bool TryGameEvent(Tutorial& tutorial, TutorialGameEvent gameEvent,
                      const std::vector<float>& parameters) override;
    void StartStep(Tutorial& tutorial) override;
    void Tick(Tutorial& tutorial, float deltaTime) override;

private:
    float _elapsed = 0.0f;
};

}  // namespace sw
