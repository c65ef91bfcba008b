/*
 * Turns frame time into movement and answers what stands where. Each frame's distance is cut so
 * that steps end exactly on the half tile and on the full tile; the step onto the full tile is the
 * tick, after which pending teleports run, the switches may fire and the objects are sorted again.
 * Registration keeps the lists and the tile index in agreement. Queries take nearby candidates
 * from the index, measure their real positions, and settle several hits by list order.
 */
#include "gameplay/physics_manager.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "audio/sound_manager.h"
#include "data/game_manager.h"
#include "gameplay/movable_object.h"
#include "gameplay/obstacle.h"
#include "gameplay/switched_blocker.h"
#include "gameplay/switches_manager.h"
#include "gameplay/tile.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "puzzle/extension_methods.h"

namespace sw {

namespace {

// Closer than this in both x and z, two objects overlap.
constexpr float OVERLAP_DISTANCE = 0.999f;
// A remainder this small after a tick is not worth a step of its own.
constexpr float MIN_REMAINDER = 0.002f;

// Height plays no part. The limit sits just under 1, so objects on neighbouring tiles do not
// overlap even with a small rounding error in their positions.
bool Overlaps(engine::Vector3 a, engine::Vector3 b) {
    return std::abs(a.x - b.x) < OVERLAP_DISTANCE && std::abs(a.z - b.z) < OVERLAP_DISTANCE;
}

// Objects lying in a hole are out of everyone's way.
bool IsAboveHoleBottom(float height) {
    // An object exactly at the hole's depth counts as lying in it.
    return height > Tile::HOLE_DEPTH;
}

engine::Vector3 ToWorld(engine::Vector3Int tile) {
    return {static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.z)};
}

// Keeps the order of the remaining items; an absent item changes nothing.
template <class T>
void EraseFirst(std::vector<T*>& list, const T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

}  // namespace

// The registries are static and outlive an instance, so they are emptied here. Anything registered
// earlier is dropped, so solid objects must register afterwards.
void PhysicsManager::Awake() {
    Instance = this;
    _collidingObjects.clear();
    _collidingObjectsWithoutPassThroughBlockers.clear();
    _movableObjects.clear();
    // The blocker lists belong with the solid objects they were registered as.
    _toggleBlockers.clear();
    _passThroughBlockers.clear();
    _tileIndex.Clear();
}

void PhysicsManager::OnDestroy() {
    // A newer instance may already have taken over; it must stay in place.
    if (Instance == this)
        Instance = nullptr;
    if (_hasObjectsMovingOnTheGround)
        SoundManager::StopLoop(sounds::OBJECT_MOVING);
    if (_hasObjectsBeingPulled)
        SoundManager::StopLoop(sounds::OBJECT_PULLED);
}

void PhysicsManager::Update(float dt) {
    if (_playOngoing)
        AdvanceClock(dt);
}

void PhysicsManager::PlayStarted() {
    _playOngoing = true;
    _movementSoFar = 0.0f;
    // Directions may have changed since the last tick, so the moving order is worked out again
    // before the first step.
    SortMovableObjects();
}

void PhysicsManager::PlayFinished() {
    _playOngoing = false;
    if (_hasObjectsMovingOnTheGround)
        SoundManager::StopLoop(sounds::OBJECT_MOVING);
    if (_hasObjectsBeingPulled)
        SoundManager::StopLoop(sounds::OBJECT_PULLED);
    // The loops are started only when these flags change, so they must be cleared for the next
    // play to start them again.
    _hasObjectsMovingOnTheGround = false;
    _hasObjectsBeingPulled = false;
}

void PhysicsManager::AdvanceClock(float dt) {
    // At game speed 1 a frame of 0.1 s gives 0.3 of a tile; 0.2 s would give 0.6 and is cut to
    // 0.5. With that cap a frame cannot cross both the half-tile mark and the tile's end.
    const float step = std::min(GameManager::CurrentGameSpeed() * MOVABLE_OBJECTS_SPEED * dt, MAX_STEP);
    const float total = _movementSoFar + step;
    // From 0.4 with a step of 0.3, the objects move 0.1 and then 0.2, and the clock stands at 0.7.
    if (_movementSoFar < 0.5f && total > 0.5f) {
        // Never across the half-tile mark in one step.
        MoveObjects(0.5f - _movementSoFar, false);
        MoveObjects(total - 0.5f, false);
        _movementSoFar = total;
    } else if (total >= 1.0f) {
        // From 0.9 with a step of 0.3, the tick covers 0.1 and 0.2 goes into the next tile. The
        // remainder stays under 0.5, so it needs no further split at the half-tile mark.
        MoveObjects(1.0f - _movementSoFar, true);
        _movementSoFar = total - 1.0f;
        if (_movementSoFar > MIN_REMAINDER)
            MoveObjects(_movementSoFar, false);
    } else {
        MoveObjects(step, false);
        _movementSoFar = total;
    }
    // Comes after the moves because it asks which objects moved during the last step.
    UpdateLoopingSounds();
}

void PhysicsManager::UpdateLoopingSounds() {
    bool onTheGround = false;
    bool pulled = false;
    for (const MovableObject* object : _movableObjects) {
        if (!object->IsMoving(true))
            continue;
        if (object->IsBeingPulled())
            pulled = true;
        else
            onTheGround = true;
    }
    // Acts only on a change, so a running loop is not started again every frame. Both loops can
    // run at once.
    if (onTheGround != _hasObjectsMovingOnTheGround) {
        if (onTheGround)
            SoundManager::StartLoop(sounds::OBJECT_MOVING);
        else
            SoundManager::StopLoop(sounds::OBJECT_MOVING);
        _hasObjectsMovingOnTheGround = onTheGround;
    }
    if (pulled != _hasObjectsBeingPulled) {
        if (pulled)
            SoundManager::StartLoop(sounds::OBJECT_PULLED);
        else
            SoundManager::StopLoop(sounds::OBJECT_PULLED);
        _hasObjectsBeingPulled = pulled;
    }
}

void PhysicsManager::MoveObjects(float m, bool tick) {
    bool toggle = false;
    // Read afresh at every index: moving an object may register or remove others.
    for (size_t i = 0; i < _movableObjects.size(); ++i) _movableObjects[i]->UpdatePosition(m, tick, toggle);
    if (!tick)
        return;
    // Listeners run before the teleport pass, so a teleport they cause is still picked up in this
    // tick.
    OnObjectsExactlyOnTile.Invoke();
    for (size_t i = 0; i < _movableObjects.size(); ++i)
        if (_movableObjects[i]->ShouldTeleport())
            _movableObjects[i]->UpdatePosition(0.0f, tick, toggle);
    // However many objects asked for it during the step, the switches fire once.
    if (toggle && SwitchesManager::Instance != nullptr)
        SwitchesManager::Instance->ToggleSwitches();
    // Sorting waits until both passes are over; reordering the list inside a loop could move one
    // object twice and skip another.
    SortMovableObjects();
}

// Negating the coordinate for positive travel puts the leader first: of two objects moving towards
// +x at 5 and 4, the keys are -5 and -4, so the one at 5 goes first. Towards -x the plain
// coordinate does the same. Ties in x are settled by z, then by the lower height.
void PhysicsManager::SortMovableObjects() {
    auto keys = [](const MovableObject* o) {
        const engine::Vector3 p = o->GetTransform().Position();
        const engine::Vector3Int rounded = ExtensionMethods::ToVector3IntZeroY(p);
        const engine::Vector3Int d = o->GetDirection();
        const int key1 = (d.x > 0) ? -rounded.x : rounded.x;
        const int key2 = (d.z > 0) ? -rounded.z : rounded.z;
        return std::make_tuple(key1, key2, p.y);
    };
    // Each object's key is worked out once instead of at every comparison.
    // The sort sees the same comparisons, so it leaves the objects in the
    // same order as one comparing the objects themselves.
    using Keyed = std::pair<decltype(keys(nullptr)), MovableObject*>;
    // Kept between calls so that its memory is reused.
    thread_local std::vector<Keyed> keyed;
    keyed.clear();
    for (MovableObject* o : _movableObjects) keyed.emplace_back(keys(o), o);
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) _movableObjects[i] = keyed[i].second;
}

