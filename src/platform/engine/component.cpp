/*
 * Stores the enabled flag and reports each real change to the World; a component without an object
 * only keeps the flag.
 */
#include "platform/engine/component.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace sw::engine {

Transform& Component::GetTransform() const {
    return m_gameObject->GetTransform();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    // Set before Sync, which gets only the component and so must find the new value in it.
    m_enabled = enabled;
    if (m_gameObject == nullptr)
        return;
    World& world = m_gameObject->GetWorld();
    World::DispatchScope scope(world);
    world.Sync(*this);
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && m_gameObject != nullptr && m_gameObject->ActiveInHierarchy();
}

}  // namespace sw::engine
