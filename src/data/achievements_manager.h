#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"

namespace sw {

// The game-services achievements, each unlocked once.
//
// On the desktop the game keeps them itself: the game-services user is the
// local player, an achievement's identifier is a settings key whose presence
// means it was unlocked on this device, and the options show how many are.
// Every request is also written to the log and kept in a list (what the
// game asked for, in order).
class AchievementsManager : public engine::ComponentT<AchievementsManager> {
public:
    enum class Achievement : int32_t {
        PuzzleEnthusiast = 0,
        PuzzlePro = 1,
        PuzzlesGenius = 2,
        PuzzleCreator = 3,
        PuzzleMaster = 4,
    };

    static constexpr std::size_t MAX_REQUESTS = 1024;

    static inline thread_local AchievementsManager* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    static constexpr int ACHIEVEMENTS_COUNT = 5;

    static void UnlockAchievement(Achievement achievement);

    static std::string_view Name(Achievement achievement);
    // The game-services identifier, which is also its settings key.
    static std::string Identifier(Achievement achievement);
    static bool IsUnlocked(Achievement achievement);
    static int UnlockedCount();

    // Whether the game-services user is signed in; on the desktop the local
    // player always is (tests switch it off).
    static inline thread_local bool s_localUserSignedIn = true;
    // How many times the platform was asked to unlock it.
    static std::size_t PlatformUnlockCount(Achievement achievement);

    // Oldest first; at most MAX_REQUESTS (older ones are dropped).
    static const std::vector<Achievement>& UnlockRequests() { return s_unlockRequests; }
    static std::size_t UnlockRequestCount(Achievement achievement);
    static void ClearRequests() {
        s_unlockRequests.clear();
        s_platformUnlocks.clear();
    }

private:
    static inline thread_local std::vector<Achievement> s_unlockRequests;
    static inline thread_local std::vector<Achievement> s_platformUnlocks;
};

}  // namespace sw
