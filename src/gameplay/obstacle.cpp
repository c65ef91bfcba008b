/*
 * Takes an obstacle out of the solid objects when disabled.
 */
#include "gameplay/obstacle.h"

#include "gameplay/physics_manager.h"

namespace sw {

void Obstacle::OnDisable() {
    PhysicsManager::UnregisterCollidingObject(&GetGameObject());
}

}  // namespace sw
