#include "data/scene_loader.h"

#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "ui/ui_contexts_manager.h"

namespace sw {

void SceneLoader::Awake() {
    Instance = this;
}

void SceneLoader::OnDestroy() {
    if (Instance == this)
        Instance = nullptr;
}

void SceneLoader::LoadScene(const std::string& sceneName, std::function<void()> onSceneLoaded) {
    const UIContext* previousContext = nullptr;
    if (UIContextsManager::Main != nullptr) {
        previousContext = UIContextsManager::Main->GetCurrentContext();
        UIContextsManager::Main->ChangeContext(nullptr);
    }
    // The visible pop-up prompt would be hidden here; prompts come with the
    // interface toolkit.
    engine::StartRoutine(this, LoadSceneRoutine(sceneName, std::move(onSceneLoaded), previousContext));
}

engine::Routine SceneLoader::LoadSceneRoutine(std::string sceneName, std::function<void()> onSceneLoaded,
                                              const UIContext* previousContext) {
    ++_loadsInProgress;
    engine::AsyncSceneLoad load = engine::Runtime::Current().Scenes().LoadSceneAsync(sceneName);
    load.AllowSceneActivation(false);
    float wait = MIN_TRANSITION_DURATION;
    // Counts only frames that have passed since the request.
    do {
        co_await engine::NextFrame{};
        wait -= engine::Time::DeltaTime();
        if (load.Failed()) {
            // Waiting for a scene that will never come would leave the player
            // on a blank screen for good.
            engine::LogError("SceneLoader: the scene \"" + sceneName + "\" could not be loaded");
            --_loadsInProgress;
            if (UIContextsManager::Main != nullptr && UIContextsManager::Main->GetCurrentContext() == nullptr)
                UIContextsManager::Main->ChangeContext(previousContext);
            co_return;
        }
    } while (load.Progress() < READY_PROGRESS || wait > 0.0f);
    load.AllowSceneActivation(true);
    --_loadsInProgress;
    if (onSceneLoaded)
        onSceneLoaded();
}

}  // namespace sw
