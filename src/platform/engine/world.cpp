/*
 * Owns the game objects and drives the life of their components, from Awake to OnDestroy. Sync
 * compares what a component is with what it should be and runs Awake, OnEnable or OnDisable;
 * copying, activating a scene and destroying all go through it. Started, live components sit on
 * two ordered lists, which RunUpdates and RunLateUpdates walk. Destroy only marks and queues,
 * FlushDestroyed carries it out, and the memory is released when the outermost DispatchScope
 * closes, so pointers stay valid while callbacks run.
 */
#include "platform/engine/world.h"

#include <algorithm>

#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/routine.h"
#include "platform/engine/runtime.h"
#include "platform/engine/tween.h"

namespace sw::engine {

namespace {
// Never reused on a thread, across worlds (each runtime numbers its own, so
// that a board built on a worker thread is numbered as on the main one).
thread_local int s_lastInstanceId = 0;
}  // namespace

// The object's id fills the high half and the component's place on it the low half, so sorting by
// key gives objects by id, then components in their order on the object. Id 3 with order 1 gives
// 0x300000001.
uint64_t World::CallbackList::KeyOf(const Component* c) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(c->m_gameObject->GetInstanceID())) << 32) |
           c->m_order;
}

// Holes keep their key, so the list stays sorted and the binary search works between compactions.
std::vector<World::CallbackList::Entry>::iterator World::CallbackList::Find(uint64_t key) {
    return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                            [](const Entry& e, uint64_t k) { return e.key < k; });
}

void World::CallbackList::Add(Component* c) {
    const uint64_t key = KeyOf(c);
    auto at = Find(key);
    // A component that left and comes back before a compaction finds its old slot and fills it
    // again, with nothing shifted.
    if (at != m_entries.end() && at->key == key) {
        if (at->component == nullptr)
            --m_holes;
        at->component = c;
        return;
    }
    const auto index = static_cast<std::size_t>(at - m_entries.begin());
    m_entries.insert(at, Entry{key, c});
    // An insertion at or before the cursor pushes the running entry one place on. With the cursor
    // at 4 and an insertion at 2, the cursor becomes 5; left at 4, the walk would call the same
    // component twice.
    if (m_cursor != nullptr && index <= *m_cursor)
        ++*m_cursor;
}

void World::CallbackList::Remove(const Component* c) {
    auto at = Find(KeyOf(c));
    // A miss is normal: Relist calls this on both lists, even if the component was left off one of
    // them.
    if (at == m_entries.end() || at->component != c)
        return;
    at->component = nullptr;
    ++m_holes;
    // During a walk only a hole is left, since closing up would shift entries under the cursor.
    if (m_cursor == nullptr)
        Compact();
}

void World::CallbackList::Compact() {
    // Many holes at once (a board destroyed) are cleared in one pass.
    if (m_holes * 4 < m_entries.size() + 16)
        return;
    // Reached once four times the holes come to the size plus 16, which keeps this linear pass
    // rare: 100 entries need 29 holes, 8 entries need 6.
    std::erase_if(m_entries, [](const Entry& e) { return e.component == nullptr; });
    m_holes = 0;
}

template <class F>
void World::CallbackList::Walk(F&& call) {
    if (m_cursor != nullptr)
        return;  // never nested; a callback cannot run the frame's passes
    std::size_t i = 0;
    // Lending out the address of i lets Add correct the position during a callback. The size is
    // read again at each step, as a callback may lengthen the list.
    m_cursor = &i;
    for (; i < m_entries.size(); ++i) {
        Component* c = m_entries[i].component;
        if (c != nullptr && !call(*c)) {
            // Indexed again, because the callback may have made the vector reallocate; i has moved
            // along with the entry.
            m_entries[i].component = nullptr;
            ++m_holes;
        }
    }
    m_cursor = nullptr;
    Compact();
}

void World::Relist(Component& c) {
    // Needing both flags keeps Update from reaching a component before its turn in RunStarts.
    const bool want = c.m_live && c.m_started;
    if (want == c.m_listed)
        return;
    c.m_listed = want;
    if (want) {
        if (!c.m_lacksUpdate)
            m_updates.Add(&c);
        if (!c.m_lacksLateUpdate)
            m_lateUpdates.Add(&c);
    } else {
        m_updates.Remove(&c);
        m_lateUpdates.Remove(&c);
    }
}

World::DispatchScope::~DispatchScope() {
    // Scopes nest, because callbacks can copy or destroy objects in their turn. Only the outermost
    // one frees the dead, so no object vanishes under a caller further up the stack.
    if (--world.m_dispatchDepth == 0)
        world.Compact();
}

