// The player's hop on the solved screen.
#include <algorithm>

#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "data/game_manager.h"
#include "gameplay/play_runner.h"
#include "gameplay/player.h"
#include "gameplay/puzzle_manager.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "ui/ui_contexts_manager.h"

namespace sw::testing {
namespace {

using engine::Vector3;

// The highest the player gets during one loop of the celebration (2.665 s).
float HighestHop(LiveBoard& board) {
    float highest = 0.0f;
    for (int i = 0; i < 160; ++i) {
        board.RunFrames(1);
        highest = std::max(highest, board.PlayerObject().GetTransform().Position().y);
    }
    return highest;
}

TEST(PlayerCelebrationTest, LoopsWhileTheScreenShowsTheSolvedPuzzle) {
    LiveBoard board({"P.."});
    engine::Transform& player = board.PlayerObject().GetTransform();
    SoundManager::ClearRequests();
    PuzzleUIManager::Instance->OnPuzzleSolved();
    EXPECT_TRUE(PlayerOf(board).IsCelebrating());

    // 0.9 s of waiting, then a 0.5 s squash.
    board.RunFrames(54);
    EXPECT_FLOAT_EQ(player.LocalScale().y, 1.0f);
    board.RunFrames(30);
    EXPECT_NEAR(player.LocalScale().y, 0.65f, 1e-4f);
    EXPECT_NEAR(player.LocalScale().x, 1.05f, 1e-4f);
    EXPECT_EQ(SoundManager::PlayCount(sounds::PLAYER_JUMP), 1u);  // at 1.4 s
    board.RunFrames(20);
    EXPECT_GT(player.Position().y, 0.5f);

    // A second loop plays the jump sound again.
    board.RunFrames(160);
    EXPECT_EQ(SoundManager::PlayCount(sounds::PLAYER_JUMP), 2u);

    UIContextsManager::Main->ChangeContext(&PuzzleUIManager::BeforePlayContext());
    EXPECT_FALSE(PlayerOf(board).IsCelebrating());
    EXPECT_EQ(player.Position(), Vector3(0.0f));
    EXPECT_EQ(player.LocalScale(), Vector3(1.0f));
    EXPECT_NEAR(glm::dot(player.LocalRotation(), engine::Identity()), 1.0f, 1e-6f);
}

TEST(PlayerCelebrationTest, AShorterSolutionMakesTheHopTwiceAsHigh) {
    LiveBoard board({"P.."});
    PuzzleUIManager::Instance->OnPuzzleSolved();
    const float normal = HighestHop(board);
    EXPECT_NEAR(normal, 1.0f, 0.02f);
    UIContextsManager::Main->ChangeContext(&PuzzleUIManager::BeforePlayContext());

    PuzzleManager::Instance->ShorterSolutionFound = true;
    PuzzleUIManager::Instance->OnPuzzleSolved();
    EXPECT_NEAR(HighestHop(board), 2.0f, 0.04f);
    UIContextsManager::Main->ChangeContext(&PuzzleUIManager::BeforePlayContext());

    // Not for the player's own puzzles.
    GameManager::Instance->m_currentGameMode = GameManager::GameMode::CreatedPuzzles;
    PuzzleUIManager::Instance->OnPuzzleSolved();
    EXPECT_NEAR(HighestHop(board), 1.0f, 0.02f);
}

TEST(PlayerCelebrationTest, OtherContextChangesLeaveAPlayerThatDoesNotCelebrateAlone) {
    LiveBoard board({"P.O"});
    ASSERT_FALSE(RunPlay(board, PlayerAction::Move, Direction::Right, {.maxSeconds = 2.0f}).finished);
    // A context change must not lift the player out of its hole.
    UIContextsManager::Main->ChangeContext(&PuzzleUIManager::BeforePlayContext());
    EXPECT_FLOAT_EQ(board.PlayerObject().GetTransform().Position().y, -0.5f);
}

}  // namespace
}  // namespace sw::testing
