#pragma once

// The game as it runs for a player: the start scene with the long-lived
// components on a headless runtime and a temporary data folder, the puzzle
// screen opened as a scene, plays made through the real Player. A run can be
// ended and a new one started on the same data folder, as when the app is
// closed and opened again.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/achievements_manager.h"
#include "data/app_review_manager.h"
#include "data/boot_manager.h"
#include "data/data_test_support.h"
#include "data/game_manager.h"
#include "data/notifications_manager.h"
#include "data/player_data_manager.h"
#include "data/scene_loader.h"
#include "data/time_manager.h"
#include "gameplay/board_fixture.h"
#include "gameplay/play_runner.h"
#include "gameplay/puzzle_manager.h"
#include "menus/puzzle_scene.h"
#include "online/analytics.h"
#include "online/firebase_manager.h"
#include "platform/engine/display.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/tween.h"
#include "platform/headless/headless_runtime.h"
#include "undo/undo_manager.h"

namespace sw::testing {

// Player at (0,0), a crate of colour 1 beside it, the objective of colour 1
// at the end of the row, two tiles above the first two:
//   ..
//   P1.A
// Push Right solves it; Push Up hits nothing and changes nothing, so it pads
// a solution by one play.
inline const std::vector<std::string> SMALL_PUZZLE = {"..  ", "P1.A"};

inline PlayerPlay MakePlay(PlayerAction action, Direction direction) {
    PlayerPlay play;
    play.m_playerAction = action;
    play.m_playDirection = direction;
    return play;
}

inline const PlayerPlay PUSH_RIGHT = MakePlay(PlayerAction::Push, Direction::Right);
inline const PlayerPlay PUSH_UP = MakePlay(PlayerAction::Push, Direction::Up);

// `padding` plays that change nothing, then the solving push.
inline std::vector<PlayerPlay> PaddedSolution(int padding) {
    std::vector<PlayerPlay> plays(static_cast<size_t>(padding), PUSH_UP);
    plays.push_back(PUSH_RIGHT);
    return plays;
}

// A reference solution of that many codes.
inline std::vector<int32_t> ReferenceOfLength(int length) {
    std::vector<int32_t> codes(static_cast<size_t>(length), 10);
    if (length > 0)
        codes.back() = 11;
    return codes;
}

inline std::shared_ptr<PuzzleData> SmallPuzzle(std::optional<std::vector<int32_t>> reference) {
    std::shared_ptr<PuzzleData> puzzle = MakePuzzleData(ParseBoard(SMALL_PUZZLE));
    puzzle->m_solution = std::move(reference);
    return puzzle;
}

// A catalogue holding `puzzle` at `index` among other (never played) puzzles.
inline std::shared_ptr<PuzzlesData> CatalogueWith(const PuzzleData& puzzle, size_t count = 1,
                                                  size_t index = 0) {
    auto catalogue = std::make_shared<PuzzlesData>();
    for (size_t i = 0; i < count; ++i) {
        if (i == index) {
            catalogue->m_puzzlesData.push_back(puzzle);
        } else {
            PuzzleData other;
            other.m_solution = std::vector<int32_t>{11};
            catalogue->m_puzzlesData.push_back(other);
        }
    }
    return catalogue;
}

class CompletionTest : public ::testing::Test {
protected:
    CompletionTest() { ClearRequests(); }
    ~CompletionTest() override {
        m_runtime.reset();
        PuzzleManager::CurrentPuzzleData.reset();
        TimeManager::SetDeviceClock({});
        engine::Display::Reset();
    }

    static void ClearRequests() {
        AchievementsManager::ClearRequests();
        AppReviewManager::ClearRequests();
        NotificationsManager::ClearRequests();
        Analytics::ClearEvents();
    }

    // A new run of the app on the data folder, up to the main menu.
    void StartApp(std::shared_ptr<PuzzlesData> catalogue) {
        m_runtime.reset();
        m_runtime = std::make_unique<engine::headless::HeadlessRuntime>();
        engine::SceneManager& scenes = m_runtime->Scenes();
        BootManager::RegisterStartScene(scenes);
        scenes.Register(SceneLoader::MAIN_MENU_SCENE, [] {});
        PuzzleScene::Register(scenes);
        scenes.LoadScene(BootManager::START_SCENE_NAME);
        GameManager::Instance->SetPuzzlesData(std::move(catalogue));
        m_runtime->RunFrame();
    }

    // The puzzle screen with `puzzle`, its entrance over.
    void OpenPuzzle(std::shared_ptr<PuzzleData> puzzle, GameManager::GameMode mode) {
        GameManager::Instance->m_currentGameMode = mode;
        PuzzleManager::CurrentPuzzleData = std::move(puzzle);
        m_runtime->Scenes().LoadScene(SceneLoader::PUZZLE_SCENE);
        m_runtime->RunFrame();
        m_runtime->Tweens().KillAll(true);
    }

    void Play(const std::vector<PlayerPlay>& plays) {
        for (size_t i = 0; i < plays.size(); ++i) {
            const PlayResult result = RunPlayOnScreen(plays[i].m_playerAction, plays[i].m_playDirection);
            ASSERT_TRUE(result.finished) << "play " << i + 1 << ": " << result.message;
        }
    }

    PuzzleManager& Board() const { return *PuzzleManager::Instance; }
    PlayerDataManager& Data() const { return *PlayerDataManager::Instance; }
    GameManager& Game() const { return *GameManager::Instance; }

    std::shared_ptr<PlayedPuzzleData> Record(const std::string& guid) const {
        return Data().GetPlayedPuzzleData(guid);
    }

    // Records for that many other puzzles, kept in memory.
    void AddOtherRecords(int count) {
        for (int i = 0; i < count; ++i)
            Data().m_playedPuzzlesData.GetData().Set("other-" + std::to_string(i),
                                                     std::make_shared<PlayedPuzzleData>());
    }

    engine::LogCapture m_log{true};
    TempDataFolder m_folder;
    std::unique_ptr<engine::headless::HeadlessRuntime> m_runtime;
};

}  // namespace sw::testing
