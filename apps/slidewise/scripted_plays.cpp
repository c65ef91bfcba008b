/*
 * Feeds queued solution codes to the player one at a time from the per-frame update. Each Update
 * either watches the open play until it ends or, with none open, starts the next code once the
 * screen is ready. The queue, its index and the reason for giving up are static, while the watch
 * on the open play belongs to the component. Giving up moves the index to the end of the queue,
 * which stops further plays and lets Done succeed.
 */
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

void GiveUp(const std::string& why) {
    // The index has already passed a play that got stuck, so that play is not counted here: with 5
    // codes and play 2 stuck, s_next is 2 and 3 plays remain.
    const std::size_t left = ScriptedPlays::s_codes.size() - ScriptedPlays::s_next;
    ScriptedPlays::s_gaveUp = why + "; the remaining " + std::to_string(left) +
                              (left == 1 ? " play is" : " plays are") + " not made";
    ScriptedPlays::s_next = ScriptedPlays::s_codes.size();
    engine::LogWarning("Scripted plays: " + ScriptedPlays::s_gaveUp);
}

}  // namespace

bool ScriptedPlays::Done() {
    if (s_next < s_codes.size())
        return false;
    // A given-up play may stay open for good (a player lying in a hole).
    const Player* player = ThePlayer();
    return !s_gaveUp.empty() || player == nullptr || !player->IsPlayInProgress();
}

void ScriptedPlays::Update(float) {
    Player* player = ThePlayer();
    if (player == nullptr)
        return;
    if (_playing) {
        if (player->FinishedPlayCount() > _finishedBefore && !player->IsPlayInProgress()) {
            _playing = false;
        } else if (player->IsLyingInHole()) {
            GiveUp("play " + std::to_string(s_next) + " left the player in a hole");
            _playing = false;
        } else if (++_framesInPlay > MAX_FRAMES_PER_PLAY) {
            GiveUp("play " + std::to_string(s_next) + " has not ended after " +
                   std::to_string(MAX_FRAMES_PER_PLAY) + " frames");
            _playing = false;
        }
        return;
    }
    if (s_next >= s_codes.size())
        return;
    // A solved puzzle takes no more plays.
    if (PuzzleManager::Instance != nullptr && PuzzleManager::Instance->IsPuzzleSolved()) {
        // Reached only while codes remain, so a solve by the last code is not reported as giving
        // up.
        GiveUp("the puzzle was solved after " + std::to_string(s_next) + (s_next == 1 ? " play" : " plays"));
        return;
    }
    // As a player's tap would: only when the screen listens and waits for a play.
    const InputManager* input = InputManager::Instance;
    const PuzzleUIManager* ui = PuzzleUIManager::Instance;
    if ((input != nullptr && !input->IsInputAllowed()) || (ui != nullptr && !ui->IsBeforePlay()) ||
        player->IsPlayInProgress() || PlayerToolsManager::Instance == nullptr)
        return;
    const int32_t code = s_codes[s_next++];
    PlayerToolsManager::Instance->SelectAction(SolutionCodeAction(code));
    // Read before OnPlay, so that even a play ending inside that call raises the count above this
    // value.
    _finishedBefore = player->FinishedPlayCount();
    _framesInPlay = 0;
    _playing = true;
    player->OnPlay(static_cast<int>(SolutionCodeDirection(code)));
}

}  // namespace sw::app
