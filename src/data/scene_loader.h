#pragma once

#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace sw {

struct UIContext;

// Changes screens: everything hides, the next scene loads in the background
// and takes over once it is ready and at least MIN_TRANSITION_DURATION has
// passed, so that the hide animation is always seen. Long-lived.
class SceneLoader : public engine::ComponentT<SceneLoader> {
public:
    // The screens, by scene name.
    static constexpr const char* MAIN_MENU_SCENE = "Main Menu";
    static constexpr const char* PUZZLE_SELECTION_SCENE = "Puzzle Selection";
    static constexpr const char* PUZZLE_SCENE = "Puzzle";
    static constexpr const char* THEME_SELECTION_SCENE = "Theme Selection";
    static constexpr const char* THEME_EDITION_SCENE = "Theme Edition";

    static constexpr float MIN_TRANSITION_DURATION = 0.25f;
    // Load progress of a scene that is built and waits for activation.
    static constexpr float READY_PROGRESS = 0.9f;

    static inline thread_local SceneLoader* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // The current scene is replaced by sceneName; onSceneLoaded (if any) is
    // called when the new scene is allowed to activate. A scene that cannot be
    // loaded is logged, the screen gets its context back and onSceneLoaded is
    // not called.
    void LoadScene(const std::string& sceneName, std::function<void()> onSceneLoaded = nullptr);

    bool IsLoading() const { return _loadsInProgress > 0; }

private:
    engine::Routine LoadSceneRoutine(std::string sceneName, std::function<void()> onSceneLoaded,
                                     const UIContext* previousContext);

    int _loadsInProgress = 0;
};

}  // namespace sw
