#pragma once

#include <optional>
#include <vector>

#include "puzzle/direction.h"
#include "puzzle/player_action.h"
#include "puzzle/player_play.h"

namespace sw {

class ObjectWithState;

// The board's history of plays as the board sees it. The history stands
// above the board it restores: UndoManager (undo/) is the Current one while
// it lives; without it (or with it switched off, as the solver does) plays
// are not recorded.
//
// The registered stateful objects are kept here, below both: every board
// object registers itself while enabled, whether or not a history exists.
class PlayHistory {
public:
    static inline thread_local PlayHistory* Current = nullptr;

    // Appends (no test for duplicates).
    static void RegisterObject(ObjectWithState* objectState);
    // Removes the first occurrence.
    static void UnregisterObject(ObjectWithState* objectState);
    static const std::vector<ObjectWithState*>& RegisteredObjects() { return _registeredObjects; }
    // An object is going away for good: no snapshot may hand it a record again.
    static void ForgetObject(ObjectWithState* objectState);

    // A play starts / has come to rest.
    virtual void AddPlayerAction(PlayerAction playerAction, Direction playDirection) = 0;
    virtual void TakeSnapshot() = 0;
    // The board was edited: the stored states belong to the board before
    // the edit (the recorded plays stay).
    virtual void ClearSnapshots() = 0;
    virtual void RefreshButtons() = 0;
    virtual std::vector<PlayerPlay> GetPlayerPlays(bool untilCurrentSnapshotOnly) = 0;
    virtual void InitializeWithPlayerPlays(const std::vector<PlayerPlay>& playerPlays, bool isSolution) = 0;
    // The next recorded play when it is a hint to follow, else none.
    virtual std::optional<PlayerPlay> NextHintedPlay() const = 0;

protected:
    ~PlayHistory() = default;

    // Drops every snapshot's reference to an object going away.
    virtual void ForgetObjectInSnapshots(ObjectWithState* objectState) = 0;

    static inline thread_local std::vector<ObjectWithState*> _registeredObjects;
};

}  // namespace sw
