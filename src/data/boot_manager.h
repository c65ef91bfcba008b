#pragma once

#include "platform/engine/component.h"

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
};

}  // namespace sw
