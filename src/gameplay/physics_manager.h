#pragma once

#include <vector>

#include "gameplay/tile_index.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

namespace sw::engine {
class GameObject;
}

namespace sw {

class MovableObject;
class ToggleBlocker;
class PassThroughBlocker;

// The movement engine: carries every moving object forward at one common speed
// on a tile clock, and applies what the tiles do each time all objects stand
// exactly on a tile. Solid things stop objects by an overlap test against the
// registry of solid objects, asked of the few filed on the tiles around. One per puzzle screen; the
// registries are shared by the whole screen.
class PhysicsManager : public engine::ComponentT<PhysicsManager> {
public:
    // Tiles per second at game speed 1.
    static constexpr float MOVABLE_OBJECTS_SPEED = 3.0f;
    // No object travels more than this in one frame.
    static constexpr float MAX_STEP = 0.5f;

    static inline thread_local PhysicsManager* Instance = nullptr;
    // Once per tick, after every object has been moved onto its tile.
    static inline thread_local engine::Event<> OnObjectsExactlyOnTile;

    // Every solid object, without duplicates.
    static inline thread_local std::vector<engine::GameObject*> _collidingObjects;
    // The same except pass-through blockers: what the player's tools hit.
    static inline thread_local std::vector<engine::GameObject*> _collidingObjectsWithoutPassThroughBlockers;
    // In the order in which they are moved.
    static inline thread_local std::vector<MovableObject*> _movableObjects;
    static inline thread_local std::vector<ToggleBlocker*> _toggleBlockers;
    static inline thread_local std::vector<PassThroughBlocker*> _passThroughBlockers;
    // The same solid objects by tile, for the overlap and position queries.
    static inline thread_local TileIndex _tileIndex;

    bool _playOngoing = false;
    float _movementSoFar = 0.0f;
    bool _hasObjectsMovingOnTheGround = false;
    bool _hasObjectsBeingPulled = false;

    // Becomes the instance and empties the registries.
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    // The clock runs from a PlayStarted to the next PlayFinished.
    void PlayStarted();
    void PlayFinished();
    bool IsPlayOngoing() const { return _playOngoing; }

    // One frame of the tile clock with this frame time (what Update does).
    void AdvanceClock(float dt);

    static void RegisterCollidingObject(engine::GameObject* object);
    static void UnregisterCollidingObject(engine::GameObject* object);
    static bool IsColliding(const engine::GameObject* object);
    static bool IsPassThroughBlocker(const engine::GameObject* object);

    // The overlap test: false, with the object hit, when a solid object other
    // than the moving and the ignored one (either may be null), not lying in a
    // hole, is less than 0.999 away in both x and z from the tentative position.
    static bool CanMoveTo(const engine::GameObject* movingObject, engine::Vector3 tentativePosition,
                          const engine::GameObject* ignoredObject = nullptr,
                          bool ignorePassThroughBlockers = false, engine::GameObject** hitObject = nullptr);
    static bool HasMovableObjectAt(engine::Vector3Int tilePosition, MovableObject** movableObject = nullptr);
    // Some object lies in the hole at this tile.
    static bool HasCrateInHoleAt(engine::Vector3Int tilePosition);
    // Some object still moves, or some blocker still rises or sinks.
    static bool HasMovingElements();

    // Moves every object by m; a tick ends exactly on a tile.
    static void MoveObjects(float m, bool tick);
    // Objects further ahead in their direction of travel come first.
    static void SortMovableObjects();

private:
    void UpdateLoopingSounds();
};

}  // namespace sw
