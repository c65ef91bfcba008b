// The tool indicator around the player.
#include <gtest/gtest.h>

#include "gameplay/player_factory.h"
#include "gameplay/player_tools.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "ui/ui_contexts_manager.h"

namespace sw {
namespace {

using engine::GameObject;

// Checks the tool indicator around the player: which tool model it shows, its idle pulse, its tool
// change animation and how it follows the player. Each test gets a fresh headless runtime, UI
// contexts manager and tagged player, then drives the indicator by direct calls or context
// changes. Time passes only when a test runs frames, so a value read straight after a call shows
// what that call did at once.
constexpr Direction DIRECTIONS[4] = {Direction::Up, Direction::Right, Direction::Down, Direction::Left};
constexpr PlayerAction ACTIONS[3] = {PlayerAction::Move, PlayerAction::Push, PlayerAction::Pull};

class PlayerToolsTest : public ::testing::Test {
protected:
    PlayerToolsTest() {
        contexts = engine::CreateGameObject("UI")->AddComponent<UIContextsManager>();
        GameObject* player = engine::CreateGameObject("Player");
        player->SetTag("Player");
        player->GetTransform().SetPosition({2.0f, 0.0f, 1.0f});
        tools = CreatePlayerToolsObject(*player)->GetComponent<PlayerTools>();
    }

    float RootScale() const { return tools->IndicatorRoot()->LocalScale().x; }

    // Members are constructed before the constructor body runs, so the runtime already exists when
    // the body creates its first game object.
    engine::headless::HeadlessRuntime runtime{60.0f};
    UIContextsManager* contexts = nullptr;
    PlayerTools* tools = nullptr;
};

TEST_F(PlayerToolsTest, ShowsTheSelectedToolInEveryDirection) {
    ASSERT_EQ(PlayerTools::Instance, tools);
    tools->UpdateToolsVisuals(PlayerAction::Pull);
    for (PlayerAction action : ACTIONS) {
        for (Direction direction : DIRECTIONS) {
            GameObject* model = tools->ToolModel(action, direction);
            // Three tools in four directions make 12 models that exist side by side; selecting
            // Pull leaves just its four active.
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->ActiveSelf(), action == PlayerAction::Pull);
        }
    }
    EXPECT_FALSE(tools->IsHintAction());
    for (Direction direction : DIRECTIONS) {
        EXPECT_TRUE(tools->IsAvailableDirection(direction));
        EXPECT_TRUE(tools->DirectionButton(direction).m_interactable);
    }
    EXPECT_TRUE(tools->ToolButton(PlayerAction::Move).m_interactable);
}

TEST_F(PlayerToolsTest, PulsesOnlyWhileTheScreenWaitsForAPlay) {
    contexts->ChangeContext(&PuzzleUIManager::BeforePlayContext());
    EXPECT_TRUE(tools->IsIdlePulsing());
    runtime.RunFrames(60);  // one half of the pulse
    EXPECT_NEAR(RootScale(), 1.2f, 1e-4f);
    runtime.RunFrames(30);
    EXPECT_LT(RootScale(), 1.2f);
    EXPECT_GT(RootScale(), 1.0f);

    contexts->ChangeContext(&PuzzleUIManager::DuringPlayContext());
    EXPECT_FALSE(tools->IsIdlePulsing());
    // No frame has run since the context change, so the change itself must stop the pulse and
    // reset the scale. The next 30 frames show that nothing moves it again.
    EXPECT_FLOAT_EQ(RootScale(), 1.0f);
    runtime.RunFrames(30);
    EXPECT_FLOAT_EQ(RootScale(), 1.0f);

    contexts->ChangeContext(&PuzzleUIManager::BeforePlayContext());
    EXPECT_TRUE(tools->IsIdlePulsing());
}

TEST_F(PlayerToolsTest, ToolChangeShrinksEveryHolderAndGrowsItBack) {
    tools->DoToolChangeAnimation(0.1f);
    // At 60 frames a second 6 frames are 0.1 s, so the duration passed in covers the shrinking
    // alone and the growth takes as long again.
    runtime.RunFrames(6);
    for (Direction direction : DIRECTIONS)
        EXPECT_NEAR(tools->ToolHolder(direction)->LocalScale().x, 0.0f, 1e-5f);
    runtime.RunFrames(6);
    for (Direction direction : DIRECTIONS)
        EXPECT_NEAR(tools->ToolHolder(direction)->LocalScale().x, 1.0f, 1e-5f);
    EXPECT_FALSE(tools->IsToolChangeAnimating());
}

TEST_F(PlayerToolsTest, AContextChangeCancelsTheToolChangeAtFullSize) {
    tools->DoToolChangeAnimation(0.1f);
    runtime.RunFrames(4);
    // Four of the six shrinking frames have run, so full size below can only come from the
    // cancellation.
    EXPECT_LT(tools->ToolHolder(Direction::Left)->LocalScale().x, 0.9f);
    contexts->ChangeContext(&PuzzleUIManager::DuringPlayContext());
    EXPECT_FALSE(tools->IsToolChangeAnimating());
    for (Direction direction : DIRECTIONS)
        EXPECT_FLOAT_EQ(tools->ToolHolder(direction)->LocalScale().x, 1.0f);
}

TEST_F(PlayerToolsTest, TheIndicatorFollowsThePlayerWithoutItsTurns) {
    GameObject* player = engine::FindWithTag("Player");
    player->GetTransform().SetPosition({4.0f, 0.0f, -2.0f});
    player->GetTransform().SetLocalRotation(engine::Euler(0.0f, 90.0f, 0.0f));
    runtime.RunFrame();
    const engine::Vector3 p = tools->GetTransform().Position();
    EXPECT_FLOAT_EQ(p.x, 4.0f);
    EXPECT_FLOAT_EQ(p.z, -2.0f);
    // For unit quaternions the dot product is 1 when the rotations agree; taking over the player's
    // 90 degree turn would give about 0.71.
    EXPECT_NEAR(glm::dot(tools->GetTransform().Rotation(), engine::Identity()), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace sw
