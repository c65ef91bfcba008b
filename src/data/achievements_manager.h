#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"

namespace sw {

// The game-services achievements, each unlocked once.
//
// First form: the game-services platform is not connected yet, so every
// request is written to the log and kept in a list (what the game asked for,
// in order) and nothing else happens.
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

    static void UnlockAchievement(Achievement achievement);

    static std::string_view Name(Achievement achievement);

    // Oldest first; at most MAX_REQUESTS (older ones are dropped).
    static const std::vector<Achievement>& UnlockRequests() { return s_unlockRequests; }
    static std::size_t UnlockRequestCount(Achievement achievement);
    static void ClearRequests() { s_unlockRequests.clear(); }

private:
    static inline thread_local std::vector<Achievement> s_unlockRequests;
};

}  // namespace sw
