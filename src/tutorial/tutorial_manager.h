#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "puzzle/direction.h"
#include "puzzle/player_action.h"
#include "tutorial/tutorial.h"
#include "tutorial/tutorial_game_event.h"
#include "tutorial/tutorial_steps.h"

namespace sw::engine {
class GameObject;
}
namespace sw::ui {
class Text;
}

namespace sw {

// Runs the tutorials of one screen: every game event reaches it through the
// static OnGameEvent, the running tutorial (or the first whose current step
// starts on the event) takes it, and steps show the text bubble, block
// touches, switch the board's input or the puzzle interface, or wait. It
// lives on its own canvas (the bubble, its arrow and the touch blocker) and
// removes itself when no tutorial of the screen is left to run.
//
// The board's input and the puzzle interface belong to the screens above;
// steps reach them through OnBlockPuzzleInteractions and OnActivatePuzzleUI,
// which those screens listen to.
class TutorialManager : public engine::ComponentT<TutorialManager> {
public:
    using GameEvent = TutorialGameEvent;
    using Position = ShowTextTutorialStep::Position;

    static inline thread_local TutorialManager* Instance = nullptr;

    // The canvas order: above the head-up display, below popups.
    static constexpr int SORTING_ORDER = 50;
    static constexpr const char* BUBBLE_ID = "Tutorials/Bubble";
    static constexpr const char* TEXT_ID = "Tutorials/Text";
    static constexpr const char* ARROW_ID = "Tutorials/Arrow";
    static constexpr const char* BLOCKER_ID = "Tutorials/Blocker";

    // Every event, with its parameters, whether or not a screen has tutorials.
    static thread_local engine::Event<GameEvent, const std::vector<float>&> OnGameEventRaised;
    // A play started: (tool, direction).
    static thread_local engine::Event<sw::PlayerAction, Direction> OnPlayerAction;
    // A play came to rest with the player on (x, z).
    static thread_local engine::Event<int, int> OnPlayerAtPosition;
    // A step asks that the board's input be ignored (true) or allowed again.
    static thread_local engine::Event<bool> OnBlockPuzzleInteractions;
    // A step switches the puzzle screen's interface off (false) or on.
    static thread_local engine::Event<bool> OnActivatePuzzleUI;

    // The single entry for all game code; without a manager on the screen
    // only the events above are raised.
    static void OnGameEvent(GameEvent gameEvent, const std::vector<float>& parameters);
    // The active tutorial completed its last step: remembered, dropped.
    static void TutorialFinished();

    // Creates the manager on a canvas of its own, with the screen's tutorials.
    static TutorialManager& Build(std::vector<std::shared_ptr<Tutorial>> tutorials);

    std::vector<std::shared_ptr<Tutorial>> _tutorials;
    std::shared_ptr<Tutorial> _activeTutorial;

    // The look (made by Build).
    engine::GameObject* _raycastsBlocker = nullptr;
    engine::GameObject* _safeArea = nullptr;
    struct Placement {
        engine::Vector2 anchorMin, anchorMax, anchoredPosition;
        engine::Vector2 size{940.0f, 250.0f};
    };
    Placement _textHighPosition{{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -330.0f}};
    // Low enough to leave the board's middle free, high enough that the
    // arrow over a bottom-bar button stands between the bar and the bubble.
    Placement _textLowPosition{{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 480.0f}};
    // Pixels from the screen's bottom that a low text keeps clear, for the
    // controls a screen has there; nothing when unset.
    static inline thread_local std::function<float()> LowTextClearance;
    // On a wide screen the board fills the middle, so the bubble keeps to a
    // column at the right edge (away from the play strip on the left), still
    // high or low: under the top bar, or far enough above the bottom bar for
    // the arrow over a button to stand below it.
    static constexpr float WIDE_BUBBLE_WIDTH = 600.0f, WIDE_BUBBLE_HEIGHT = 290.0f;
    // Canvas units from the screen's right edge to the column's middle.
    static constexpr float WIDE_BUBBLE_INSET = 330.0f;
    Placement _textWideHighPosition{
        {1.0f, 1.0f}, {1.0f, 1.0f}, {-WIDE_BUBBLE_INSET, -370.0f}, {WIDE_BUBBLE_WIDTH, WIDE_BUBBLE_HEIGHT}};
    Placement _textWideLowPosition{
        {1.0f, 0.0f}, {1.0f, 0.0f}, {-WIDE_BUBBLE_INSET, 500.0f}, {WIDE_BUBBLE_WIDTH, WIDE_BUBBLE_HEIGHT}};
    // Width over height from which a screen counts as wide.
    static constexpr float WIDE_ASPECT = 1.25f;
    // The fraction of the screen's width the bubble's column takes on this
    // screen size (0 when it is not wide): the puzzle camera frames the board
    // out from under it when a tutorial is due to run.
    static float WideColumnFraction(float width, float height);
    // Whether a tutorial still to run begins on this event.
    bool BeginsOn(GameEvent gameEvent, const std::vector<float>& parameters) const;
    // The placement a step's position takes on the current screen.
    const Placement& PlacementFor(Position position) const;
    std::string _textSound = "PopupOpen";
    engine::GameObject* _textInstance = nullptr;
    ui::Text* _text = nullptr;
    engine::GameObject* _arrow = nullptr;
    std::string _pointAt;

    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void LateUpdate(float dt) override;
    void OnDestroy() override;

    void ShowText(const std::string& textLocalizationKey, Position position, const std::string& pointAt = "");
    void HideText();
    void BlockRaycasts(bool blockRaycasts);

    bool IsTextShown() const { return _textInstance != nullptr; }
    bool AreRaycastsBlocked() const;
    // The key of the text shown, for tests ("" when none).
    const std::string& ShownTextKey() const { return _shownKey; }

private:
    void Dispatch(GameEvent gameEvent, const std::vector<float>& parameters);
    void RemoveSelfIfEmpty();
    // Where the arrow's target is on the screen, in pixels from the bottom-left.
    bool PointTarget(engine::Vector2& screenPoint) const;

    std::string _shownKey;
    bool _removing = false;
    bool _pressWithText = false;
};

}  // namespace sw