// The object's components and obstacle description are read here to choose its lists, so both must
// be in place beforehand. Null and repeated registrations are ignored.
void PhysicsManager::RegisterCollidingObject(engine::GameObject* object) {
    if (object == nullptr || IsColliding(object))
        return;
    _collidingObjects.push_back(object);
    if (auto* movable = object->GetComponent<MovableObject>()) {
        _movableObjects.push_back(movable);
    } else {
        if (auto* toggle = object->GetComponent<ToggleBlocker>())
            _toggleBlockers.push_back(toggle);
        if (auto* passThrough = object->GetComponent<PassThroughBlocker>())
            _passThroughBlockers.push_back(passThrough);
    }
    const bool hitByTools = !IsPassThroughBlocker(object);
    if (hitByTools)
        _collidingObjectsWithoutPassThroughBlockers.push_back(object);
    // The duplicate check above asks this index, so it must change together with the lists.
    _tileIndex.Add(object, object->GetComponent<MovableObject>(), hitByTools);
}

// Unknown objects are ignored, so a second call does no harm. The components are looked up again
// to find the right lists, so they must still be on the object.
void PhysicsManager::UnregisterCollidingObject(engine::GameObject* object) {
    auto it = std::find(_collidingObjects.begin(), _collidingObjects.end(), object);
    if (it == _collidingObjects.end())
        return;
    _collidingObjects.erase(it);
    if (auto* movable = object->GetComponent<MovableObject>()) {
        EraseFirst(_movableObjects, movable);
    } else {
        if (auto* toggle = object->GetComponent<ToggleBlocker>())
            EraseFirst(_toggleBlockers, toggle);
        if (auto* passThrough = object->GetComponent<PassThroughBlocker>())
            EraseFirst(_passThroughBlockers, passThrough);
    }
    // Whatever kind it is now: its description may have changed since it was registered.
    EraseFirst(_collidingObjectsWithoutPassThroughBlockers, object);
    _tileIndex.Remove(object);
}

