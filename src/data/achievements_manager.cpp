#include "data/achievements_manager.h"

#include <algorithm>
#include <string>

#include "platform/engine/log.h"

namespace sw {

void AchievementsManager::Awake() {
    Instance = this;
}

void AchievementsManager::OnDestroy() {
    if (Instance == this)
        Instance = nullptr;
}

std::string_view AchievementsManager::Name(Achievement achievement) {
    switch (achievement) {
        case Achievement::PuzzleEnthusiast:
            return "PuzzleEnthusiast";
        case Achievement::PuzzlePro:
            return "PuzzlePro";
        case Achievement::PuzzlesGenius:
            return "PuzzlesGenius";
        case Achievement::PuzzleCreator:
            return "PuzzleCreator";
        case Achievement::PuzzleMaster:
            return "PuzzleMaster";
    }
    return "Unknown";
}

void AchievementsManager::UnlockAchievement(Achievement achievement) {
    if (s_unlockRequests.size() >= MAX_REQUESTS)
        s_unlockRequests.erase(s_unlockRequests.begin());
    s_unlockRequests.push_back(achievement);
    engine::LogInfo("AchievementsManager (offline form): unlock " + std::string(Name(achievement)) +
                    " asked");
}

std::size_t AchievementsManager::UnlockRequestCount(Achievement achievement) {
    return static_cast<std::size_t>(
        std::count(s_unlockRequests.begin(), s_unlockRequests.end(), achievement));
}

}  // namespace sw
