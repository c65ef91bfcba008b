/*
 * Maintains the thread's list of stateful objects and forwards an object's final removal to the
 * current history, when there is one.
 */
#include "gameplay/play_history.h"

#include <algorithm>

namespace sw {

void PlayHistory::RegisterObject(ObjectWithState* objectState) {
    _registeredObjects.push_back(objectState);
}

void PlayHistory::UnregisterObject(ObjectWithState* objectState) {
    auto it = std::find(_registeredObjects.begin(), _registeredObjects.end(), objectState);
    if (it != _registeredObjects.end())
        _registeredObjects.erase(it);
}

void PlayHistory::ForgetObject(ObjectWithState* objectState) {
    // Erases every occurrence, since registration can add duplicates.
    std::erase(_registeredObjects, objectState);
    if (Current != nullptr)
        Current->ForgetObjectInSnapshots(objectState);
}

}  // namespace sw
