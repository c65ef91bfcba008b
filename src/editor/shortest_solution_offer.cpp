/*
 * Watches the board's solve checks during a test play and, when the maker's solution is longer
 * than the assistant's, raises an offer that waits for TakeShortest or Keep. TakeShortest stores
 * the shorter solution, resets the board and queues the plays; later Update calls then feed them
 * to the player one at a time through Replay. While a replay runs, Update does nothing else.
 */
#include "editor/shortest_solution_offer.h"

#include "data/game_manager.h"
#include "data/player_data_manager.h"
#include "editor/editor_assistant.h"
#include "gameplay/play_history.h"
#include "gameplay/player.h"
#include "gameplay/puzzle_manager.h"
#include "input/input_manager.h"
#include "input/player_tools_manager.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "undo/undo_manager.h"

namespace sw {

namespace {

Player* ThePlayer() {
    const PuzzleManager* board = PuzzleManager::Instance;
    if (board == nullptr || board->Player() == nullptr)
        return nullptr;
    return board->Player()->GetComponent<Player>();
}

bool TestPlaying() {
    return GameManager::CurrentGameMode() == GameManager::GameMode::CreatedPuzzles &&
           GameManager::Instance != nullptr && !GameManager::Instance->m_isEditingPuzzle;
}

}  // namespace

void ShortestSolutionOffer::Awake() {
    Instance = this;
    // Starts from the board's present count, so a solve checked before this component woke is not
    // taken for a new one.
    if (PuzzleManager::Instance != nullptr)
        _seenSolveChecks = PuzzleManager::Instance->SolveCheckCount();
}

void ShortestSolutionOffer::OnDestroy() {
    if (Instance == this)
        Instance = nullptr;
}

// Compares the solve-check count with the last one seen, so that a result is handled once and not
// on each frame.
void ShortestSolutionOffer::Update(float) {
    const PuzzleManager* board = PuzzleManager::Instance;
    if (board == nullptr)
        return;
    if (IsReplaying()) {
        Replay();
        return;
    }
    // Once per solve: the check that found the board solved.
    if (board->SolveCheckCount() == _seenSolveChecks)
        return;
    // Marked as seen before the tests below: a check that fails one of them is not looked at
    // again.
    _seenSolveChecks = board->SolveCheckCount();
    if (!board->LastSolveCheckResult() || !TestPlaying() || PlayHistory::Current == nullptr)
        return;
    const EditorAssistant* assistant = EditorAssistant::Instance;
    if (assistant == nullptr || assistant->CurrentAnswer().verdict != EditorAssistant::Verdict::Solvable)
        return;
    const std::vector<PlayerPlay>& shortest = assistant->CurrentAnswer().shortest;
    const int plays = static_cast<int>(PlayHistory::Current->GetPlayerPlays(true).size());
    // Equal length is no reason to ask: against a shortest of 7, a test of 7 plays returns here
    // and one of 9 goes on to the offer.
    if (shortest.empty() || plays <= static_cast<int>(shortest.size()))
        return;
    _offered = true;
    _plays = plays;
    // A copy, so the offer keeps the solution it was made with.
    _shortest = shortest;
    if (s_ask)
        s_ask(plays, static_cast<int>(shortest.size()));
}

void ShortestSolutionOffer::Keep() {
    _offered = false;
}

void ShortestSolutionOffer::TakeShortest() {
    if (!_offered)
        return;
    // Cleared first, so a second call does nothing.
    _offered = false;
    if (PuzzleManager::CurrentPuzzleData != nullptr) {
        PuzzleManager::CurrentPuzzleData->m_solution = EncodeSolutionCodes(_shortest);
        if (PlayerDataManager* data = PlayerDataManager::Instance)
            data->m_createdPuzzlesData.Save(true);
    }
    // From the start, the shortest played out as the maker would play it.
    if (UndoManager::Instance != nullptr)
        UndoManager::Instance->ResetPuzzle(UndoManager::ResetMode::ClearAllActions);
    if (PuzzleUIManager::Instance != nullptr)
        PuzzleUIManager::Instance->SetPuzzleContext();
    _replay = _shortest;
    _replayNext = 0;
    _replayPlaying = false;
}

// Runs once per Update as a two-state machine: either it waits for the play in progress to end, or
// it starts the next one.
void ShortestSolutionOffer::Replay() {
    Player* player = ThePlayer();
    if (player == nullptr) {
        _replay.clear();
        _replayPlaying = false;
        return;
    }
    if (_replayPlaying) {
        // Both are needed: the count shows that this play was finished, the flag that the player
        // is free again.
        if (player->FinishedPlayCount() > _finishedBefore && !player->IsPlayInProgress()) {
            _replayPlaying = false;
        } else if (player->IsLyingInHole() || ++_framesInPlay > MAX_FRAMES_PER_PLAY) {
            // The index has already moved past the failed play, so it reads as a number from 1: a
            // stuck first play logs 1.
            engine::LogWarning("Editor: the shortest solution's replay stopped at play " +
                               std::to_string(_replayNext));
            _replay.clear();
            _replayNext = 0;
            _replayPlaying = false;
        }
        return;
    }
    // As the maker's own play would start: when the screen listens for one.
    const InputManager* input = InputManager::Instance;
    const PuzzleUIManager* ui = PuzzleUIManager::Instance;
    if ((input != nullptr && !input->IsInputAllowed()) || (ui != nullptr && !ui->IsBeforePlay()) ||
        player->IsPlayInProgress() || PlayerToolsManager::Instance == nullptr)
        return;
    // In range, because IsReplaying with no play running means that _replayNext is below the size.
    const PlayerPlay play = _replay[_replayNext++];
    PlayerToolsManager::Instance->SelectAction(play.m_playerAction);
    // Read before OnPlay, as the end of this play is recognised by the count rising above this
    // value.
    _finishedBefore = player->FinishedPlayCount();
    _framesInPlay = 0;
    _replayPlaying = true;
    player->OnPlay(static_cast<int>(play.m_playDirection));
}

}  // namespace sw
