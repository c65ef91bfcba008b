#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "puzzle/direction.h"
#include "puzzle/player_action.h"
#include "undo/object_with_state.h"

namespace sw {

// The board's history: a snapshot of every registered stateful object before
// the first play and after each play that came to rest.
//
// This is the first form of the history: registration, recording plays and
// taking snapshots, and putting a stored snapshot back. Undo, redo, cancel,
// reset and the action list's widgets come with the undo screen.
class UndoManager : public engine::ComponentT<UndoManager> {
public:
    // One play: what was done and which way.
    struct PlayerPlay {
        PlayerAction m_playerAction = PlayerAction::Move;
        Direction m_playDirection = Direction::Up;
        friend bool operator==(const PlayerPlay&, const PlayerPlay&) = default;
    };

    // One entry of the action list.
    struct ActionDone {
        PlayerPlay m_play;
        bool IsSolution = false;
    };

    // One stored board state: a record per registered object, in registration
    // order (restoring walks them in that order).
    struct PuzzleSnapshot {
        std::vector<std::pair<ObjectWithState*, std::shared_ptr<const IObjectState>>> m_objectStates;
    };

    static inline UndoManager* Instance = nullptr;

    // The registered objects are shared by the whole puzzle screen.
    static void RegisterObject(ObjectWithState* objectState);
    // Removes the first occurrence.
    static void UnregisterObject(ObjectWithState* objectState);
    static const std::vector<ObjectWithState*>& RegisteredObjects() { return _registeredObjects; }

    // Empties the registered objects: the puzzle's objects do not exist yet.
    void Awake() override;
    void OnDestroy() override;

    // At the start of every play, before it acts on the board. The very first
    // play of a visit takes snapshot 0 (the board before any action).
    void AddPlayerAction(PlayerAction playerAction, Direction playDirection);
    // When a play has come to rest.
    void TakeSnapshot();
    // Puts the board back into stored snapshot `index` and makes it current.
    // Returns false (and changes nothing) for an index that is not stored.
    bool RestoreSnapshot(int index);

    int CurrentSnapshotIndex() const { return _currentSnapshotIndex; }
    const std::vector<PuzzleSnapshot>& Snapshots() const { return _puzzleSnapshots; }
    const std::vector<ActionDone>& Actions() const { return _actionsDone; }
    const PlayerPlay& LastPlayerPlay() const { return _lastPlayerPlay; }

private:
    void DeleteActionsAfterThisPoint();

    static inline std::vector<ObjectWithState*> _registeredObjects;

    std::vector<PuzzleSnapshot> _puzzleSnapshots;
    int _currentSnapshotIndex = -1;
    std::vector<ActionDone> _actionsDone;
    PlayerPlay _lastPlayerPlay;
};

}  // namespace sw
