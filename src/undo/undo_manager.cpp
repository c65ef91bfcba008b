#include "undo/undo_manager.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace sw {

void UndoManager::RegisterObject(ObjectWithState* objectState) { _registeredObjects.push_back(objectState); }

void UndoManager::UnregisterObject(ObjectWithState* objectState) {
    auto it = std::find(_registeredObjects.begin(), _registeredObjects.end(), objectState);
    if (it != _registeredObjects.end()) _registeredObjects.erase(it);
}

void UndoManager::Awake() {
    Instance = this;
    _registeredObjects.clear();
}

void UndoManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void UndoManager::AddPlayerAction(PlayerAction playerAction, Direction playDirection) {
    _lastPlayerPlay = {playerAction, playDirection};
    if (_currentSnapshotIndex == -1) TakeSnapshot();
}

void UndoManager::DeleteActionsAfterThisPoint() {
    const int c = _currentSnapshotIndex;
    if (c + 1 < static_cast<int>(_puzzleSnapshots.size())) _puzzleSnapshots.resize(static_cast<size_t>(c + 1));
    if (c >= 0 && c < static_cast<int>(_actionsDone.size())) _actionsDone.resize(static_cast<size_t>(c));
}

void UndoManager::TakeSnapshot() {
    const int k = _currentSnapshotIndex;
    if (k != -1) {
        const int snapshots = static_cast<int>(_puzzleSnapshots.size());
        const int entries = static_cast<int>(_actionsDone.size());
        bool sameAsRecorded = false;
        if (k < snapshots - 1 || k < entries) {
            if (k < entries && _actionsDone[static_cast<size_t>(k)].m_play == _lastPlayerPlay)
                sameAsRecorded = true;
            else
                DeleteActionsAfterThisPoint();
        }
        if (!sameAsRecorded) _actionsDone.push_back({_lastPlayerPlay, false});
    }
    if (static_cast<int>(_puzzleSnapshots.size()) == k + 1) {
        PuzzleSnapshot snapshot;
        snapshot.m_objectStates.reserve(_registeredObjects.size());
        for (ObjectWithState* object : _registeredObjects) snapshot.m_objectStates.emplace_back(object, object->GetCurrentState());
        _puzzleSnapshots.push_back(std::move(snapshot));
    }
    ++_currentSnapshotIndex;
}

bool UndoManager::RestoreSnapshot(int index) {
    if (index < 0 || index >= static_cast<int>(_puzzleSnapshots.size())) {
        engine::LogError("UndoManager: there is no snapshot " + std::to_string(index));
        return false;
    }
    _currentSnapshotIndex = index;
    for (const auto& [object, state] : _puzzleSnapshots[static_cast<size_t>(index)].m_objectStates) {
        // An object that left the board since (the editor deletes objects) has
        // nothing left to restore.
        if (std::find(_registeredObjects.begin(), _registeredObjects.end(), object) == _registeredObjects.end()) continue;
        object->RestoreState(state.get());
    }
    return true;
}

}  // namespace sw
