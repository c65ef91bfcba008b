#pragma once

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/boot_manager.h"
#include "data/data_test_support.h"
#include "data/game_manager.h"
#include "data/player_data_manager.h"
#include "data/scene_loader.h"
#include "menus/drive_script.h"
#include "menus/main_menu_manager.h"
#include "menus/puzzle_selection_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "themes/theme_manager.h"

namespace sw::testing {

// The game's menus on a headless runtime with the shipped assets (the
// built-in catalogue, the texts, the context tree): the start screen, the
// main menu and the puzzle selection as the game registers them. Opening a
// puzzle lands on a bare "Puzzle" screen that only notes which puzzle it was.
class MenusGame {
public:
    explicit MenusGame(const std::filesystem::path& dataFolder)
        : m_runtime(60.0f, std::make_unique<engine::FileSettingsStore>(dataFolder / "settings.json")) {
        const char* old = std::getenv(GameManager::ASSETS_FOLDER_ENV);
        if (old != nullptr)
            m_oldAssets = old;
        const std::filesystem::path repository =
            std::filesystem::path(SLIDEWISE_TEST_DATA_DIR).parent_path().parent_path();
        setenv(GameManager::ASSETS_FOLDER_ENV, (repository / "assets").c_str(), 1);
        engine::SceneManager& scenes = m_runtime.Scenes();
        BootManager::RegisterStartScene(scenes);
        scenes.Register(SceneLoader::MAIN_MENU_SCENE, [] {
            engine::CreateGameObject("ThemeManager")->AddComponent<ThemeManager>();
            MainMenuManager::Build();
        });
        scenes.Register(SceneLoader::PUZZLE_SELECTION_SCENE, [] {
            engine::CreateGameObject("ThemeManager")->AddComponent<ThemeManager>();
            PuzzleSelectionManager::Build();
        });
        scenes.Register(SceneLoader::PUZZLE_SCENE, [] {});
        PuzzleSelectionManager::s_openPuzzle = [this](std::shared_ptr<PuzzleData> puzzle) {
            m_opened = std::move(puzzle);
            SceneLoader::Instance->LoadScene(SceneLoader::PUZZLE_SCENE);
        };
        m_host.runFrame = [this] { m_runtime.RunFrame(); };
        scenes.LoadScene(BootManager::START_SCENE_NAME);
        m_runtime.RunFrames(3);
    }
    ~MenusGame() {
        PuzzleSelectionManager::s_openPuzzle = nullptr;
        PuzzleSelectionManager::PuzzlesData.clear();
        MainMenuManager::_wasInThePuzzlesSection = MainMenuManager::_wasInTheThemesSection = false;
        if (m_oldAssets)
            setenv(GameManager::ASSETS_FOLDER_ENV, m_oldAssets->c_str(), 1);
        else
            unsetenv(GameManager::ASSETS_FOLDER_ENV);
    }

    // Runs script lines (see DriveScript), then returns what the screen shows.
    nlohmann::json Drive(const std::string& script) {
        DriveScript::Parse(script).Run(m_host);
        return nlohmann::json::parse(DumpScreen());
    }
    // The text the widget with that id shows; empty when it is not on screen.
    static std::string TextOf(const nlohmann::json& dump, const std::string& id) {
        for (const nlohmann::json& w : dump["widgets"])
            if (w["id"] == id)
                return w.value("text", std::string());
        return {};
    }
    // What did not follow a language change: the ids of the texts with words
    // (letters) in `before` that `after` shows unchanged. mayStay(id, text)
    // leaves out texts no language changes (names, ids, "OK"); compared
    // counts the texts looked at.
    static std::vector<std::string> TextsLeftUnchanged(
        const nlohmann::json& before, const nlohmann::json& after,
        const std::function<bool(const std::string& id, const std::string& text)>& mayStay, int& compared) {
        std::vector<std::string> unchanged;
        compared = 0;
        for (const nlohmann::json& w : before["widgets"]) {
            // Not every widget has a text (operator[] on a missing key of a
            // const object is undefined).
            const auto found = w.find("text");
            if (w["kind"] != "Text" || found == w.end() || !found->is_string())
                continue;
            const std::string text = *found;
            const std::string id = w["id"];
            const bool words = std::any_of(
                text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
            if (!words || mayStay(id, text))
                continue;
            ++compared;
            if (TextOf(after, id) == text)
                unchanged.push_back(id);
        }
        return unchanged;
    }
    static const nlohmann::json* WidgetOf(const nlohmann::json& dump, const std::string& id) {
        for (const nlohmann::json& w : dump["widgets"])
            if (w["id"] == id)
                return &w;
        return nullptr;
    }

    // The player solved built-in puzzle `index` (from 0) with `stars`, as
    // the puzzle screen records it.
    void Solve(int index, int stars) {
        const auto& puzzles = GameManager::Instance->BuiltInPuzzles().m_puzzlesData;
        auto record = std::make_shared<PlayedPuzzleData>();
        record->m_solved = true;
        record->m_starsCount = stars;
        PlayerDataManager::Instance->m_playedPuzzlesData.GetData().Set(
            puzzles[static_cast<std::size_t>(index)].m_guid, record);
        PlayerDataManager::Instance->m_playedPuzzlesData.Save(true);
        GameManager::Instance->CalculateOwnedStars();
        GameManager::Instance->CalculateNextThreshold();
    }

    engine::headless::HeadlessRuntime& Runtime() { return m_runtime; }
    const std::shared_ptr<PuzzleData>& Opened() const { return m_opened; }

private:
    engine::headless::HeadlessRuntime m_runtime;
    DriveScript::Host m_host;
    std::shared_ptr<PuzzleData> m_opened;
    std::optional<std::string> m_oldAssets;
};

}  // namespace sw::testing