// Either pointer may be null. Otherwise both must outlive the world, whose destructor still kills
// tweens and stops routines through them.
World::World(TweenManager* tweens, RoutineRunner* routines) : m_tweens(tweens), m_routines(routines) {}

World::~World() {
    DestroyAll();
}

void World::Sync(Component& c) {
    GameObject& o = *c.m_gameObject;
    bool active = o.ActiveInHierarchy();
    // Awake runs once, when the object is first active, even if the component is disabled. The
    // flag is set before the call so that a nested Sync does not repeat it.
    if (active && !c.m_awoken) {
        c.m_awoken = true;
        c.Awake();
        // Awake may have switched its own object off, so the earlier answer no longer counts.
        active = o.ActiveInHierarchy();
    }
    const bool want = active && c.m_enabled;
    if (want && !c.m_live) {
        // The flag and the lists are settled before OnEnable, so a Sync nested in it sees a live
        // component and can take it down again.
        c.m_live = true;
        if (!c.m_started)
            m_startsPending = true;
        Relist(c);
        c.OnEnable();
    } else if (!want && c.m_live) {
        c.m_live = false;
        Relist(c);
        c.OnDisable();
    }
    // Routines end with their object's activity, not with the component's enabled flag.
    if (!o.ActiveInHierarchy() && m_routines != nullptr)
        m_routines->StopAllRoutines(&c);
}

void World::SyncSubtree(GameObject& root) {
    DispatchScope scope(*this);
    // Activity changes: an object may become or stop being the main camera's
    // before its camera's OnEnable or OnDisable runs. Only a tagged object can
    // be, so other changes (a board's parts come and go at every play) keep
    // the camera that was found.
    const std::vector<GameObject*> subtree = root.Subtree();
    if (std::any_of(subtree.begin(), subtree.end(),
                    [](const GameObject* o) { return o->m_tag == Camera::MAIN_CAMERA_TAG; }))
        ForgetMainCamera();
    // Loops by index, as a callback may add components and make the vector reallocate.
    for (GameObject* o : subtree)
        for (std::size_t i = 0; i < o->m_components.size(); ++i) Sync(*o->m_components[i]);
}

GameObject* World::NewObject(std::string name) {
    // Each object has its own allocation, so its address holds while m_objects grows. The rising
    // id is what makes the update order follow creation.
    m_objects.push_back(
        std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), ++s_lastInstanceId)));
    return m_objects.back().get();
}

void World::Adopt(GameObject& object, Transform* parent) {
    if (parent != nullptr) {
        object.m_transform.m_parent = parent;
        parent->m_children.push_back(&object.m_transform);
        // A child takes its parent's scene and is not marked held itself: ActivateScene and
        // DiscardHeld look at the roots.
        object.m_scene = parent->m_gameObject->m_scene;
        object.m_held = 0;
    } else {
        object.m_scene = m_buildScene.value_or(m_activeScene);
        // While a scene is being built its new roots are held under its number until ActivateScene
        // releases them; 0 means not held.
        object.m_held = m_buildScene.value_or(0);
    }
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    GameObject* o = NewObject(std::move(name));
    Adopt(*o, parent);
    return o;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent, bool active) {
    DispatchScope scope(*this);
    // Build the whole copy before any of its components runs, so that Awake
    // sees the complete hierarchy.
    struct Item {
        const GameObject* source;
        Transform* parent;
    };
    GameObject* root = nullptr;
    std::vector<Item> stack{{&original, parent}};
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        const GameObject& src = *item.source;
        GameObject* copy = NewObject(src.m_name);
        copy->m_tag = src.m_tag;
        // Only the root obeys the active argument; the objects below it keep the flag of their
        // source.
        copy->m_activeSelf = root == nullptr ? active : src.m_activeSelf;
        copy->m_transform.m_localPosition = src.m_transform.m_localPosition;
        copy->m_transform.m_localRotation = src.m_transform.m_localRotation;
        copy->m_transform.m_localScale = src.m_transform.m_localScale;
        for (const auto& c : src.m_components) {
            std::unique_ptr<Component> clone = c->Clone();
            clone->m_gameObject = copy;
            // The low half of KeyOf, so it must be set before Sync can put the component on a
            // list.
            clone->m_order = static_cast<uint32_t>(copy->m_components.size());
            copy->m_components.push_back(std::move(clone));
        }
        Adopt(*copy, item.parent);
        if (root == nullptr)
            root = copy;
        const auto& children = src.m_transform.m_children;
        // Pushed last to first, so they are popped first to last: with children A and B, A and its
        // whole subtree are copied before B, and the ids follow the hierarchy.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({&(*it)->GetGameObject(), &copy->m_transform});
    }
    SyncSubtree(*root);
    return root;
}

