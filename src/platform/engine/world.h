#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"

namespace sw::engine {

class TweenManager;
class RoutineRunner;
class SceneManager;
class Camera;

// The objects of the running program, in creation order (the order in which
// their components are called). Iteration during a frame is robust to objects
// created or destroyed by the callbacks it makes.
class World {
public:
    // Both services are optional: without them tweens and routines of destroyed
    // objects are simply not stopped.
    explicit World(TweenManager* tweens = nullptr, RoutineRunner* routines = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // Deep copy of the hierarchy with cloned components; the copy's own active
    // flag is `active`, its descendants keep theirs.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool active = true);
    // Marks the object and its descendants; they are destroyed at the end of the frame.
    void Destroy(GameObject* object);
    void DestroyImmediate(GameObject* object);
    // Destroys every object (at shutdown).
    void DestroyAll();

    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    GameObject* Find(std::string_view name) const;
    void DontDestroyOnLoad(GameObject* object);

    std::size_t ObjectCount() const;
    // Whether `object` is still one of this world's objects, not being
    // destroyed, and the one with that instance number (a freed object's
    // address may be taken by a new one). `object` is not read otherwise.
    bool Exists(const GameObject* object, int instanceId) const;
    // Roots in creation order; the held roots of a scene awaiting activation
    // only with includeHeld.
    std::vector<GameObject*> RootObjects(bool includeHeld = false) const;

    // Camera::Main looks the main camera up again at its next call.
    void ForgetMainCamera() { m_mainCameraKnown = false; }

    // The frame passes, called by the Runtime in this order.
    void RunStarts();
    void RunUpdates(float dt);
    void RunLateUpdates(float dt);
    void FlushDestroyed();

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;
    friend class Camera;

    static constexpr int DONT_DESTROY_SCENE = -1;

    // Calls the lifecycle methods this component is owed given its object's
    // current state: Awake, OnEnable or OnDisable.
    void Sync(Component& component);
    void SyncSubtree(GameObject& root);
    GameObject* NewObject(std::string name);
    void Adopt(GameObject& object, Transform* parent);
    void DestroyNow(GameObject& object);
    // Frees the destroyed objects; only when no callback is running.
    void Compact();

    // Scene manager's side.
    int NewSceneId() { return ++m_lastSceneId; }
    void BeginBuild(int scene) { m_buildScene = scene; }
    void EndBuild() { m_buildScene.reset(); }
    void ActivateScene(int scene);
    void DiscardHeld(int scene);

    // The live, started components that may have a per-frame callback, in
    // the order the frame calls them: by object creation, then by place on
    // the object. Removal leaves a hole (kept in order by its key) until the
    // list is not being walked; an entry added behind the walk's cursor is
    // passed over this frame, one added ahead of it is called, as a walk over
    // every object would.
    class CallbackList {
    public:
        void Add(Component* c);
        void Remove(const Component* c);
        template <class F>
        void Walk(F&& call);

    private:
        struct Entry {
            uint64_t key;
            Component* component;
        };
        static uint64_t KeyOf(const Component* c);
        std::vector<Entry>::iterator Find(uint64_t key);
        void Compact();

        std::vector<Entry> m_entries;
        std::size_t m_holes = 0;
        std::size_t* m_cursor = nullptr;
    };
    // Puts the component on the lists or takes it off, after its state changed.
    void Relist(Component& c);

    struct DispatchScope {
        explicit DispatchScope(World& w) : world(w) { ++world.m_dispatchDepth; }
        ~DispatchScope();
        World& world;
    };

    TweenManager* m_tweens;
    RoutineRunner* m_routines;
    std::vector<std::unique_ptr<GameObject>> m_objects;  // creation order
    std::vector<GameObject*> m_pendingDestroy;
    CallbackList m_updates;
    CallbackList m_lateUpdates;
    Camera* m_mainCamera = nullptr;
    bool m_mainCameraKnown = false;
    int m_dispatchDepth = 0;  // callbacks running: destroyed objects stay allocated
    bool m_needsCompact = false;
    bool m_startsPending = false;
    int m_activeScene = 0;
    int m_lastSceneId = 0;
    std::optional<int> m_buildScene;
};

// The current runtime's world, for game code.
GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool active = true);
void Destroy(GameObject* object);
void DestroyImmediate(GameObject* object);
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
GameObject* Find(std::string_view name);
bool Exists(const GameObject* object, int instanceId);
void DontDestroyOnLoad(GameObject* object);

}  // namespace sw::engine
