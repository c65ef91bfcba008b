#include <string>

#include <gtest/gtest.h>

#include "gameplay/player.h"
#include "gameplay/player_factory.h"
#include "input/player_tools_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_components.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw {
namespace {

using Mode = PlayerToolsManager::PlayerControlMode;

class PlayerToolsManagerTest : public ::testing::Test {
protected:
    void Open(int storedMode = -1) {
        if (storedMode >= 0) runtime.Settings().SetInt(std::string(PlayerToolsManager::PLAYER_CONTROL_MODE_KEY), storedMode);
        player = CreatePlayerObject()->GetComponent<Player>();
        manager = engine::CreateGameObject("Tools")->AddComponent<PlayerToolsManager>();
        runtime.RunFrame();  // Start
    }

    std::string MaterialOf(const char* button) const {
        engine::Transform* visual = player->GetTransform().Find("Visual/Buttons");
        auto* renderer = visual->Find(button)->GetGameObject().GetComponent<engine::MeshRenderer>();
        return renderer->sharedMaterial->name;
    }
    bool Shown(const char* button) const {
        return player->GetTransform().Find("Visual/Buttons")->Find(button)->GetGameObject().ActiveSelf();
    }

    engine::headless::HeadlessRuntime runtime;
    Player* player = nullptr;
    PlayerToolsManager* manager = nullptr;
};

TEST_F(PlayerToolsManagerTest, OneButtonModeShowsTheSelectedToolOnTheFullButton) {
    Open();
    EXPECT_EQ(manager->GetPlayerControlMode(), Mode::OneButton);
    EXPECT_TRUE(Shown("FullButton"));
    EXPECT_FALSE(Shown("LeftButton"));
    EXPECT_FALSE(Shown("NoButtonPiece"));
    EXPECT_EQ(MaterialOf("FullButton"), "MoveTool");
    manager->SelectPushAction();
    EXPECT_EQ(manager->m_selectedAction, PlayerAction::Push);
    EXPECT_EQ(MaterialOf("FullButton"), "PushTool");
    EXPECT_EQ(player->GetToolButton(true), player->GetToolButton(false));
}

TEST_F(PlayerToolsManagerTest, SelectingASideButtonsToolMovesThePreviousSelectionOntoIt) {
    Open(static_cast<int>(Mode::TwoButtons));
    EXPECT_TRUE(Shown("LeftButton"));
    EXPECT_TRUE(Shown("RightButton"));
    EXPECT_TRUE(Shown("CenterPiece"));
    EXPECT_FALSE(Shown("FullButton"));
    manager->SelectPullAction();
    EXPECT_EQ(manager->m_selectedAction, PlayerAction::Pull);
    EXPECT_EQ(manager->LeftAction(), PlayerAction::Push);
    EXPECT_EQ(manager->RightAction(), PlayerAction::Move);
    EXPECT_EQ(MaterialOf("CenterPiece"), "PullTool");
    EXPECT_EQ(MaterialOf("LeftButton"), "PushTool");
    EXPECT_EQ(MaterialOf("RightButton"), "MoveTool");
    engine::Transform* left = player->GetToolButton(true);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetGameObject().Name(), "LeftButton");
    EXPECT_EQ(player->GetToolButtonDefaultLocalPosition(true), left->LocalPosition());
}

TEST_F(PlayerToolsManagerTest, UiButtonsModeLeavesNoButtonToAnimate) {
    Open(static_cast<int>(Mode::UiButtons));
    EXPECT_TRUE(Shown("NoButtonPiece"));
    EXPECT_FALSE(Shown("FullButton"));
    EXPECT_EQ(player->GetToolButton(true), nullptr);
    EXPECT_EQ(player->GetToolButtonDefaultLocalPosition(false), engine::Vector3(0.0f));
    manager->SelectPullAction();
    EXPECT_EQ(MaterialOf("NoButtonPiece"), "PullTool");
}

TEST_F(PlayerToolsManagerTest, AnUnknownStoredModeFallsBackToOneButton) {
    Open(7);
    EXPECT_EQ(manager->GetPlayerControlMode(), Mode::OneButton);
    EXPECT_TRUE(Shown("FullButton"));
}

}  // namespace
}  // namespace sw