void World::Destroy(GameObject* object) {
    if (object == nullptr || object->m_destroyed)
        return;
    // Marks the whole subtree at once, so finds and updates pass over it from now on. Only the top
    // is queued, as DestroyNow takes the rest along.
    for (GameObject* o : object->Subtree()) o->m_destroyed = true;
    m_pendingDestroy.push_back(object);
    ForgetMainCamera();
}

void World::DestroyImmediate(GameObject* object) {
    // Tests m_dying and not m_destroyed, so an object already queued by Destroy can still be
    // destroyed at once.
    if (object == nullptr || object->m_dying)
        return;
    DestroyNow(*object);
}

void World::DestroyNow(GameObject& object) {
    DispatchScope scope(*this);
    ForgetMainCamera();
    const std::vector<GameObject*> doomed = object.Subtree();
    // Marked before any callback runs, so a callback that destroys one of these objects again
    // returns early.
    for (GameObject* o : doomed) {
        o->m_destroyed = true;
        o->m_dying = true;
    }
    // Queued pointers into this subtree would dangle once Compact has freed it.
    std::erase_if(m_pendingDestroy, [](const GameObject* p) { return p->m_dying; });
    // Every OnDisable first, then every OnDestroy.
    for (GameObject* o : doomed)
        for (std::size_t i = 0; i < o->m_components.size(); ++i) Sync(*o->m_components[i]);
    for (GameObject* o : doomed)
        for (std::size_t i = 0; i < o->m_components.size(); ++i)
            if (o->m_components[i]->m_awoken)
                o->m_components[i]->OnDestroy();
    for (GameObject* o : doomed) {
        // After the callbacks, so tweens they started on these targets are caught too. The
        // shortcuts target the transform, hence the second call.
        if (m_tweens != nullptr) {
            m_tweens->KillTarget(o);
            m_tweens->KillTarget(&o->m_transform);
        }
        Transform* parent = o->m_transform.m_parent;
        // Only the link to a surviving parent is cut; links inside the dead subtree go with it.
        if (parent != nullptr && !parent->m_gameObject->m_dying) {
            std::erase(parent->m_children, &o->m_transform);
            o->m_transform.m_parent = nullptr;
            o->m_transform.Invalidate();
        }
    }
    m_needsCompact = true;
}

void World::Compact() {
    if (!m_needsCompact)
        return;
    // Cleared first, so a destructor that destroys further objects can set it again.
    m_needsCompact = false;
    // Move the dead out first: their destructors must not see a half-erased list.
    std::vector<std::unique_ptr<GameObject>> dead;
    std::erase_if(m_objects, [&dead](std::unique_ptr<GameObject>& p) {
        if (!p->m_dying)
            return false;
        dead.push_back(std::move(p));
        return true;
    });
}

void World::DestroyAll() {
    DispatchScope scope(*this);
    m_pendingDestroy.clear();
    // The list is a snapshot, and a callback of one root may destroy a later one, hence the check.
    for (GameObject* root : RootObjects(true))
        if (!root->m_dying)
            DestroyNow(*root);
}

GameObject* World::FindWithTag(std::string_view tag) const {
    // Goes in creation order, so the oldest match wins, and the cost grows with the number of
    // objects.
    for (const auto& o : m_objects)
        if (!o->m_destroyed && o->m_tag == tag && o->ActiveInHierarchy())
            return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : m_objects)
        if (!o->m_destroyed && o->m_tag == tag && o->ActiveInHierarchy())
            out.push_back(o.get());
    return out;
}

GameObject* World::Find(std::string_view name) const {
    for (const auto& o : m_objects)
        if (!o->m_destroyed && o->m_name == name && o->ActiveInHierarchy())
            return o.get();
    return nullptr;
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr || object->m_dying)
        return;
    if (object->m_transform.m_parent != nullptr) {
        LogWarning("DontDestroyOnLoad only works for root objects: " + object->Name());
        return;
    }
    // ActivateScene spares roots with this scene number, and children added later copy it in
    // Adopt.
    for (GameObject* o : object->Subtree()) o->m_scene = DONT_DESTROY_SCENE;
}

bool World::Exists(const GameObject* object, int instanceId) const {
    // Compares addresses without reading through object, which may be stale. The id tells a new
    // object at a reused address from the old one.
    for (const auto& o : m_objects)
        if (o.get() == object)
            return !o->m_dying && o->GetInstanceID() == instanceId;
    return false;
}

std::size_t World::ObjectCount() const {
    // Objects marked by Destroy still count until DestroyNow reaches them.
    return static_cast<std::size_t>(
        std::count_if(m_objects.begin(), m_objects.end(), [](const auto& o) { return !o->m_dying; }));
}

