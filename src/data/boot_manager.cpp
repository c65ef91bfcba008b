#include "data/boot_manager.h"

#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "audio/sound_manager.h"
#include "data/achievements_manager.h"
#include "data/app_review_manager.h"
#include "data/game_manager.h"
#include "data/notifications_manager.h"
#include "data/player_data_manager.h"
#include "data/scene_loader.h"
#include "localization/localization_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"

namespace sw {

namespace {

template <class T>
T* LongLived(const char* name) {
    return BootManager::CreateLongLived<T>(name);
}

// Filled before main runs and only read afterwards, so every thread's
// runtime may read it without a lock.
std::vector<BootManager::LongLivedFactory>& AddedLongLived() {
    static std::vector<BootManager::LongLivedFactory> factories;
    return factories;
}

}  // namespace

void BootManager::Awake() {
    Instance = this;
}

void BootManager::Start() {
    engine::Runtime::Current().Scenes().LoadScene(SceneLoader::MAIN_MENU_SCENE);
}

void BootManager::OnDestroy() {
    if (Instance == this)
        Instance = nullptr;
}

void BootManager::BuildStartScene() {
    // The data files first, then whoever reads them. Every component wakes
    // as the scene activates, and first runs at the next frame, so all of
    // them exist before any first-run step. The time source needs no object.
    LongLived<PlayerDataManager>("PlayerDataManager");
    for (LongLivedFactory create : AddedLongLived()) create();
    LongLived<GameManager>("GameManager");
    LongLived<LocalizationManager>("LocalizationManager");
    LongLived<SoundManager>("SoundManager");
    LongLived<SceneLoader>("SceneLoader");
    LongLived<NotificationsManager>("NotificationsManager");
    LongLived<AchievementsManager>("AchievementsManager");
    LongLived<AppReviewManager>("AppReviewManager");
    LongLived<AdsManager>("AdsManager");
    // Left with the start scene when the main menu replaces it.
    engine::CreateGameObject("BootManager")->AddComponent<BootManager>();
}

void BootManager::RegisterStartScene(engine::SceneManager& scenes) {
    scenes.Register(START_SCENE_NAME, BuildStartScene);
}

void BootManager::AddLongLivedComponent(LongLivedFactory create) {
    if (create != nullptr)
        AddedLongLived().push_back(create);
}

}  // namespace sw
