// A puzzle the puzzle screen refuses: the popup comes up in place of a board,
// nothing of the player is left standing on the empty screen, and the one
// button leads away.

#include <gtest/gtest.h>

#include <memory>

#include "gameplay/player_tools.h"
#include "gameplay/puzzle_manager.h"
#include "menus/popup_prompt.h"
#include "menus/puzzle_scene.h"
#include "menus/refused_puzzle_prompt.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_runtime.h"
#include "puzzle/puzzles_data.h"

namespace sw {
namespace {

TEST(RefusedPuzzlePrompt, TakesTheBoardsPlaceWithNothingOfThePlayerLeftAndLeadsAway) {
    const engine::LogCapture log(true);
    engine::headless::HeadlessRuntime runtime;
    auto data = std::make_shared<PuzzleData>();
    data->m_jsonZipped = "this is not a puzzle";
    data->m_size = 3;
    PuzzleManager::CurrentPuzzleData = data;
    PuzzleManager* board = PuzzleScene::Build();
    int left = 0;
    RefusedPuzzlePrompt& prompt = RefusedPuzzlePrompt::Build([&left] { ++left; });
    runtime.RunFrames(3);

    ASSERT_FALSE(board->BuildError().empty());
    EXPECT_TRUE(PopupPrompt::HasVisiblePopup());
    ASSERT_NE(board->Player(), nullptr);
    EXPECT_FALSE(board->Player()->ActiveInHierarchy());
    // The tool indicator follows the player but is not part of it.
    ASSERT_NE(PlayerTools::Instance, nullptr);
    EXPECT_FALSE(PlayerTools::Instance->GetGameObject().ActiveInHierarchy());

    prompt._popup->OnAcceptButtonPressed();
    EXPECT_EQ(left, 1);
    PuzzleManager::CurrentPuzzleData.reset();
}

}  // namespace
}  // namespace sw
