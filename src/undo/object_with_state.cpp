/*
 * Ties a component's place in the undo history to being enabled.
 */
#include "undo/object_with_state.h"

#include "undo/undo_manager.h"

namespace sw {

void ObjectWithState::OnEnable() { UndoManager::RegisterObject(this); }

void ObjectWithState::OnDisable() { UndoManager::UnregisterObject(this); }

}  // namespace sw
