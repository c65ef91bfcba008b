#pragma once

#include "gameplay/puzzle_screen.h"
#include "platform/engine/component.h"
#include "ui/ui_contexts_manager.h"

namespace sw {

// The puzzle screen's interface: switches the main screen context as plays
// start and end and as the puzzle is solved. Popups, figures and the buttons
// that lead on after a solve come with the interface toolkit.
class PuzzleUIManager : public engine::ComponentT<PuzzleUIManager>, public PuzzleScreen {
public:
    static inline thread_local PuzzleUIManager* Instance = nullptr;

    // The puzzle screen's main contexts (EditorContext()… PuzzleClearedContext())
    // are the PuzzleScreen's, which the layers below read too.
    const UIContext* _editorContext = &EditorContext();
    const UIContext* _beforePlayContext = &BeforePlayContext();
    const UIContext* _duringPlayContext = &DuringPlayContext();
    const UIContext* _puzzleClearedContext = &PuzzleClearedContext();

    // Creates the screen's main context manager on this object when there is none.
    void Awake() override;
    // Until the camera's opening move exists, the screen waits for the first
    // play as soon as it runs.
    void Start() override;
    void OnDestroy() override;

    bool IsBeforePlay() const override;
    bool IsDuringPlay() const override;

    void PlayStarted() override;
    void PlayFinished() override;
    void OnPuzzleSolved() override;
    void SetPuzzleContext() override;
    // The screen's interface on or off (tutorials switch it off while they
    // show the board alone).
    void ActivateUI(bool activate);
    bool IsUIActive() const { return _uiActive; }

    // The my-solution button is usable when the player's record of the puzzle
    // holds a solution. The button itself comes with the interface toolkit;
    // until then the state is kept here and each refresh is counted.
    void RefreshMySolutionButton();
    bool MySolutionButtonInteractable() const { return _mySolutionButtonInteractable; }
    int MySolutionButtonRefreshCount() const { return _mySolutionButtonRefreshCount; }

private:
    bool _uiActive = true;
    bool _mySolutionButtonInteractable = false;
    int _mySolutionButtonRefreshCount = 0;

    static void ChangeMainContext(const UIContext* context);
    static bool MainContextIs(const UIContext* context);
};

}  // namespace sw
