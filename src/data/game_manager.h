#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/engine/component.h"
#include "puzzle/puzzles_data.h"

namespace sw {

// The state the whole app shares while it runs: the game mode, whether a
// created puzzle is being edited, the game speed, battery saving, and the
// player's progress in the built-in puzzles. One for the whole run.
class GameManager : public engine::ComponentT<GameManager> {
public:
    enum class GameMode : int32_t {
        NormalPuzzles = 0,
        CreatedPuzzles = 1,
        SubmittedPuzzles = 2,
        OnlinePuzzles = 3,
        PuzzlesLibrary = 4,
        CreatedThemes = 5,
        SubmittedThemes = 6,
        OnlineThemes = 7,
        ThemesLibrary = 8,
    };

    static constexpr int MIN_GAME_SPEED_LEVEL = 1;
    static constexpr int MAX_GAME_SPEED_LEVEL = 5;
    static constexpr float MIN_GAME_SPEED = 1.0f;
    static constexpr float MAX_GAME_SPEED = 3.0f;
    static constexpr int STARS_TO_SUBMIT_PUZZLES = 100;
    static constexpr int STARS_TO_SUBMIT_THEMES = 150;
    static constexpr int STARS_TO_PUZZLE_ENTHUSIAST = 50;
    static constexpr int STARS_TO_PUZZLE_PRO = 200;
    static constexpr int STARS_TO_PUZZLE_GENIUS = 360;

    static constexpr const char* GAME_SPEED_LEVEL_KEY = "GAME_SPEED_LEVEL_KEY";
    static constexpr const char* BATTERY_SAVING_MODE_KEY = "BATTERY_SAVING_MODE_KEY";

    static constexpr float BATTERY_SAVING_RENDER_FACTOR = 0.75f;

    // The built-in catalogue shipped with the game: a JSON list of catalogue
    // records, each written as in the player's puzzle files.
    static constexpr const char* CATALOGUE_ASSET = "puzzles/catalogue.json";
    static constexpr const char* ASSETS_FOLDER_ENV = "SLIDEWISE_ASSETS_DIR";

    static inline thread_local GameManager* Instance = nullptr;

    GameMode m_currentGameMode = GameMode::NormalPuzzles;
    bool m_isEditingPuzzle = false;

    // Multiplies gameplay speeds and divides gameplay animation durations.
    // Read it; set it through SetGameSpeedLevel.
    float GameSpeed = 1.0f;

    // Instance; the built-in catalogue from its asset when none was given.
    void Awake() override;
    // The first-run step of the start-up order.
    void Start() override;
    void OnDestroy() override;

    int GameSpeedLevel() const { return _gameSpeedLevel; }
    // Clamped to 1..5; the speed follows linearly (1.0 .. 3.0) and the
    // settings store keeps the level.
    void SetGameSpeedLevel(int level);
    // A speed set directly, within MIN_GAME_SPEED..MAX_GAME_SPEED, neither
    // stored nor tied to a level: for tools and tests that run boards at a
    // given speed.
    void SetGameSpeed(float speed);

    bool BatterySavingModeOn() const { return _batterySavingModeOn; }
    // Stores the choice (1 or 0) and applies it.
    void SetBatterySavingModeOn(bool on);
    // Target frame rate and render resolution for the current mode, from the
    // screen size found at first run.
    void ApplyBatterySavingMode();
    int OriginalScreenWidth() const { return _originalScreenWidth; }
    int OriginalScreenHeight() const { return _originalScreenHeight; }

    int OwnedStars() const { return _ownedStars; }
    void SetOwnedStars(int stars) { _ownedStars = stars; }
    int NextStarsThreshold() const { return _nextStarsThreshold; }
    void SetNextStarsThreshold(int threshold) { _nextStarsThreshold = threshold; }

    // The stars of the solved built-in puzzles, from the played records.
    void CalculateOwnedStars();
    // The first page requirement above the owned stars.
    void CalculateNextThreshold();
    void UpdateOwnedStars(int newStars) { _ownedStars += newStars; }
    // A built-in puzzle's stars rose by starsDifference: the owned stars and
    // the threshold follow, and the player hears of a new page, of being
    // allowed to submit puzzles (100) or themes (150), and gets the stars
    // achievements (50, 200, 360).
    void EarnBuiltInPuzzleStars(int starsDifference);
    // Stars needed to open page pageNumber (pages count from 0).
    int GetRequiredStars(int pageNumber) const;

    // The built-in catalogue (never null once awake; empty when the game
    // ships none).
    const PuzzlesData& BuiltInPuzzles() const;
    const std::shared_ptr<PuzzlesData>& PuzzlesDataAsset() const { return _puzzlesData; }
    void SetPuzzlesData(std::shared_ptr<PuzzlesData> puzzlesData);
    // Position of the puzzle in the built-in catalogue, or -1.
    int BuiltInPuzzleIndex(const std::string& guid) const;

    // Reads a catalogue asset. A missing file gives an empty catalogue; an
    // unreadable one too, with the reason logged as an error.
    static std::shared_ptr<PuzzlesData> LoadPuzzlesData(const std::filesystem::path& path);
    // The catalogue of a catalogue file's text; throws std::runtime_error
    // saying what is wrong ("is not a JSON list of puzzles", "cannot be read
    // (...)").
    static std::shared_ptr<PuzzlesData> PuzzlesDataFromText(std::string_view text);
    // SLIDEWISE_ASSETS_DIR/puzzles/catalogue.json, else assets/puzzles/catalogue.json
    // from the working folder.
    static std::filesystem::path CatalogueAssetPath();

    // The running game's speed, or 1 when no game manager exists (tools and
    // tests that build a board on their own).
    static float CurrentGameSpeed() { return Instance != nullptr ? Instance->GameSpeed : 1.0f; }
    static GameMode CurrentGameMode() {
        return Instance != nullptr ? Instance->m_currentGameMode : GameMode::NormalPuzzles;
    }

private:
    int _gameSpeedLevel = MIN_GAME_SPEED_LEVEL;
    bool _batterySavingModeOn = false;
    int _ownedStars = 0;
    int _nextStarsThreshold = 0;
    int _originalScreenWidth = 0;
    int _originalScreenHeight = 0;
    std::shared_ptr<PuzzlesData> _puzzlesData;
};

}  // namespace sw
