/*
 * Polls the keyboard each update for the theme switch and for leaving the puzzle, forwarding the
 * latter to PuzzleOpener: Return moves to the next built-in puzzle, Backspace to the selection.
 */
#include "screen_keys.h"

#include "data/game_manager.h"
#include "data/player_data_manager.h"
#include "gameplay/puzzle_manager.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/input.h"
#include "puzzle_opener.h"
#include "themes/theme_manager.h"
#include "undo/undo_manager.h"

namespace sw::app {

using engine::Input;
using engine::Key;

void ScreenKeys::Update(float) {
    // T: the light/dark switch (the main menu has it in its options).
    if (Input::GetKeyDown(Key::T) && ThemeManager::Instance != nullptr)
        ThemeManager::Instance->SwitchDefaultThemeAnimated();
    // The flag lets one key press through, so later presses cannot request a second exit.
    if (!_leaving && !Input::GetKey(Key::Control)) {
        if (Input::GetKeyDown(Key::Return)) {
            _leaving = true;
            PuzzleOpener::LeavePuzzle(+1);
        } else if (Input::GetKeyDown(Key::Backspace)) {
            _leaving = true;
            PuzzleOpener::LeavePuzzle(0);
        }
    }
}

}  // namespace sw::app
