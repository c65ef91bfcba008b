#include "screen_keys.h"

#include "data/game_manager.h"
#include "data/player_data_manager.h"
#include "gameplay/puzzle_manager.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/input.h"
#include "puzzle_opener.h"
#include "undo/undo_manager.h"

namespace sw::app {

using engine::Input;
using engine::Key;

std::string ScreenKeys::Title() {
    std::string title = "Slidewise";
    const std::shared_ptr<PuzzleData>& puzzle = PuzzleManager::CurrentPuzzleData;
    if (puzzle == nullptr)
        return title;
    const GameManager* game = GameManager::Instance;
    const int index = game != nullptr ? game->BuiltInPuzzleIndex(puzzle->m_guid) : -1;
    if (index >= 0)
        title += " - puzzle " + std::to_string(index + 1) + " of " +
                 std::to_string(game->BuiltInPuzzles().m_puzzlesData.size());
    else
        title += " - puzzle " + puzzle->GetShortID();
    if (const UndoManager* undo = UndoManager::Instance) {
        const int plays = std::max(undo->CurrentSnapshotIndex(), 0);
        title += " - " + std::to_string(plays) + (plays == 1 ? " play" : " plays");
    }
    if (puzzle->HasSolution())
        title += " (best: " + std::to_string(puzzle->m_solution->size()) + ")";
    const PuzzleUIManager* ui = PuzzleUIManager::Instance;
    const bool solved =
        ui != nullptr && UIContextsManager::Main != nullptr &&
        UIContextsManager::Main->GetCurrentContext() == &PuzzleUIManager::PuzzleClearedContext();
    if (solved) {
        int stars = 0;
        if (const PlayerDataManager* data = PlayerDataManager::Instance)
            if (const auto record = data->GetPlayedPuzzleData(puzzle->m_guid))
                stars = record->m_starsCount;
        title += " - SOLVED, " + std::to_string(stars) + (stars == 1 ? " star" : " stars") +
                 " - Enter: next puzzle";
    } else {
        title += " - arrows: play, Tab: tool, Z/Y: undo/redo, R: reset, Enter: next puzzle";
    }
    return title;
}

void ScreenKeys::Update(float) {
    if (!_leaving && !Input::GetKey(Key::Control)) {
        if (Input::GetKeyDown(Key::Return)) {
            _leaving = true;
            PuzzleOpener::LeavePuzzle(+1);
        } else if (Input::GetKeyDown(Key::Backspace)) {
            _leaving = true;
            PuzzleOpener::LeavePuzzle(0);
        }
    }
    if (s_setTitle) {
        std::string title = Title();
        if (title != _title) {
            _title = std::move(title);
            s_setTitle(_title);
        }
    }
}

}  // namespace sw::app
