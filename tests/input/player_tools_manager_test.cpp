/*
 * Checks how the selected tool and the control mode show on the player's buttons, how tools change
 * places, and how the mode is stored. The first part works with a bare player and manager in a
 * headless runtime. The second part uses a whole puzzle screen, where a tap or ChangeTool also
 * starts a button press that needs frames to play out. A stored mode has to be in the settings
 * before the manager starts; later changes go through the manager. The last test loads the scene
 * twice in one runtime, so that the settings carry over to the second load.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gameplay/player.h"
#include "gameplay/player_factory.h"
#include "gameplay/player_tools.h"
#include "gameplay/puzzle_manager.h"
#include "input/input_manager.h"
#include "input/input_test_support.h"
#include "input/player_tools_manager.h"
#include "menus/puzzle_scene.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/render_components.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "tutorial/tutorial_manager.h"

namespace sw {
namespace {

using Mode = PlayerToolsManager::PlayerControlMode;

class PlayerToolsManagerTest : public ::testing::Test {
protected:
    // Call this first in a test, since player and manager are null until then. A negative mode
    // writes nothing to the settings, which tests the default. The mode is stored before the
    // manager exists, and the frame at the end lets the manager start and read it.
    void Open(int storedMode = -1) {
        if (storedMode >= 0)
            runtime.Settings().SetInt(std::string(PlayerToolsManager::PLAYER_CONTROL_MODE_KEY), storedMode);
        player = CreatePlayerObject()->GetComponent<Player>();
        manager = engine::CreateGameObject("Tools")->AddComponent<PlayerToolsManager>();
        runtime.RunFrame();  // Start
    }

    // The name of the material on one piece under Visual/Buttons, which tells which tool that
    // piece shows. The piece must exist and have a renderer.
    std::string MaterialOf(const char* button) const {
        engine::Transform* visual = player->GetTransform().Find("Visual/Buttons");
        auto* renderer = visual->Find(button)->GetGameObject().GetComponent<engine::MeshRenderer>();
        return renderer->sharedMaterial->name;
    }
    bool Shown(const char* button) const {
        return player->GetTransform().Find("Visual/Buttons")->Find(button)->GetGameObject().ActiveSelf();
    }

    engine::headless::HeadlessRuntime runtime;
    // Both pointers are set by Open and refer to components of objects in the runtime's world; the
    // fixture does not delete them.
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
    // With a single button both sides lead to the same one, so code that asks for a side works in
    // this mode too.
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
    // Before the call Move was selected, with Push on the left and Pull on the right. Selecting
    // Pull puts Move in its place on the right and leaves the left side alone.
    EXPECT_EQ(manager->LeftAction(), PlayerAction::Push);
    EXPECT_EQ(manager->RightAction(), PlayerAction::Move);
    EXPECT_EQ(MaterialOf("CenterPiece"), "PullTool");
    EXPECT_EQ(MaterialOf("LeftButton"), "PushTool");
    EXPECT_EQ(MaterialOf("RightButton"), "MoveTool");
    engine::Transform* left = player->GetToolButton(true);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetGameObject().Name(), "LeftButton");
    // No press is running, so the button is where it rests and the two positions must agree.
    EXPECT_EQ(player->GetToolButtonDefaultLocalPosition(true), left->LocalPosition());
}

TEST_F(PlayerToolsManagerTest, UiButtonsModeLeavesNoButtonToAnimate) {
    Open(static_cast<int>(Mode::UiButtons));
    EXPECT_TRUE(Shown("NoButtonPiece"));
    EXPECT_FALSE(Shown("FullButton"));
    // Callers have to expect null in this mode. The rest position is then the zero vector.
    EXPECT_EQ(player->GetToolButton(true), nullptr);
    EXPECT_EQ(player->GetToolButtonDefaultLocalPosition(false), engine::Vector3(0.0f));
    manager->SelectPullAction();
    // The piece without buttons still wears the selected tool's material, so the player shows the
    // tool in this mode as well.
    EXPECT_EQ(MaterialOf("NoButtonPiece"), "PullTool");
}

TEST_F(PlayerToolsManagerTest, AnUnknownStoredModeFallsBackToOneButton) {
    // The stored numbers seen in these tests are 1 for two buttons and 2 for interface buttons. 7
    // is none of the modes and must not be taken over as it is.
    Open(7);
    EXPECT_EQ(manager->GetPlayerControlMode(), Mode::OneButton);
    EXPECT_TRUE(Shown("FullButton"));
}

}  // namespace
}  // namespace sw

// --- Changing the tool on the puzzle screen ---------------------------------------

namespace sw::testing {
namespace {

using engine::Vector2;
using engine::Vector3;
using Mode = PlayerToolsManager::PlayerControlMode;

// The player is at (2, 2) with free cells all round, so a play can start in every direction.
const std::vector<std::string> BOARD = {
    ".....",  //
    ".....",  //
    "..P..",  //
    ".....",  //
    ".....",  //
};

// Relies on a new screen opening in one-button mode, and sets the mode only when another is
// wanted. The screen is held by a pointer because InputBoard cannot be copied or moved.
std::unique_ptr<InputBoard> ScreenIn(Mode mode) {
    auto screen = std::make_unique<InputBoard>(BOARD);
    if (mode != Mode::OneButton)
        PlayerToolsManager::Instance->SetPlayerControlMode(mode);
    return screen;
}

// A tap on the player's top, a little left or right of its middle.
void TapPlayer(InputBoard& screen, float side) {
    const Vector3 p = screen.PlayerPosition();
    // Aims at the height of the button plane, not at the floor. Unless the camera looks straight
    // down, the floor point under the button shows at another place on the screen.
    screen.Person().Tap(InputBoard::ScreenOf(p.x + side, p.z, InputManager::TOOL_BUTTON_PLANE_HEIGHT));
    // The press of the button plays out.
    screen.Person().Frames(15);
}

TEST(ChangeToolTest, InOneButtonModeTapsOnThePlayerCycleTheTools) {
    auto screen = ScreenIn(Mode::OneButton);
    std::vector<PlayerAction> seen;
    for (int i = 0; i < 4; ++i) {
        // Alternates between the left and the right of the middle, because in this mode the side
        // must make no difference.
        TapPlayer(*screen, i % 2 == 0 ? -0.2f : 0.2f);
        seen.push_back(PlayerToolsManager::Instance->m_selectedAction);
    }
    // The fourth tap gives Push again, which shows that the cycle starts over after Move.
    EXPECT_EQ(seen, (std::vector<PlayerAction>{PlayerAction::Push, PlayerAction::Pull, PlayerAction::Move,
                                               PlayerAction::Push}));
    EXPECT_FALSE(screen->ThePlayer().IsPlayInProgress());
}

TEST(ChangeToolTest, InTwoButtonsModeTheTappedSideIsSelectedAndTakesThePreviousTool) {
    auto screen = ScreenIn(Mode::TwoButtons);
    PlayerToolsManager& tools = *PlayerToolsManager::Instance;
    TapPlayer(*screen, -0.2f);
    EXPECT_EQ(tools.m_selectedAction, PlayerAction::Push);
    // From Move with Push on the left and Pull on the right, the left tap selects Push and leaves
    // Move on the left. The right tap then selects Pull and leaves Push on the right.
    EXPECT_EQ(tools.LeftAction(), PlayerAction::Move);
    EXPECT_EQ(tools.RightAction(), PlayerAction::Pull);
    TapPlayer(*screen, 0.2f);
    EXPECT_EQ(tools.m_selectedAction, PlayerAction::Pull);
    EXPECT_EQ(tools.LeftAction(), PlayerAction::Move);
    EXPECT_EQ(tools.RightAction(), PlayerAction::Push);
}

TEST(ChangeToolTest, InUiButtonsModeATapOnThePlayerChangesNothingButTheToolButtonsDo) {
    auto screen = ScreenIn(Mode::UiButtons);
    PlayerToolsManager& tools = *PlayerToolsManager::Instance;
    // Both sides are tried, since each of them changes the tool in two-button mode.
    TapPlayer(*screen, -0.2f);
    TapPlayer(*screen, 0.2f);
    EXPECT_EQ(tools.m_selectedAction, PlayerAction::Move);
    tools.SelectPullAction();
    EXPECT_EQ(tools.m_selectedAction, PlayerAction::Pull);
    // The on-screen controls take the selected tool's colour and icon.
    const auto& controls = tools.GetOnScreenControls();
    const engine::Color pull = Player::GetToolMaterial(PlayerAction::Pull)->GetColor("White");
    // Entry 2 belongs to Pull. The selected tool's background takes the colour of its material,
    // while entry 0 keeps the plain button colour.
    EXPECT_EQ(controls.m_toolButtonBackgrounds[2], pull);
    EXPECT_EQ(controls.m_toolButtonBackgrounds[0], PlayerToolsManager::BUTTON_COLOR);
    EXPECT_EQ(controls.m_directionButtonBackground, pull);
    EXPECT_EQ(controls.m_directionButtonIcon, TextIcon::Icon::PullTool);
    // Entry 2 is also the current mode, the one with interface buttons, and it is marked with the
    // accent colour.
    EXPECT_EQ(controls.m_modeButtonBackgrounds[2], PlayerToolsManager::ACCENT_COLOR);
    EXPECT_EQ(controls.m_modeButtonBackgrounds[0], PlayerToolsManager::BUTTON_COLOR);
    // The direction buttons play with it.
    EXPECT_TRUE(PlayerToolsManager::PlayInDirection(static_cast<int>(Direction::Up)));
    EXPECT_EQ(screen->ThePlayer().CurrentPlayAction(), PlayerAction::Pull);
    // The result tells whether a play started, so a refused direction gives false.
    EXPECT_FALSE(PlayerToolsManager::PlayInDirection(static_cast<int>(Direction::Down))) << "during a play";
}

TEST(ChangeToolTest, TheButtonGoesDownTakesItsNewToolAtTheBottomAndComesBack) {
    auto screen = ScreenIn(Mode::OneButton);
    Player& player = screen->ThePlayer();
    engine::Transform* button = player.GetToolButton(true);
    // The rest position is read before the press and is the reference for the movement checks
    // below.
    const Vector3 rest = player.GetToolButtonDefaultLocalPosition(true);
    auto* renderer = button->GetGameObject().GetComponent<engine::MeshRenderer>();
    std::vector<std::vector<float>> changes;
    // Keeps the parameters of tool changes and drops the other game events. The event is static
    // and the handler refers to a local vector, so it is taken off at the end.
    const auto id = TutorialManager::OnGameEventRaised.Subscribe(
        [&](TutorialManager::GameEvent e, const std::vector<float>& parameters) {
            if (e == TutorialManager::GameEvent::PlayerChangedTool)
                changes.push_back(parameters);
        });

    PlayerToolsManager::Instance->ChangeTool(true);
    // The selection changes at once, before a frame has run; the material follows during the
    // press.
    EXPECT_EQ(PlayerToolsManager::Instance->m_selectedAction, PlayerAction::Push);
    EXPECT_EQ(renderer->sharedMaterial->name, "MoveTool")
        << "the button shows the new tool only at the bottom";
    screen->Person().Frames(3);
    // Three frames in, the button is on its way down, more than 0.02 below its rest.
    EXPECT_LT(button->LocalPosition().y, rest.y - 0.02f);
    screen->Person().Frames(4);
    // Seven frames after the start the material has been swapped.
    EXPECT_EQ(renderer->sharedMaterial->name, "PushTool");
    screen->Person().Frames(10);
    EXPECT_FALSE(PlayerToolsManager::Instance->IsToolButtonPressed());
    // After 17 frames the press is over and the button is back, within a small allowance for
    // rounding.
    EXPECT_NEAR(glm::length(button->LocalPosition() - rest), 0.0f, 1e-5f);

    // Stopped halfway (undo preselects a tool), the button is back at rest at once.
    PlayerToolsManager::Instance->ChangeTool(true);
    screen->Person().Frames(3);
    // Selecting a tool directly ends the running press. The position is compared exactly here,
    // since the button must be put back at once and not moved there over further frames.
    PlayerToolsManager::Instance->SelectMoveAction();
    EXPECT_EQ(button->LocalPosition(), rest);
    EXPECT_EQ(renderer->sharedMaterial->name, "MoveTool");
    EXPECT_FALSE(PlayerTools::Instance->IsToolChangeAnimating());
    // The new tool each time: Push, then Pull.
    EXPECT_EQ(changes, (std::vector<std::vector<float>>{{1.0f}, {2.0f}}));
    TutorialManager::OnGameEventRaised.Unsubscribe(id);
}

TEST(ChangeToolTest, TwoQuickTapsOnTheSameSideButtonSwapTheToolsTwice) {
    auto screen = ScreenIn(Mode::TwoButtons);
    PlayerToolsManager& tools = *PlayerToolsManager::Instance;
    tools.ChangeTool(true);
    // Two frames are too few for the press to finish, so the second change meets a button still in
    // motion.
    screen->Person().Frames(2);  // still going down
    tools.ChangeTool(true);
    // The first change selects Push and puts Move on the left; the second takes Move back and
    // returns Push to the left. Pull on the right is not touched.
    EXPECT_EQ(tools.m_selectedAction, PlayerAction::Move);
    screen->Person().Frames(15);
    EXPECT_EQ(tools.LeftAction(), PlayerAction::Push);
    EXPECT_EQ(tools.RightAction(), PlayerAction::Pull);
}

TEST(ControlModeTest, ANewModeIsStoredAndShownAtOnceAndTheControlsFollowOnlyBetweenPlays) {
    auto screen = ScreenIn(Mode::OneButton);
    int updates = 0;
    const auto id = PlayerToolsManager::OnUpdateControlsRequested.Subscribe([&] { ++updates; });
    const std::string key(PlayerToolsManager::PLAYER_CONTROL_MODE_KEY);
    PlayerToolsManager& tools = *PlayerToolsManager::Instance;

    tools.SetTwoButtonsMode();
    // The default of -1 is no mode's number, so a missing entry cannot be mistaken for a stored
    // one.
    EXPECT_EQ(engine::Settings().GetInt(key, -1), 1);
    EXPECT_EQ(screen->ThePlayer().ButtonMode(), Mode::TwoButtons);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(tools.ShowsOnScreenControls());

    // Push gives a play of many frames, so the mode is sure to change while it is running.
    PlayerToolsManager::Instance->SelectPushAction();
    screen->TapCell(4, 2);
    ASSERT_TRUE(screen->ThePlayer().IsPlayInProgress());
    tools.SetUiButtonsMode();
    EXPECT_EQ(engine::Settings().GetInt(key, -1), 2);
    EXPECT_EQ(screen->ThePlayer().ButtonMode(), Mode::UiButtons);
    // The new mode is stored and shown during the play, but the request to update the controls is
    // not raised, so the count stays at 1.
    EXPECT_EQ(updates, 1) << "the controls are hidden during a play";
    EXPECT_TRUE(tools.ShowsOnScreenControls());
    PlayerToolsManager::OnUpdateControlsRequested.Unsubscribe(id);
}

TEST(ControlModeTest, TheStoredModeIsTheOneTheScreenOpensInNextTime) {
    engine::LogCapture log;
    engine::headless::HeadlessRuntime runtime;
    // The scene takes its puzzle from this static, so it is filled before the first load. It stays
    // filled for the second one.
    PuzzleManager::CurrentPuzzleData = MakePuzzleData(ParseBoard(BOARD));
    PuzzleScene::Register(runtime.Scenes());
    runtime.Scenes().LoadScene(std::string(PuzzleScene::SCENE_NAME));
    runtime.RunFrame();
    ASSERT_EQ(PlayerToolsManager::Instance->GetPlayerControlMode(), Mode::OneButton);
    PlayerToolsManager::Instance->SetTwoButtonsMode();

    // Loads the scene again in the same runtime, whose settings are still there. The manager is
    // read through Instance afterwards, not through a reference kept from the first load.
    runtime.Scenes().LoadScene(std::string(PuzzleScene::SCENE_NAME));
    runtime.RunFrame();
    EXPECT_EQ(PlayerToolsManager::Instance->GetPlayerControlMode(), Mode::TwoButtons);
    EXPECT_EQ(PuzzleManager::Instance->Player()->GetComponent<Player>()->ButtonMode(), Mode::TwoButtons);
    // Static data outlives the runtime, so it is cleared to keep this board out of later tests.
    PuzzleManager::CurrentPuzzleData.reset();
}

}  // namespace
}  // namespace sw::testing
