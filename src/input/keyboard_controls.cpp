#include "input/keyboard_controls.h"

#include "data/game_manager.h"
#include "gameplay/player_tools.h"
#include "gameplay/puzzle_screen.h"
#include "input/input_manager.h"
#include "input/player_tools_manager.h"
#include "input/ui_hit_test.h"
#include "platform/engine/input.h"
#include "undo/undo_manager.h"

namespace sw {

using engine::Input;
using engine::Key;

namespace {

using Mode = PlayerToolsManager::PlayerControlMode;

bool IsBeforePlay() {
    return PuzzleScreen::Current != nullptr && PuzzleScreen::Current->IsBeforePlay();
}
bool IsDuringPlay() {
    return PuzzleScreen::Current != nullptr && PuzzleScreen::Current->IsDuringPlay();
}

// The tool buttons and taps on the player are off while a hint decides the play.
bool ToolChoiceAllowed() {
    return IsBeforePlay() && PlayerToolsManager::Instance != nullptr &&
           !(PlayerTools::Instance != nullptr && PlayerTools::Instance->IsHintAction());
}

}  // namespace

bool KeyboardControls::InputAllowed() {
    if (InputManager::Instance != nullptr && !InputManager::Instance->IsInputAllowed())
        return false;
    return !UiHitTest::HasSelectedElement();
}

void KeyboardControls::Update(float /*dt*/) {
    // Asked every frame, so that a key pressed while input is ignored is not
    // kept for the first frame that asks afterwards.
    const bool control = Input::GetKey(Key::Control);
    // Everything below answers a key going down; most frames have none.
    if (!Input::AnyKeyDown())
        return;
    if (!InputAllowed())
        return;
    if (GameManager::Instance != nullptr && GameManager::Instance->m_isEditingPuzzle)
        return;

    // Directions: the first key pressed this frame wins, so a frame never
    // starts two plays.
    struct DirectionKey {
        Key key;
        Direction direction;
    };
    static constexpr DirectionKey DIRECTION_KEYS[] = {
        {Key::UpArrow, Direction::Up},       {Key::W, Direction::Up},
        {Key::RightArrow, Direction::Right}, {Key::D, Direction::Right},
        {Key::DownArrow, Direction::Down},   {Key::S, Direction::Down},
        {Key::LeftArrow, Direction::Left},   {Key::A, Direction::Left},
    };
    if (!control) {
        for (const DirectionKey& d : DIRECTION_KEYS) {
            if (Input::GetKeyDown(d.key)) {
                PlayerToolsManager::PlayInDirection(static_cast<int>(d.direction));
                return;
            }
        }
    }

    if (Input::GetKeyDown(Key::Tab)) {
        ChooseNextTool();
        return;
    }
    if (Input::GetKeyDown(Key::Alpha1))
        return ChooseTool(static_cast<int>(PlayerAction::Move));
    if (Input::GetKeyDown(Key::Alpha2))
        return ChooseTool(static_cast<int>(PlayerAction::Push));
    if (Input::GetKeyDown(Key::Alpha3))
        return ChooseTool(static_cast<int>(PlayerAction::Pull));

    UndoManager* undo = UndoManager::Instance;
    if (undo == nullptr)
        return;
    // Undo and redo may also break into a running play, as their buttons do.
    const bool playing = IsBeforePlay() || IsDuringPlay();
    if (Input::GetKeyDown(Key::Z)) {
        if (playing && undo->CanUndoOrCancel())
            undo->UndoOrCancel();
        return;
    }
    if (Input::GetKeyDown(Key::Y)) {
        if (playing && undo->RedoButton().m_interactable)
            undo->Redo();
        return;
    }
    if (Input::GetKeyDown(Key::R) && !control) {
        if (IsBeforePlay())
            undo->ResetPuzzle(UndoManager::ResetMode::ClearAllActionsIfFirstSnapshot);
        return;
    }
    if (Input::GetKeyDown(Key::Escape)) {
        if (IsDuringPlay())
            undo->Cancel();
    }
}

void KeyboardControls::ChooseNextTool() {
    if (!ToolChoiceAllowed())
        return;
    PlayerToolsManager& tools = *PlayerToolsManager::Instance;
    const auto next = static_cast<PlayerAction>((static_cast<int>(tools.m_selectedAction) + 1) %
                                                PlayerToolsManager::ACTIONS_NUMBER);
    ChooseTool(static_cast<int>(next));
}

void KeyboardControls::ChooseTool(int action) {
    if (!ToolChoiceAllowed())
        return;
    PlayerToolsManager& tools = *PlayerToolsManager::Instance;
    const auto tool = static_cast<PlayerAction>(action);
    if (tool == tools.m_selectedAction)
        return;
    // As the player's own buttons would do it, with their press and sound,
    // when one of them offers the tool; otherwise as the on-screen tool button.
    switch (tools.GetPlayerControlMode()) {
        case Mode::OneButton:
            if (static_cast<int>(tool) ==
                (static_cast<int>(tools.m_selectedAction) + 1) % PlayerToolsManager::ACTIONS_NUMBER) {
                tools.ChangeTool(false);
                return;
            }
            break;
        case Mode::TwoButtons:
            if (tool == tools.LeftAction() || tool == tools.RightAction()) {
                tools.ChangeTool(tool == tools.LeftAction());
                return;
            }
            break;
        case Mode::UiButtons:
            break;
    }
    tools.SelectAction(tool);
}

}  // namespace sw
