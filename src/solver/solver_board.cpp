#include "solver/solver_board.h"

#include <cmath>
#include <stdexcept>

#include "audio/sound_manager.h"
#include "data/game_manager.h"
#include "gameplay/movable_object.h"
#include "gameplay/physics_manager.h"
#include "gameplay/player.h"
#include "gameplay/puzzle_manager.h"
#include "gameplay/state_key_writer.h"
#include "gameplay/tile.h"
#include "input/player_tools_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "puzzle/format_error.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/puzzle_validator.h"
#include "solver/headless_board.h"
#include "undo/undo_manager.h"

namespace sw::solver {

namespace {

// Errors kept for a report; the rest are only counted by the log.
constexpr std::size_t MAX_KEPT_ERRORS = 8;

}  // namespace

SolverBoard::SolverBoard(const std::string& compactPuzzle, Options options) : _options(options) {
    std::shared_ptr<PuzzleDescription> description;
    try {
        description = PuzzleSerializer::DecodeZippedShortPuzzleDescription(compactPuzzle);
        HeadlessBoard::Options screenOptions;
        screenOptions.framesPerSecond = options.framesPerSecond;
        screenOptions.gameSpeed = options.gameSpeed;
        screenOptions.watched = false;
        _screen = HeadlessBoard::Open(compactPuzzle, screenOptions);
    } catch (const InvalidPuzzleError& error) {
        throw BadPuzzleError(error.what());
    } catch (const FormatError& error) {
        throw BadPuzzleError(std::string("the puzzle string cannot be read: ") + error.what());
    } catch (const std::runtime_error& error) {
        throw BadPuzzleError(error.what());
    }
    // What the board builds without complaint but no play could start from.
    const engine::Vector3Int start = description->m_playerPosition;
    if (!Board().IsInPuzzle(start) || Board().GetTileTypeAt(start) != TileType::Ground)
        throw BadPuzzleError("the player does not start on a ground tile");
    if (Board().IsOnObstacle(start))
        throw BadPuzzleError("the player starts on a tile that holds an obstacle");
    if (GetPlayer().GetMovableObject() == nullptr)
        throw BadPuzzleError("the player cannot move");

    _history = UndoManager::Instance;
    if (!options.keepHistory) {
        // The plays still run through the whole screen; only nobody records
        // them. The solver keeps its own states, made of the same records.
        UndoManager::Instance = nullptr;
        PlayHistory::Current = nullptr;
        _history = nullptr;
    }
    _objects = std::make_shared<std::vector<ObjectWithState*>>(UndoManager::RegisteredObjects());
    CollectLog();
}

SolverBoard::~SolverBoard() = default;

PuzzleManager& SolverBoard::Board() const {
    return _screen->Board();
}

Player& SolverBoard::GetPlayer() const {
    return _screen->GetPlayer();
}

int SolverBoard::TileCount() const {
    return static_cast<int>(Board().PositionToTile().size());
}

int SolverBoard::MaxPlayFrames() const {
    return static_cast<int>(std::ceil(_options.maxPlaySeconds * _options.framesPerSecond));
}

void SolverBoard::RunFrame() {
    _screen->Runtime().RunFrame();
    ++_frames;
}

ObjectStateList SolverBoard::Capture() const {
    // The objects of a board never change once it is built (nothing on the
    // board is created or removed by a play), so every state shares one list.
    thread_local ObjectStateList::Builder builder;
    for (ObjectWithState* object : *_objects) builder.Add(object->GetCurrentState());
    return builder.Finish(_objects);
}

// Records are matched to this board's own objects by their place in the
// list: a state captured on another board of the same puzzle (a search worker
// on another thread) has its records in the same order.
void SolverBoard::Restore(const ObjectStateList& state) {
    std::size_t i = 0;
    state.ForEach([this, &i](ObjectWithState*, const IObjectState* record) {
        ObjectWithState* object = i < _objects->size() ? (*_objects)[i] : nullptr;
        ++i;
        if (object != nullptr)
            object->RestoreState(record);
    });
}

void SolverBoard::WriteKey(const ObjectStateList& state, StateKeyWriter& key) const {
    std::size_t i = 0;
    state.ForEach([this, &i, &key](const ObjectWithState*, const IObjectState* record) {
        const ObjectWithState* object = i < _objects->size() ? (*_objects)[i] : nullptr;
        ++i;
        if (object == nullptr || record == nullptr) {
            key.WriteByte(0);
            return;
        }
        object->AppendStateKey(*record, key);
    });
}

PlayOutcome SolverBoard::Play(PlayerPlay play) {
    return Play(play, nullptr);
}

PlayOutcome SolverBoard::Play(PlayerPlay play, const std::function<void()>& eachFrame) {
    if (GameManager::Instance != nullptr)
        GameManager::Instance->SetGameSpeed(_options.gameSpeed);
    PlayerToolsManager::Instance->SelectAction(play.m_playerAction);
    const int finishedBefore = GetPlayer().FinishedPlayCount();
    const int solveChecksBefore = Board().SolveCheckCount();
    GetPlayer().OnPlay(static_cast<int>(play.m_playDirection));

    PlayOutcome outcome;
    const int maxFrames = MaxPlayFrames();
    while (outcome.frames < maxFrames) {
        RunFrame();
        ++outcome.frames;
        if (eachFrame)
            eachFrame();
        if (GetPlayer().FinishedPlayCount() > finishedBefore &&
            GetPlayer().GetActionStatus() == Player::ActionStatus::NoAction) {
            outcome.kind = PlayOutcome::Kind::Rested;
            outcome.solved = Board().SolveCheckCount() > solveChecksBefore && Board().LastSolveCheckResult();
            CollectLog();
            return outcome;
        }
        // The game leaves such a play open for ever.
        if (GetPlayer().GetActionStatus() == Player::ActionStatus::AllObjectsAreSill &&
            GetPlayer().IsLyingInHole()) {
            outcome.kind = PlayOutcome::Kind::PlayerInHole;
            break;
        }
    }
    if (outcome.frames >= maxFrames)
        outcome.kind = PlayOutcome::Kind::NoRest;
    // The way out of a play that never closes, as the game takes it.
    if (_history != nullptr)
        _history->Cancel();
    else
        GetPlayer().OnPlayCanceled();
    CollectLog();
    return outcome;
}

void SolverBoard::CollectLog() {
    for (const engine::LogEntry& entry : _log.Entries())
        if (entry.level == engine::LogLevel::Error && _loggedErrors.size() < MAX_KEPT_ERRORS)
            _loggedErrors.push_back(entry.message);
    _log.Clear();
    SoundManager::ClearRequests();
}

}  // namespace sw::solver
