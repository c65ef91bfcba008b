#include "scripted_plays.h"

#include <string>

#include "gameplay/player.h"
#include "gameplay/puzzle_manager.h"
#include "input/input_manager.h"
#include "input/player_tools_manager.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "puzzle/solution_code.h"

namespace sw::app {

namespace {

Player* ThePlayer() {
    const PuzzleManager* board = PuzzleManager::Instance;
    if (board == nullptr || board->Player() == nullptr)
        return nullptr;
    return board->Player()->GetComponent<Player>();
}

}  // namespace

bool ScriptedPlays::Done() {
    if (s_next < s_codes.size())
        return false;
    const Player* player = ThePlayer();
    return player == nullptr || !player->IsPlayInProgress();
}

void ScriptedPlays::Update(float) {
    Player* player = ThePlayer();
    if (player == nullptr)
        return;
    if (_playing) {
        if (player->FinishedPlayCount() > _finishedBefore && !player->IsPlayInProgress()) {
            _playing = false;
        } else if (++_framesInPlay > MAX_FRAMES_PER_PLAY) {
            engine::LogWarning("Play " + std::to_string(s_next) + " has not ended after " +
                               std::to_string(MAX_FRAMES_PER_PLAY) +
                               " frames; the remaining plays are not made");
            s_next = s_codes.size();
            _playing = false;
        }
        return;
    }
    if (s_next >= s_codes.size())
        return;
    // As a player's tap would: only when the screen listens and waits for a play.
    const InputManager* input = InputManager::Instance;
    const PuzzleUIManager* ui = PuzzleUIManager::Instance;
    if ((input != nullptr && !input->IsInputAllowed()) || (ui != nullptr && !ui->IsBeforePlay()) ||
        player->IsPlayInProgress() || PlayerToolsManager::Instance == nullptr)
        return;
    const int32_t code = s_codes[s_next++];
    PlayerToolsManager::Instance->SelectAction(SolutionCodeAction(code));
    _finishedBefore = player->FinishedPlayCount();
    _framesInPlay = 0;
    _playing = true;
    player->OnPlay(static_cast<int>(SolutionCodeDirection(code)));
}

}  // namespace sw::app
