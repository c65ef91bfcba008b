// The editor's operations on the open board of a created puzzle: tiles
// cycled, obstacles placed, stepped through their variants and deleted,
// teleporters paired in two taps, the player raised and moved. The board and
// its description change together; the palette above keeps its counts
// through EditionPalette.

#include <algorithm>
#include <functional>
#include <string>

#include "audio/sound_manager.h"
#include "data/game_manager.h"
#include "data/player_data_manager.h"
#include "gameplay/conveyor_belt.h"
#include "gameplay/crate.h"
#include "gameplay/edition_palette.h"
#include "gameplay/movable_object.h"
#include "gameplay/obstacle.h"
#include "gameplay/physics_manager.h"
#include "gameplay/play_history.h"
#include "gameplay/puzzle_manager.h"
#include "gameplay/switch.h"
#include "gameplay/switched_blocker.h"
#include "gameplay/switches_manager.h"
#include "gameplay/tile.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "puzzle/obstacle_kinds.h"
#include "util/objects_pool.h"

namespace sw {

namespace {

constexpr float EDIT_ANIMATION_DURATION = 0.1f;
constexpr float PLAYER_SELECTED_HEIGHT = 0.45f;
// The raised player moves between 0.45 and 0.55, taking 1.0 each way, so one full bob lasts 2.0.
constexpr float PLAYER_BOB_HEIGHT = 0.55f;
constexpr float PLAYER_BOB_DURATION = 1.0f;

EditionPalette* Palette() {
    // May be null when a board is edited without the palette, so callers must check the result.
    return EditionPalette::Current;
}

void EditSound() {
    SoundManager::Play(sounds::EDIT_PUZZLE);
}

void ToolUnused(EditionTool tool, int32_t toolType = 0) {
    if (EditionPalette* palette = Palette())
        palette->ToolUnused(tool, toolType);
}

void ToolUsed() {
    if (EditionPalette* palette = Palette())
        palette->ToolUsed(true);
}

}  // namespace

// An edit must call this before it changes anything and return at once on true. By then the retry
// may already have run, as it does without a palette, and going on would apply the edit twice.
bool PuzzleManager::WaitForLoseSolutionConsent(std::function<void()> retry) {
    if (CurrentPuzzleData == nullptr || !CurrentPuzzleData->HasSolution())
        return false;
    // Nothing changes until the maker accepts; then the solution goes and the
    // very same edit runs again (later edits need no consent).
    auto accept = [retry = std::move(retry)] {
        // The answer can come much later, when the manager or the puzzle may be gone; the edit is
        // then dropped, since the retry holds a plain pointer to the manager.
        if (PuzzleManager::Instance == nullptr || CurrentPuzzleData == nullptr)
            return;
        // Must precede the retry, which runs this same check again: with the solution still there
        // it would ask once more, or without a palette call itself without end.
        CurrentPuzzleData->m_solution.reset();
        retry();
    };
    if (EditionPalette* palette = Palette())
        palette->ShowLoseSolutionWarning(std::move(accept));
    else
        accept();  // nobody to ask: a tool or a test editing on purpose
    return true;
}

// Called at the end of an edit, once board and description agree, because the listeners of
// OnBoardEdited run from here. In other game modes nothing is dropped, but the event is still
// sent.
void PuzzleManager::InvalidateSolution() {
    if (GameManager::CurrentGameMode() == GameManager::GameMode::CreatedPuzzles) {
        if (CurrentPuzzleData != nullptr) {
            CurrentPuzzleData->m_solution.reset();
            // Goes through the copy and comparison, so after the first edit has cleared the solve,
            // further edits find the record unchanged and store nothing. A puzzle without a record
            // gets one here.
            ModifyCurrentPlayedPuzzleData([](PlayedPuzzleData& record) {
                // m_bestScore is left as it is: with m_solved false, the next solve overwrites it
                // instead of taking the smaller of the two.
                record.m_solved = false;
                record.m_playerSolution.clear();
            });
        }
        // The stored states belong to the board before the edit; the
        // recorded plays stay.
        if (PlayHistory::Current != nullptr)
            PlayHistory::Current->ClearSnapshots();
    }
    OnBoardEdited.Invoke();
}

void PuzzleManager::GrowEditedObject(engine::GameObject& object, engine::Vector3 ownScale) {
    engine::Transform& transform = object.GetTransform();
    // Tweens already running on this transform would keep writing to it and disturb the growth
    // from zero.
    engine::DOKill(transform);
    transform.SetLocalScale(engine::Vector3(0.0f));
    engine::DOScale(transform, ownScale, EDIT_ANIMATION_DURATION);
}

void PuzzleManager::RemoveEditedObject(engine::GameObject& object) {
    // Taken off the list at once, so that whatever walks the board objects no longer treats the
    // shrinking object as part of the board.
    std::erase_if(_boardObjects, [&object](const auto& entry) { return entry.first == &object; });
    engine::Transform& transform = object.GetTransform();
    engine::DOKill(transform);
    // Handles of finished removals are dropped here, which keeps the list from growing over a long
    // editing session.
    std::erase_if(_editRemovals, [](const engine::Tween& tween) { return !tween.IsActive(); });
    // The callback runs after this method has returned, so it captures a plain pointer by value
    // and not the reference parameter.
    engine::GameObject* removed = &object;
    // The handle is kept so that QuittingEditionMode can finish the shrink early and the object
    // still reaches the pool.
    _editRemovals.push_back(
        engine::DOScale(transform, engine::Vector3(0.0f), EDIT_ANIMATION_DURATION).OnComplete([removed] {
            ObjectsPool::StoreInstance(*removed);
        }));
}

void PuzzleManager::RemoveObstacle(Obstacle& obstacle) {
    // This shared copy keeps the description alive while it is erased from the list below and its
    // position is still needed.
    const std::shared_ptr<ObstacleDescription> description = obstacle.m_description;
    if (description != nullptr) {
        if (_currentPuzzleDescription != nullptr)
            std::erase(_currentPuzzleDescription->m_obstacleDescriptions, description);
        // The entry is erased only if it still points to this obstacle, so another obstacle
        // registered at the same cell keeps its entry.
        auto it = _positionToObstacleDictionary.find(description->m_position);
        if (it != _positionToObstacleDictionary.end() && it->second == &obstacle)
            _positionToObstacleDictionary.erase(it);
    }
    // Otherwise the field would go on pointing to an object that is on its way to the pool. The
    // parameter stays valid even when it came from this field, because it refers to the obstacle
    // itself.
    if (_firstTeleporter == &obstacle)
        _firstTeleporter = nullptr;
    engine::GameObject& object = obstacle.GetGameObject();
    // Out of every registry at once: it is no part of the board while it shrinks.
    SwitchesManager* switches = SwitchesManager::Instance;
    if (switches != nullptr) {
        if (auto* toggle = object.GetComponent<ToggleBlocker>())
            switches->UnregisterTogglable(toggle);
        if (auto* passThrough = object.GetComponent<PassThroughBlocker>())
            switches->UnregisterTogglable(passThrough);
        if (auto* belt = object.GetComponent<ConveyorBelt>())
            switches->UnregisterTogglable(belt);
        if (auto* sw = object.GetComponent<Switch>())
            switches->UnregisterSwitch(sw);
    }
    if (auto* crate = object.GetComponent<Crate>())
        UnregisterObjectiveCrate(crate);
    std::erase(_objectives, &obstacle);
    PhysicsManager::UnregisterCollidingObject(&object);
    // Last, after the components have been looked up and unregistered: from here on the object
    // just shrinks and goes back to the pool.
    RemoveEditedObject(object);
}

// Does not call InvalidateSolution: UpdateCreatedPuzzleInfo comes through here right after storing
// a new solution, which would be lost again.
void PuzzleManager::DeleteUnpairedTeleporter() {
    if (_firstTeleporter != nullptr)
        RemoveObstacle(*_firstTeleporter);
}

void PuzzleManager::DeleteFirstTeleporterIfAny() {
    // Its placement already dropped the solution; taking it away again
    // changes nothing else (a half pair was never counted).
    DeleteUnpairedTeleporter();
}

void PuzzleManager::StopPlayerSelection() {
    // Killed without completing, so the player stays at the height it has reached and the next
    // tween starts from there.
    _playerSelectedTween.Kill();
    _playerSelectedSequence.Kill();
}

bool PuzzleManager::IsPlayerSelected() const {
    // The first tween covers the raise and the sequence the bob that follows. OnToolChanged lowers
    // the player with that same first tween, so this stays true until the player is down.
    return _playerSelectedTween.IsActive() || _playerSelectedSequence.IsActive();
}

void PuzzleManager::OnToolChanged(int currentTool) {
    DeleteFirstTeleporterIfAny();
    if (currentTool == static_cast<int>(EditionTool::Player) || _player == nullptr)
        return;
    // The bob loops without end and would fight with the lowering if it were not stopped first.
    StopPlayerSelection();
    _playerSelectedTween = engine::DOMoveY(_player->GetTransform(), 0.0f, _playerSelectionMoveUpDuration);
}

void PuzzleManager::SelectPlayer() {
    if (_player == nullptr)
        return;
    StopPlayerSelection();
    engine::Transform& player = _player->GetTransform();
    // Selection has two stages: this tween raises the player to 0.45, and its completion starts
    // the bob. A selection stopped during the raise therefore never starts bobbing.
    _playerSelectedTween =
        engine::DOMoveY(player, PLAYER_SELECTED_HEIGHT, _playerSelectionMoveUpDuration)
            .SetEase(engine::Ease::OutSine)
            .OnComplete([this, &player] {
                engine::Sequence bob = engine::NewSequence();
                bob.Append(engine::DOMoveY(player, PLAYER_BOB_HEIGHT, PLAYER_BOB_DURATION)
                               .SetEase(engine::Ease::InOutSine));
                bob.Append(engine::DOMoveY(player, PLAYER_SELECTED_HEIGHT, PLAYER_BOB_DURATION)
                               .SetEase(engine::Ease::InOutSine));
                // Repeats until StopPlayerSelection ends it. The sequence finishes at the height
                // where it began, so there is no jump between rounds.
                bob.SetLoops(-1);
                bob.SetTarget(&player);
                _playerSelectedSequence = bob;
            });
    SoundManager::Play(sounds::PLAYER_JUMP);
}

void PuzzleManager::MovePlayerAt(engine::Vector3Int position) {
    if (_currentPuzzleDescription == nullptr)
        return;
    Tile* tile = nullptr;
    // The order matters: the tile pointer is filled by IsInPuzzle and read only once that has
    // returned true. A refused cell changes nothing, and the player stays raised.
    if (IsOnObstacle(position) || !IsInPuzzle(position, &tile) ||
        tile->m_description.m_type != TileType::Ground)
        return;
    // Tapping the player's own cell is no edit: there is no warning and the solution stays, but
    // the player still comes down and the sound plays.
    const bool moves = position != _currentPuzzleDescription->m_playerPosition;
    if (moves && WaitForLoseSolutionConsent([this, position] { MovePlayerAt(position); }))
        return;
    _currentPuzzleDescription->m_playerPosition = position;
    if (_player != nullptr) {
        engine::Transform& player = _player->GetTransform();
        // Only x and z change; y is kept because the player is still raised here and is lowered by
        // the tool change below.
        player.SetPosition(
            {static_cast<float>(position.x), player.Position().y, static_cast<float>(position.z)});
        if (auto* movable = _player->GetComponent<MovableObject>())
            movable->SnapTilesToPosition();
    }
    if (moves)
        InvalidateSolution();
    // Choosing a tool ends the selection: the player comes down where it is now.
    if (EditionPalette* palette = Palette())
        palette->SelectTool(static_cast<int32_t>(EditionTool::Tile));
    else
        OnToolChanged(static_cast<int>(EditionTool::Tile));
    EditSound();
}

void PuzzleManager::DeleteAt(engine::Vector3Int position, bool ignoreObstacle, bool playSounds) {
    if (_currentPuzzleDescription == nullptr)
        return;
    Obstacle* obstacle = nullptr;
    if (!ignoreObstacle && IsOnObstacle(position, &obstacle)) {
        if (WaitForLoseSolutionConsent([this, position, ignoreObstacle, playSounds] {
                DeleteAt(position, ignoreObstacle, playSounds);
            }))
            return;
        // This and the values below are read before RemoveObstacle, which clears _firstTeleporter
        // and starts taking the object off the board.
        const bool halfPair = obstacle == _firstTeleporter;
        const std::shared_ptr<ObstacleDescription> description = obstacle->m_description;
        const ObstacleType type = obstacle->Type();
        const ObstacleKind* kind = description != nullptr ? KindOfDescription(*description) : nullptr;
        const int32_t subType = kind != nullptr ? kind->subType(*description) : 0;
        RemoveObstacle(*obstacle);
        bool partnerDeleted = false;
        // A half pair is skipped because its destination is its own cell, so there is no partner
        // to look for.
        if (type == ObstacleType::Teleporter && !halfPair && description != nullptr) {
            const auto& self = static_cast<const TeleporterDescription&>(*description);
            Obstacle* partner = nullptr;
            // The partner is deleted only if the destination still holds a teleporter of the same
            // type. For a pair at x = 1 and x = 4, deleting the one at 1 calls DeleteAt for 4;
            // that call finds cell 1 empty, reports the tool unused once, and this call then does
            // not report it again.
            if (IsOnObstacle(self.m_teleportDestination, &partner) &&
                partner->Type() == ObstacleType::Teleporter)
                if (const auto* other = partner->DescriptionAs<TeleporterDescription>();
                    other != nullptr && other->m_teleporterType == self.m_teleporterType) {
                    // The partner's deletion gives the pair back: its own
                    // destination is empty by now.
                    DeleteAt(self.m_teleportDestination, false, false);
                    partnerDeleted = true;
                }
        }
        if (!halfPair && !partnerDeleted)
            ToolUnused(ToolOfObstacleType(type), subType);
    } else {
        Tile* tile = nullptr;
        // Checked before the consent, so that a tap on an empty cell does not bring up the
        // lose-solution warning.
        if (!IsInPuzzle(position, &tile))
            return;  // an empty cell: nothing to delete, no sound
        if (WaitForLoseSolutionConsent([this, position, ignoreObstacle, playSounds] {
                DeleteAt(position, ignoreObstacle, playSounds);
            }))
            return;
        auto& tiles = _currentPuzzleDescription->m_tileDescriptions;
        std::erase_if(tiles, [&position](const TileDescription& t) { return t.m_position == position; });
        // The map entry goes before ShowTileSides, which deals with the neighbours of a cell that
        // no longer has a tile.
        _positionToTileDictionary.erase(position);
        ShowTileSides(position);
        RemoveEditedObject(tile->GetGameObject());
        ToolUnused(EditionTool::Tile);
    }
    InvalidateSolution();
    if (playSounds)
        EditSound();
}

void PuzzleManager::CreateTileAt(engine::Vector3Int position, bool playSounds) {
    if (_currentPuzzleDescription == nullptr)
        return;
    if (WaitForLoseSolutionConsent([this, position, playSounds] { CreateTileAt(position, playSounds); }))
        return;
    // Removed before the tile is looked at, so the step below always works on a bare cell.
    if (IsOnObstacle(position))
        DeleteAt(position, false, false);
    TileType created = TileType::Ground;
    if (Tile* tile = nullptr; IsInPuzzle(position, &tile)) {
        // Must be read before DeleteAt takes the tile away, since the rest of the cycle depends on
        // what the tile was.
        const bool wasHole = tile->m_description.m_type == TileType::Hole;
        DeleteAt(position, true, false);
        if (wasHole) {
            // Hole -> empty: the cycle's last step.
            if (playSounds)
                EditSound();
            // No InvalidateSolution is needed here: DeleteAt has already called it.
            return;
        }
        created = TileType::Hole;
    }
    const TileDescription description{position, created};
    _currentPuzzleDescription->m_tileDescriptions.push_back(description);
    Tile* tile = CreateTile(description);
    // Relies on CreateTile having just added the new tile at the end of _boardObjects together
    // with its own scale; nothing may be added between the two calls.
    GrowEditedObject(tile->GetGameObject(), _boardObjects.back().second);
    InvalidateSolution();
    if (playSounds)
        EditSound();
}

void PuzzleManager::CreateObstacleAt(engine::Vector3Int position, ObstacleType obstacleType) {
    const ObstacleKind* kind = FindObstacleKind(obstacleType);
    if (_currentPuzzleDescription == nullptr || kind == nullptr)
        return;
    // Asked once for the whole edit. The nested CreateTileAt, DeleteAt and CreateObstacleAt calls
    // find no solution left and go through without asking.
    if (WaitForLoseSolutionConsent(
            [this, position, obstacleType] { CreateObstacleAt(position, obstacleType); }))
        return;
    // Obstacles stand only on ground: it is made first.
    Tile* tile = nullptr;
    // After the tile is made, the second call finds ground at the cell and goes on to place the
    // obstacle.
    if (!IsInPuzzle(position, &tile)) {
        CreateTileAt(position, false);
        CreateObstacleAt(position, obstacleType);
        return;
    }
    // Two steps of the tile cycle turn a hole into ground: hole to empty, then empty to ground.
    if (tile->m_description.m_type == TileType::Hole) {
        CreateTileAt(position, false);
        CreateTileAt(position, false);
        CreateObstacleAt(position, obstacleType);
        return;
    }

    EditionPalette* palette = Palette();
    // Most of the choice comes from the obstacle-kind table. The last return treats whatever is
    // not a conveyor belt as a teleporter, so a further kind with editorPicksSubType needs its own
    // branch here.
    auto newSubType = [&]() -> int32_t {
        if (!kind->editorPicksSubType)
            return kind->EditorDefault();
        if (obstacleType == ObstacleType::ConveyorBelt)
            return static_cast<int32_t>(palette != nullptr ? palette->ConveyorBeltDirection()
                                                           : Direction::Up);
        return static_cast<int32_t>(palette != nullptr ? palette->CurrentTeleporterType()
                                                       : TeleporterType::Type1);
    };

    int32_t subType = 0;
    bool place = true;
    Obstacle* existing = nullptr;
    if (IsOnObstacle(position, &existing)) {
        const bool sameType = existing->Type() == obstacleType;
        const ObstacleKind* existingKind =
            existing->m_description != nullptr ? KindOfDescription(*existing->m_description) : nullptr;
        // Read before DeleteAt removes the obstacle, as the next variant is worked out from the
        // old one.
        const int32_t oldSubType =
            existingKind != nullptr ? existingKind->subType(*existing->m_description) : 0;
        // Stepping through variants is a deletion followed by a new placement. The deletion gives
        // the tool back and the placement uses it again, so the palette's count comes out even.
        DeleteAt(position, false, false);
        if (!sameType || kind->editorVariants.empty()) {
            subType = newSubType();
        } else {
            // A negative result means the last variant has been passed: nothing is placed and the
            // cell keeps bare ground.
            const int32_t next = kind->EditorNext(oldSubType);
            if (obstacleType == ObstacleType::ConveyorBelt && palette != nullptr)
                // The palette follows the belt, so that the next belt points
                // the way this one was just turned (Up after the last).
                palette->SetConveyorBeltDirection(next >= 0 ? static_cast<Direction>(next) : Direction::Up);
            place = next >= 0;
            subType = next;
        }
    } else {
        subType = newSubType();
    }

    if (place) {
        std::shared_ptr<ObstacleDescription> description = kind->make();
        // Position and subtype are set before CreateObstacle, which builds the object from the
        // description. The list holds the same shared object, and RemoveObstacle later finds it
        // there by pointer.
        description->m_position = position;
        kind->setSubType(*description, subType);
        _currentPuzzleDescription->m_obstacleDescriptions.push_back(description);
        const CreatedObstacle created = CreateObstacle(description);
        GrowEditedObject(created.obstacle->GetGameObject(), created.templateScale);
        if (obstacleType == ObstacleType::Teleporter) {
            auto& self = static_cast<TeleporterDescription&>(*description);
            // With the first teleporter at x = 1 and the second at x = 4, the first points to 1
            // until the second arrives; then the second points to 1 and the first to 4. The pair
            // is counted as one use.
            if (_firstTeleporter == nullptr) {
                // Half a pair: counted when its partner comes.
                self.m_teleportDestination = position;
                _firstTeleporter = created.obstacle;
            } else {
                auto* first = _firstTeleporter->DescriptionAs<TeleporterDescription>();
                self.m_teleportDestination = first->m_position;
                first->m_teleportDestination = position;
                // The pair is complete, so the next teleporter placed starts a new one.
                _firstTeleporter = nullptr;
                ToolUsed();
            }
        } else {
            ToolUsed();
        }
        InvalidateSolution();
    }
    // Plays once per tap, also when the last variant was passed and the obstacle just went; the
    // nested edits were called without sound.
    EditSound();
}

void PuzzleManager::QuittingEditionMode() {
    DeleteFirstTeleporterIfAny();
    if (_player != nullptr && _player->GetTransform().Position().y > 0.0f) {
        if (EditionPalette* palette = Palette())
            palette->SelectTool(static_cast<int32_t>(EditionTool::Tile));
        else
            OnToolChanged(static_cast<int>(EditionTool::Tile));
    }
    // A test play starts on the board as edited, not half-way through an
    // animation of it.
    _playerSelectedTween.Kill(true);
    // Finishing a shrink runs its callback, which puts the object back in the pool. The callback
    // does not touch this list, so walking it here is sound.
    for (engine::Tween& removal : _editRemovals) removal.Kill(true);
    _editRemovals.clear();
    // Completed, not merely stopped: an object halted during its growth would stay too small for
    // the test play. Removed objects are no longer in this list and were handled above.
    for (auto& [object, ownScale] : _boardObjects)
        if (object != nullptr && !object->IsDestroyed())
            engine::DOKill(object->GetTransform(), true);
}

}  // namespace sw