std::vector<GameObject*> World::RootObjects(bool includeHeld) const {
    std::vector<GameObject*> out;
    for (const auto& o : m_objects)
        if (!o->m_dying && o->m_transform.m_parent == nullptr && (includeHeld || o->m_held == 0))
            out.push_back(o.get());
    return out;
}

void World::RunStarts() {
    if (!m_startsPending)
        return;
    // Cleared before the loop, so a component enabled by one of the Starts can ask for another
    // pass.
    m_startsPending = false;
    DispatchScope scope(*this);
    // Objects created by a Start lie beyond this count and wait for the next call.
    const std::size_t count = m_objects.size();
    for (std::size_t i = 0; i < count; ++i) {
        GameObject* o = m_objects[i].get();
        for (std::size_t j = 0; j < o->m_components.size() && !o->m_destroyed; ++j) {
            Component& c = *o->m_components[j];
            if (c.m_live && !c.m_started) {
                c.m_started = true;
                Relist(c);
                c.Start();
            }
        }
    }
}

// Only the components on the lists are visited; each is checked as a walk
// over every object checked it (live, started, its object not marked for
// destruction). One whose callback turns out to be the default leaves the list.
void World::RunUpdates(float dt) {
    DispatchScope scope(*this);
    m_updates.Walk([dt](Component& c) {
        if (c.m_live && c.m_started && !c.m_gameObject->m_destroyed) {
            c.Update(dt);
            return !c.m_lacksUpdate;
        }
        // Stays listed though skipped: Destroy marks the object without a Sync, and the component
        // leaves the list when DestroyNow runs one.
        return true;
    });
}

void World::RunLateUpdates(float dt) {
    DispatchScope scope(*this);
    m_lateUpdates.Walk([dt](Component& c) {
        if (c.m_live && c.m_started && !c.m_gameObject->m_destroyed) {
            c.LateUpdate(dt);
            return !c.m_lacksLateUpdate;
        }
        return true;
    });
}

void World::FlushDestroyed() {
    DispatchScope scope(*this);
    while (!m_pendingDestroy.empty()) {
        // Taking the queue away lets callbacks add to it while the batch is worked through; the
        // outer loop then picks up what they added.
        const std::vector<GameObject*> batch = std::exchange(m_pendingDestroy, {});
        // DestroyNow keeps every pointer of the batch alive until this scope ends.
        for (GameObject* o : batch)
            if (!o->m_dying)
                DestroyNow(*o);
    }
}

void World::ActivateScene(int scene) {
    DispatchScope scope(*this);
    // Set first, so roots created by the callbacks below belong to the new scene, unless one is
    // being built.
    m_activeScene = scene;
    for (GameObject* root : RootObjects(true))
        if (!root->m_dying && root->m_scene != scene && root->m_scene != DONT_DESTROY_SCENE)
            DestroyNow(*root);
    for (GameObject* root : RootObjects(true)) {
        if (root->m_held != scene)
            continue;
        // Released before the sync, so the callbacks already find the root among those that are
        // not held.
        root->m_held = 0;
        if (!root->m_dying)
            SyncSubtree(*root);
    }
}

void World::DiscardHeld(int scene) {
    DispatchScope scope(*this);
    // The scene must be a nonzero number, since 0 is what roots that are not held carry.
    for (GameObject* root : RootObjects(true))
        if (root->m_held == scene && !root->m_dying)
            DestroyNow(*root);
}

// The free functions from here on forward to the world of the current runtime, so they need one to
// be set.
GameObject* CreateGameObject(std::string name, Transform* parent) {
    return Runtime::Current().GetWorld().CreateGameObject(std::move(name), parent);
}
GameObject* Instantiate(const GameObject& original, Transform* parent, bool active) {
    return Runtime::Current().GetWorld().Instantiate(original, parent, active);
}
void Destroy(GameObject* object) {
    Runtime::Current().GetWorld().Destroy(object);
}
void DestroyImmediate(GameObject* object) {
    Runtime::Current().GetWorld().DestroyImmediate(object);
}
GameObject* FindWithTag(std::string_view tag) {
    return Runtime::Current().GetWorld().FindWithTag(tag);
}
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    return Runtime::Current().GetWorld().FindGameObjectsWithTag(tag);
}
GameObject* Find(std::string_view name) {
    return Runtime::Current().GetWorld().Find(name);
}
bool Exists(const GameObject* object, int instanceId) {
    return Runtime::Current().GetWorld().Exists(object, instanceId);
}
void DontDestroyOnLoad(GameObject* object) {
    Runtime::Current().GetWorld().DontDestroyOnLoad(object);
}

}  // namespace sw::engine
