#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace sw::engine {
class SceneManager;
}

namespace sw {

// Starts the app. The start scene holds the components that live for the
// whole run; each is created (and wakes: the data files are read, the
// services get ready) before any of them runs its first-run step, and once
// they are all up the boot manager opens the main menu.
class BootManager : public engine::ComponentT<BootManager> {
public:
    static constexpr const char* START_SCENE_NAME = "Start";

    static inline thread_local BootManager* Instance = nullptr;

    void Awake() override;
    // Opens the main menu at once: there is nothing to hide yet.
    void Start() override;
    void OnDestroy() override;

    // Creates the start scene's objects in the current world, one root
    // object per long-lived component (kept across scene changes), the boot
    // manager last.
    static void BuildStartScene();
    // Registers BuildStartScene as START_SCENE_NAME.
    static void RegisterStartScene(engine::SceneManager& scenes);

    // The layers above the data files (the cloud gateway) add their
    // long-lived components here, once per process as the program starts;
    // the start scene creates them right after the data files are read and
    // before whoever reads them, in the order they were added.
    using LongLivedFactory = void (*)();
    static void AddLongLivedComponent(LongLivedFactory create);

    // One root object named `name`, kept across scene changes, holding a new T.
    template <class T>
    static T* CreateLongLived(const char* name) {
        engine::GameObject* object = engine::CreateGameObject(name);
        engine::DontDestroyOnLoad(object);
        return object->AddComponent<T>();
    }
};

}  // namespace sw
