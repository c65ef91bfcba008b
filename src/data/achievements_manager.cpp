/*
 * Keeps each unlocked achievement as a key in the settings store, whose presence alone marks it
 * unlocked. UnlockAchievement notes the request, then stops if the user is signed out or the key
 * exists, and otherwise saves the key and adds to the platform list. The static functions need no
 * instance; the lists they share are per thread.
 */
#include "data/achievements_manager.h"

#include <algorithm>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"

namespace sw {

void AchievementsManager::Awake() {
    Instance = this;
}

void AchievementsManager::OnDestroy() {
    // A newer instance may have taken the pointer, and the end of an older one must not clear it.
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

// PuzzlePro gives ACHIEVEMENT_PuzzlePro. Changing a string in Name changes the key, and unlocks
// already stored under the old one are no longer found.
std::string AchievementsManager::Identifier(Achievement achievement) {
    return "ACHIEVEMENT_" + std::string(Name(achievement));
}

bool AchievementsManager::IsUnlocked(Achievement achievement) {
    return engine::Settings().HasKey(Identifier(achievement));
}

int AchievementsManager::UnlockedCount() {
    int count = 0;
    // Relies on the enumerators running from 0 to ACHIEVEMENTS_COUNT - 1 without gaps.
    for (int a = 0; a < ACHIEVEMENTS_COUNT; ++a) count += IsUnlocked(static_cast<Achievement>(a)) ? 1 : 0;
    return count;
}

void AchievementsManager::UnlockAchievement(Achievement achievement) {
    // Recorded before the checks below, so the list includes repeats and signed-out requests; at
    // 1024 entries the oldest makes room for the new one.
    if (s_unlockRequests.size() >= MAX_REQUESTS)
        s_unlockRequests.erase(s_unlockRequests.begin());
    s_unlockRequests.push_back(achievement);
    // Signed out: nothing is kept, and the next qualifying event asks again.
    if (!s_localUserSignedIn) {
        engine::LogInfo("Achievement " + std::string(Name(achievement)) + " not unlocked: signed out");
        return;
    }
    const std::string id = Identifier(achievement);
    engine::SettingsStore& settings = engine::Settings();
    if (settings.HasKey(id))
        return;
    // Kept before the platform hears of it: asked for once per device, even
    // if the platform's call fails.
    settings.SetInt(id, 1);
    settings.Save();
    if (s_platformUnlocks.size() >= MAX_REQUESTS)
        s_platformUnlocks.erase(s_platformUnlocks.begin());
    s_platformUnlocks.push_back(achievement);
    engine::LogInfo("Achievement " + std::string(Name(achievement)) + " unlocked");
}

std::size_t AchievementsManager::PlatformUnlockCount(Achievement achievement) {
    return static_cast<std::size_t>(
        std::count(s_platformUnlocks.begin(), s_platformUnlocks.end(), achievement));
}

std::size_t AchievementsManager::UnlockRequestCount(Achievement achievement) {
    return static_cast<std::size_t>(
        std::count(s_unlockRequests.begin(), s_unlockRequests.end(), achievement));
}

}  // namespace sw