bool PhysicsManager::IsColliding(const engine::GameObject* object) {
    return _tileIndex.Contains(object);
}

// Decided by the obstacle's description, not by its component; an object without a blocker
// description gives false.
bool PhysicsManager::IsPassThroughBlocker(const engine::GameObject* object) {
    if (object == nullptr)
        return false;
    const auto* obstacle = object->GetComponent<Obstacle>();
    if (obstacle == nullptr)
        return false;
    const auto* blocker = obstacle->DescriptionAs<BlockerDescription>();
    return blocker != nullptr && (blocker->m_blockerType == BlockerType::PassThroughDown ||
                                  blocker->m_blockerType == BlockerType::PassThroughUp);
}

namespace {

// Of two objects that both answer a query, the one the registry lists first
// (as a scan of the list would have found it).
template <class T>
bool ListedFirst(const std::vector<T*>& list, const T* a, const T* b) {
    // The walk is linear, but callers need it only once a second object answers the same query.
    for (const T* o : list) {
        if (o == a)
            return true;
        if (o == b)
            return false;
    }
    return false;
}

}  // namespace

// With a tentative x of 3.4 and equal z, a solid object at 4 is 0.6 away and blocks, while one at
// 5 is 1.6 away and does not.
bool PhysicsManager::CanMoveTo(const engine::GameObject* movingObject, engine::Vector3 tentativePosition,
                               const engine::GameObject* ignoredObject, bool ignorePassThroughBlockers,
                               engine::GameObject** hitObject) {
    if (hitObject != nullptr)
        *hitObject = nullptr;
    const auto& list =
        ignorePassThroughBlockers ? _collidingObjectsWithoutPassThroughBlockers : _collidingObjects;
    engine::GameObject* hit = nullptr;
    _tileIndex.ForEachNear(ExtensionMethods::ToVector3IntZeroY(tentativePosition),
                           [&](const TileIndex::Item& item) {
                               engine::GameObject* object = item.object;
                               if (object == movingObject || object == ignoredObject ||
                                   (ignorePassThroughBlockers && !item.hitByTools))
                                   return;
                               // The index only narrows the search; the test uses the present
                               // position, which may lie between tiles.
                               const engine::Vector3 p = object->GetTransform().Position();
                               if (IsAboveHoleBottom(p.y) && Overlaps(p, tentativePosition) &&
                                   (hit == nullptr || ListedFirst<engine::GameObject>(list, object, hit)))
                                   hit = object;
                           });
    if (hit == nullptr)
        return true;
    if (hitObject != nullptr)
        *hitObject = hit;
    return false;
}

// An object halfway between two tiles, say at 3.5, is found at both 3 and 4. If several answer,
// the first in moving order wins.
bool PhysicsManager::HasMovableObjectAt(engine::Vector3Int tilePosition, MovableObject** movableObject) {
    if (movableObject != nullptr)
        *movableObject = nullptr;
    const engine::Vector3 tile = ToWorld(tilePosition);
    MovableObject* found = nullptr;
    _tileIndex.ForEachNear(ExtensionMethods::ToVector3IntZeroY(tile), [&](const TileIndex::Item& item) {
        if (item.movable == nullptr)
            return;
        const engine::Vector3 p = item.object->GetTransform().Position();
        if (IsAboveHoleBottom(p.y) && Overlaps(p, tile) &&
            (found == nullptr || ListedFirst<MovableObject>(_movableObjects, item.movable, found)))
            found = item.movable;
    });
    if (movableObject != nullptr)
        *movableObject = found;
    return found != nullptr;
}

// Matches the exact tile instead of testing for overlap, and looks only at movable objects low
// enough to be in the hole.
bool PhysicsManager::HasCrateInHoleAt(engine::Vector3Int tilePosition) {
    bool found = false;
    _tileIndex.ForEachAt(tilePosition, [&](const TileIndex::Item& item) {
        if (item.movable != nullptr && !IsAboveHoleBottom(item.object->GetTransform().Position().y) &&
            item.tile == tilePosition)
            found = true;
    });
    return found;
}

// Falling or off-centre objects count too. Blockers are asked separately because they are not in
// the movable list.
bool PhysicsManager::HasMovingElements() {
    for (const MovableObject* object : _movableObjects)
        if (object->IsMoving(false))
            return true;
    for (const ToggleBlocker* blocker : _toggleBlockers)
        if (blocker->m_isMoving)
            return true;
    for (const PassThroughBlocker* blocker : _passThroughBlockers)
        if (blocker->m_isMoving)
            return true;
    return false;
}

}  // namespace sw
