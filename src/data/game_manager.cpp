/*
 * Turns stored settings and played-puzzle records into the values the running game reads: speed,
 * frame rate, render scale, owned stars and the next star threshold. Awake publishes the instance
 * and loads the catalogue; Start then restores the settings and counts stars against that
 * catalogue, so it relies on Awake having run. Later gains are added through
 * EarnBuiltInPuzzleStars without a recount. A catalogue that is missing or cannot be read becomes
 * an empty one, so the page formula and the lookups still have something to work on.
 */
#include "data/game_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "data/achievements_manager.h"
#include "data/data_records.h"
#include "data/notifications_manager.h"
#include "data/player_data_manager.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/display.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "ui/ui_animation.h"

namespace sw {

namespace {

// A failed save is logged and goes no further, so the setters carry on with the new value in
// memory and only its storage is lost.
void SaveSettings() {
    try {
        engine::Settings().Save();
    } catch (const std::exception& e) {
        engine::LogError(std::string("Settings could not be saved: ") + e.what());
    }
}

}  // namespace

void GameManager::Awake() {
    Instance = this;
    // Screen animations of game-speed-dependent groups follow the game speed.
    UIAnimation::s_gameSpeed = [] { return CurrentGameSpeed(); };
    // A catalogue handed over through SetPuzzlesData before this point is kept, and the asset is
    // not read.
    if (_puzzlesData == nullptr)
        _puzzlesData = LoadPuzzlesData(CatalogueAssetPath());
}

void GameManager::OnDestroy() {
    // If another manager has woken since, the pointer and the speed hook belong to it and must
    // survive this one's removal.
    if (Instance == this) {
        Instance = nullptr;
        UIAnimation::s_gameSpeed = nullptr;
    }
}

void GameManager::Start() {
    // Screen sleep follows the system setting: nothing to ask of the display
    // on the platforms we run on yet.
    engine::SettingsStore& settings = engine::Settings();
    // A fresh manager is at level 1 already; leaving it alone when nothing is
    // stored also keeps a speed that a tool set directly before the first frame.
    if (settings.HasKey(GAME_SPEED_LEVEL_KEY))
        SetGameSpeedLevel(settings.GetInt(GAME_SPEED_LEVEL_KEY, 1));
    // Read without writing the key back.
    _batterySavingModeOn = settings.GetInt(BATTERY_SAVING_MODE_KEY, 0) == 1;
    // Read before the battery mode is applied, so these hold the size reported before this manager
    // sets a render scale.
    _originalScreenWidth = engine::Display::Width();
    _originalScreenHeight = engine::Display::Height();
    ApplyBatterySavingMode();
    // Stars come first, because the threshold is searched for relative to _ownedStars.
    CalculateOwnedStars();
    CalculateNextThreshold();
}

void GameManager::SetGameSpeedLevel(int level) {
    _gameSpeedLevel = std::clamp(level, MIN_GAME_SPEED_LEVEL, MAX_GAME_SPEED_LEVEL);
    // Five levels make four equal steps of 0.5: level 1 gives 1.0, level 3 gives 1 + 2 * 2 / 4 =
    // 2.0, and a level of 9 is clamped to 5 and gives 3.0.
    GameSpeed = MIN_GAME_SPEED + static_cast<float>(_gameSpeedLevel - MIN_GAME_SPEED_LEVEL) *
                                     (MAX_GAME_SPEED - MIN_GAME_SPEED) /
                                     static_cast<float>(MAX_GAME_SPEED_LEVEL - MIN_GAME_SPEED_LEVEL);
    engine::Settings().SetInt(GAME_SPEED_LEVEL_KEY, _gameSpeedLevel);
    SaveSettings();
}

void GameManager::SetGameSpeed(float speed) {
    // NaN would stop every movement for good.
    GameSpeed = std::isfinite(speed) ? std::clamp(speed, MIN_GAME_SPEED, MAX_GAME_SPEED) : MIN_GAME_SPEED;
}

void GameManager::SetBatterySavingModeOn(bool on) {
    _batterySavingModeOn = on;
    engine::Settings().SetInt(BATTERY_SAVING_MODE_KEY, on ? 1 : 0);
    SaveSettings();
    ApplyBatterySavingMode();
}

void GameManager::ApplyBatterySavingMode() {
    // Saving mode halves the rate, so a display refreshing at 120 gets a target of 60.
    engine::Display::SetTargetFrameRate(engine::Display::RefreshRate() / (_batterySavingModeOn ? 2 : 1));
    // The display renders at this fraction of the screen found at first run,
    // each side rounded half to even; the window mode is the player's own.
    engine::Display::SetRenderScale(_batterySavingModeOn ? BATTERY_SAVING_RENDER_FACTOR : 1.0f);
}

void GameManager::CalculateOwnedStars() {
    _ownedStars = 0;
    const PlayerDataManager* data = PlayerDataManager::Instance;
    // Without player data the total stays at the 0 set above, not at its previous value.
    if (data == nullptr)
        return;
    for (const PuzzleData& puzzle : BuiltInPuzzles().m_puzzlesData) {
        const std::shared_ptr<PlayedPuzzleData> played = data->GetPlayedPuzzleData(puzzle.m_guid);
        if (played != nullptr && played->m_solved)
            _ownedStars += played->m_starsCount;
    }
}

// Walks the pages upwards until one needs more stars than are owned. With 100 built-in puzzles
// pages 1, 2 and 3 need 6, 14 and 22, so 14 owned stars give 22: a requirement that is exactly met
// counts as opened. The search ends because each page adds at least 6 to the requirement until it
// reaches INT_MAX.
void GameManager::CalculateNextThreshold() {
    for (int page = 1;; ++page) {
        const int required = GetRequiredStars(page);
        // INT_MAX: nothing above it to find.
        if (required > _ownedStars || required == INT_MAX) {
            _nextStarsThreshold = required;
            return;
        }
    }
}

// Compares the state before and after the gain, so the old values must be taken before
// UpdateOwnedStars. The threshold must have been calculated earlier, since from its initial 0 any
// gain would look like a new page.
void GameManager::EarnBuiltInPuzzleStars(int starsDifference) {
    const int oldOwned = _ownedStars;
    const int oldThreshold = _nextStarsThreshold;
    UpdateOwnedStars(starsDifference);
    CalculateNextThreshold();
    const int owned = _ownedStars;

    using Icon = TextIcon::Icon;
    // One message is shown even when the gain opens several pages.
    if (_nextStarsThreshold > oldThreshold)
        NotificationsManager::ShowNotification(Icon::Puzzle, "Notification/Puzzle expert - description");
    // Only the call that crosses the limit shows the message: 95 + 6 = 101 does, a later 101 + 3
    // does not.
    if (oldOwned < STARS_TO_SUBMIT_PUZZLES && owned >= STARS_TO_SUBMIT_PUZZLES)
        NotificationsManager::ShowNotification(Icon::Puzzle, "Notification/Can submit puzzles");
    if (oldOwned < STARS_TO_SUBMIT_THEMES && owned >= STARS_TO_SUBMIT_THEMES)
        NotificationsManager::ShowNotification(Icon::Theme, "Notification/Can submit themes");

    using Achievement = AchievementsManager::Achievement;
    // Unlike the messages, these are requested on every call at or above the limit, so a total
    // that was already past it is covered too.
    if (owned >= STARS_TO_PUZZLE_ENTHUSIAST)
        AchievementsManager::UnlockAchievement(Achievement::PuzzleEnthusiast);
    if (owned >= STARS_TO_PUZZLE_PRO)
        AchievementsManager::UnlockAchievement(Achievement::PuzzlePro);
    if (owned >= STARS_TO_PUZZLE_GENIUS)
        AchievementsManager::UnlockAchievement(Achievement::PuzzlesGenius);
}

// Computes 6p + floor(54p² / count) for page p. With 100 puzzles page 3 needs 18 + floor(4.86) =
// 22. Page 0 and below need nothing, and results too large for an int become INT_MAX, which
// CalculateNextThreshold uses as its stop.
int GameManager::GetRequiredStars(int pageNumber) const {
    if (pageNumber <= 0)
        return 0;
    const int64_t page = pageNumber;
    const size_t count = BuiltInPuzzles().m_puzzlesData.size();
    // Every step in single precision, as the page locks were always computed.
    // Without built-in puzzles only the linear part is left (the quotient
    // would be infinite).
    float x = 0.0f;
    if (count > 0) {
        const float twelveP = static_cast<float>(12 * page);
        const float sixP = static_cast<float>(6 * page);
        const float product = (twelveP * 0.75f) * sixP;
        x = product / static_cast<float>(count);
    }
    const float whole = std::floor(x);
    // Checked before the cast, as converting a float beyond the integer's range is undefined; the
    // sum below is made in 64 bits so that it cannot overflow.
    if (!(whole < 2147483647.0f))
        return INT_MAX;
    const int64_t required = 6 * page + static_cast<int64_t>(whole);
    return required >= INT_MAX ? INT_MAX : static_cast<int>(required);
}

const PuzzlesData& GameManager::BuiltInPuzzles() const {
    static const PuzzlesData empty;
    return _puzzlesData != nullptr ? *_puzzlesData : empty;
}

// Null becomes an empty catalogue. Owned stars and threshold are not recounted here, so after a
// swap call CalculateOwnedStars and then CalculateNextThreshold.
void GameManager::SetPuzzlesData(std::shared_ptr<PuzzlesData> puzzlesData) {
    _puzzlesData = puzzlesData != nullptr ? std::move(puzzlesData) : std::make_shared<PuzzlesData>();
}

// Linear search; if a guid occurs twice, the first position wins.
int GameManager::BuiltInPuzzleIndex(const std::string& guid) const {
    const auto& puzzles = BuiltInPuzzles().m_puzzlesData;
    for (size_t i = 0; i < puzzles.size(); ++i)
        if (puzzles[i].m_guid == guid)
            return static_cast<int>(i);
    return -1;
}

std::filesystem::path GameManager::CatalogueAssetPath() {
    const char* folder = std::getenv(ASSETS_FOLDER_ENV);
    // A variable that is set but empty counts as unset.
    const std::filesystem::path assets = folder != nullptr && *folder != '\0' ? folder : "assets";
    return assets / CATALOGUE_ASSET;
}

std::shared_ptr<PuzzlesData> GameManager::LoadPuzzlesData(const std::filesystem::path& path) {
    // With the error code exists does not throw; a path that cannot be examined is treated like a
    // missing file, without a log entry.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return std::make_shared<PuzzlesData>();
    std::string why;
    const std::optional<std::string> text =
        engine::files::ReadFile(path, engine::files::MAX_READ_BYTES, &why);
    if (!text) {
        engine::LogError("Built-in puzzles: " + path.string() + " cannot be read (" + why +
                         "); no built-in puzzles");
        return std::make_shared<PuzzlesData>();
    }
    // Parsing reports faults by throwing. Caught here, they cost the built-in puzzles but not the
    // start of the game.
    try {
        return PuzzlesDataFromText(*text);
    } catch (const std::exception& e) {
        engine::LogError("Built-in puzzles: " + path.string() + " " + e.what() + "; no built-in puzzles");
        return std::make_shared<PuzzlesData>();
    }
}

std::shared_ptr<PuzzlesData> GameManager::PuzzlesDataFromText(std::string_view text) {
    return PuzzlesDataFromJson(text);
}

}  // namespace sw
