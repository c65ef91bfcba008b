#pragma once

#include <array>

#include "online/firestore_data.h"

#include <functional>
#include <memory>

#include "gameplay/puzzle_screen.h"
#include "platform/engine/component.h"
#include "puzzle/puzzles_data.h"
#include "ui/ui_contexts_manager.h"

namespace sw::ui {
class Button;
class Slider;
class Text;
}  // namespace sw::ui

namespace sw {

class ThemeUiElement;

class PopupPrompt;

// The puzzle screen's interface: switches the main screen context as plays
// start and end and as the puzzle is solved; owns the options popup (game
// speed, reset, leaving), the hints popup (hint share, the advertisement
// button, the player's own solution), the solved screen's button that leads
// on (next puzzle, publish or exit) and the generic prompts; creates the
// played record at the first play. Its widgets are made by BuildControls on
// the puzzle screen's canvas; without them (tools, tests of the board) the
// rules run the same.
class PuzzleUIManager : public engine::ComponentT<PuzzleUIManager>, public PuzzleScreen {
public:
    static inline thread_local PuzzleUIManager* Instance = nullptr;

    // The puzzle screen's main contexts (EditorContext()… PuzzleClearedContext())
    // are the PuzzleScreen's, which the layers below read too.
    const UIContext* _editorContext = &EditorContext();
    const UIContext* _beforePlayContext = &BeforePlayContext();
    const UIContext* _duringPlayContext = &DuringPlayContext();
    const UIContext* _puzzleClearedContext = &PuzzleClearedContext();

    // Stable widget ids, for tests, --drive scripts and tutorials.
    static constexpr const char* OPTIONS_ID = "Puzzle/OptionsButton";
    static constexpr const char* HINTS_ID = "Puzzle/HintsButton";
    static constexpr const char* GAME_SPEED_SLIDER_ID = "Puzzle/GameSpeedSlider";
    static constexpr const char* OPTIONS_RESET_ID = "Puzzle/OptionsReset";
    static constexpr const char* OPTIONS_EXIT_ID = "Puzzle/OptionsExit";
    static constexpr const char* HINTS_SLIDER_ID = "Puzzle/HintsShareSlider";
    static constexpr const char* AD_BUTTON_ID = "Puzzle/HintsAdButton";
    static constexpr const char* MY_SOLUTION_ID = "Puzzle/MySolutionButton";
    static constexpr const char* SOLVED_ACTION_ID = "Puzzle/SolvedAction";
    static constexpr const char* SOLVED_CLOSE_ID = "Puzzle/SolvedClose";
    // The control modes: one button on the player, two, or the screen's pad.
    static constexpr const char* CONTROLS_ONE_BUTTON_ID = "Puzzle/ControlsOneButton";
    static constexpr const char* CONTROLS_TWO_BUTTONS_ID = "Puzzle/ControlsTwoButtons";
    static constexpr const char* CONTROLS_UI_BUTTONS_ID = "Puzzle/ControlsUiButtons";

    // The hint share in tenths (the slider's steps).
    static constexpr int MIN_HINTS_TENTHS = 1, MAX_HINTS_TENTHS = 10, DEFAULT_HINTS_TENTHS = 3;
    static constexpr int PUZZLES_PER_PAGE = 6;
    // Set once the notice that an online puzzle went to the library was shown.
    static constexpr const char* ADDED_TO_LIBRARY_KEY = "ADDED_TO_LIBRARY_KEY";

    enum class SolvedAction { NextPuzzle, Publish, Exit };

    PopupPrompt* _optionsPopupPrompt = nullptr;
    PopupPrompt* _hintsPrompt = nullptr;
    PopupPrompt* _genericPrompt = nullptr;
    PopupPrompt* _genericInfo = nullptr;
    ui::Slider* _gameSpeedSlider = nullptr;
    ui::Slider* _hintsPercentageSlider = nullptr;
    ui::Text* _gameSpeedText = nullptr;
    ui::Text* _hintsPercentageText = nullptr;
    ui::Button* _adButton = nullptr;
    ui::Text* _adButtonText = nullptr;
    ui::Button* _mySolutionButton = nullptr;
    ui::Text* _mySolutionButtonText = nullptr;
    ui::Button* _resetButton = nullptr;
    engine::GameObject* _solvedPanel = nullptr;
    ui::Button* _solvedActionButton = nullptr;
    ui::Text* _solvedActionText = nullptr;

    // The popups and the solved screen's buttons on the puzzle screen's
    // canvas; the options and hints buttons are the caller's, placed where
    // it wants them.
    void BuildControls(engine::Transform& canvasRoot, ui::Button& optionsButton, ui::Button& hintsButton);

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

    // --- Bound to the controls ---------------------------------------------
    void ShowOptions();
    void OnGameSpeedChanged(float value);
    void ResetPuzzle();
    void ShowHintsPrompt();
    void RefreshHintsPercentageText();
    void OnAdButtonClicked();
    void OnMySolutionButtonClicked();
    void ExitPuzzle();
    void OnHidePuzzleSolvedUI();
    void OnActionPuzzleSolvedUI();
    // The generic question "Gameplay/Lose solution"; its accept runs onAccept.
    void ShowLoseSolutionWarningPrompt(std::function<void()> onAccept);

    // What the solved screen's button does for the puzzle now open: the next
    // built-in puzzle when it has never been played, publishing for a
    // created puzzle, else leaving.
    static SolvedAction ChooseSolvedAction();
    SolvedAction CurrentSolvedAction() const { return _solvedAction; }
    // A new state of the open puzzle's cloud document: a changed creator name
    // is kept, and a shorter solution is taken once the game's own board has
    // replayed it to a solve in exactly its number of plays.
    void OnCloudDocument(const FirestoreData::CreatedPuzzleFromFirestore& document);
    // The hint share the slider gives, 0.1 to 1.
    float HintsShare() const;
    // The built-in puzzle after the open one, or none.
    static std::shared_ptr<PuzzleData> NextBuiltInPuzzle();

    // The my-solution button is usable when the player's record of the puzzle
    // holds a solution. The button itself comes with the interface toolkit;
    // until then the state is kept here and each refresh is counted.
    void RefreshMySolutionButton();
    bool MySolutionButtonInteractable() const { return _mySolutionButtonInteractable; }
    int MySolutionButtonRefreshCount() const { return _mySolutionButtonRefreshCount; }

private:
    bool _uiActive = true;
    void CreatePlayedRecordIfNone();
    void ShowInfo(const char* key);
    void RefreshControls();
    void RefreshSolvedButtons();
    SolvedAction _solvedAction = SolvedAction::Exit;
    bool _levelStartLogged = false;
    // The open community puzzle's cloud document, followed while the screen
    // lives: a shorter solution found by others becomes the puzzle's.
    void FollowCloudDocument();
    void AdoptCloudSolution(const std::string& guid, const std::vector<int32_t>& solution);
    int _cloudListener = 0;
    void RefreshControlModeButtons();
    std::array<ThemeUiElement*, 3> _controlModeBackgrounds{};

    bool _mySolutionButtonInteractable = false;
    int _mySolutionButtonRefreshCount = 0;

    static void ChangeMainContext(const UIContext* context);
    static bool MainContextIs(const UIContext* context);
};

}  // namespace sw
