// The puzzle screen as a scene, and the looks the board objects show.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "board_fixture.h"
#include "gameplay/colorer.h"
#include "gameplay/conveyor_belt.h"
#include "gameplay/objective.h"
#include "gameplay/obstacle.h"
#include "gameplay/physics_manager.h"
#include "gameplay/puzzle_manager.h"
#include "gameplay/teleporter.h"
#include "menus/puzzle_scene.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw::testing {
namespace {

// Which of the numbered looks under "Visual" is shown (1-based), 0 for none.
int ShownLook(const engine::GameObject& object, const char* prefix, int count) {
    // The scan goes on after the first hit so that a second active look is noticed. A look that
    // does not exist counts as not shown.
    int shown = 0;
    for (int i = 1; i <= count; ++i) {
        engine::Transform* look =
            object.GetTransform().Find(std::string("Visual/") + prefix + std::to_string(i));
        if (look != nullptr && look->GetGameObject().ActiveSelf()) {
            if (shown != 0)
                return -1;  // more than one
            shown = i;
        }
    }
    return shown;
}

// Goes through scene registration and loading by name, which LiveBoard skips by building the scene
// directly. It therefore sets and clears the shared puzzle data itself.
TEST(PuzzleScreen, LoadsAsASceneWithItsTemplatesAsleep) {
    engine::LogCapture log;
    engine::headless::HeadlessRuntime runtime;
    PuzzleScene::Register(runtime.Scenes());
    PuzzleManager::CurrentPuzzleData = MakePuzzleData(ParseBoard({"P.c#"}));
    runtime.Scenes().LoadScene("Puzzle");
    runtime.RunFrames(2);
    ASSERT_NE(PuzzleManager::Instance, nullptr);
    EXPECT_EQ(PuzzleManager::Instance->PositionToTile().size(), 4u);
    // The player, the crate and the wall; no template takes part.
    EXPECT_EQ(PhysicsManager::_collidingObjects.size(), 3u);
    // One fewer than the colliding objects, because the wall collides but does not move.
    EXPECT_EQ(PhysicsManager::_movableObjects.size(), 2u);
    EXPECT_FALSE(PuzzleManager::Instance->m_templates.m_crate->ActiveInHierarchy());
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
    PuzzleManager::CurrentPuzzleData.reset();
}

// Objectives A to D stand at x = 2 to 5, so colour n is found at x = n + 1. The colorer with
// colour 0 at (5,1) must show no look at all, which ShownLook reports as 0.
TEST(BoardLooks, ObjectivesTeleportersAndColorersShowTheLookOfTheirKind) {
    LiveBoard board({"......", "P.ABCD"}, {"tp 0 1 1 1 type1", "tp 2 1 3 1 type3", "co 4 1 2", "co 5 1 0"});
    for (int colour = 1; colour <= 4; ++colour)
        EXPECT_EQ(ShownLook(board.ObstacleAt(colour + 1, 0)->GetGameObject(), "Objective", 4), colour);
    EXPECT_EQ(ShownLook(board.ObstacleAt(0, 1)->GetGameObject(), "Type", 3), 1);
    EXPECT_EQ(ShownLook(board.ObstacleAt(3, 1)->GetGameObject(), "Type", 3), 3);
    EXPECT_EQ(ShownLook(board.ObstacleAt(4, 1)->GetGameObject(), "Objective", 4), 2);
    EXPECT_EQ(ShownLook(board.ObstacleAt(5, 1)->GetGameObject(), "Objective", 4), 0);
}

// The belts are drawn in the order Up, Right, Down, Left, so belt i is expected at i * 90 degrees.
// Toggling the Up belt must turn its visual to 180 at once, without a frame being run.
TEST(BoardLooks, BeltsFaceTheirDirectionAndTurnWhenReversed) {
    LiveBoard board({"P^>v<"});
    const float angles[4] = {0.0f, 90.0f, 180.0f, 270.0f};
    for (int i = 0; i < 4; ++i) {
        auto& belt = *board.ObstacleAt(i + 1, 0)->GetGameObject().GetComponent<ConveyorBelt>();
        EXPECT_NEAR(engine::EulerAngles(belt.GetTransform().Find("Visual")->LocalRotation()).y, angles[i],
                    1e-3f);
    }
    auto& up = *board.ObstacleAt(1, 0)->GetGameObject().GetComponent<ConveyorBelt>();
    up.Toggle();
    EXPECT_EQ(up.GetDirection(), Direction::Down);
    EXPECT_NEAR(engine::EulerAngles(up.GetTransform().Find("Visual")->LocalRotation()).y, 180.0f, 1e-3f);
}

TEST(BoardLooks, AllBeltsRollInStep) {
    LiveBoard board({"P^>"});
    board.RunFrames(30);  // half a second: 50 degrees
    EXPECT_GE(ConveyorBeltSynchronizer::ConveyorBeltRotationAngle, 0.0f);
    EXPECT_LT(ConveyorBeltSynchronizer::ConveyorBeltRotationAngle, 360.0f);
    // Different rollers on belts facing different ways are compared, so equal local rotations show
    // that they share one angle. For a turn about the x axis, the x and w parts describe the whole
    // rotation.
    engine::Transform* a = board.ObstacleAt(1, 0)->GetTransform().Find("Visual/Rollers")->GetChild(0);
    engine::Transform* b = board.ObstacleAt(2, 0)->GetTransform().Find("Visual/Rollers")->GetChild(2);
    EXPECT_NEAR(a->LocalRotation().x, b->LocalRotation().x, 1e-6f);
    EXPECT_NEAR(a->LocalRotation().w, b->LocalRotation().w, 1e-6f);
    const float before = ConveyorBeltSynchronizer::ConveyorBeltRotationAngle;
    board.RunFrames(6);  // 0.1 s
    // The shared angle wraps at 360, so the difference is brought back into range before
    // comparing. Going from 355 to 5 gives 5 - 355 + 360 = 10, and going from 50 to 60 gives 370,
    // which fmod also reduces to 10. Ten degrees in 0.1 s is the same rate as 50 in half a second.
    EXPECT_NEAR(std::fmod(ConveyorBeltSynchronizer::ConveyorBeltRotationAngle - before + 360.0f, 360.0f),
                10.0f, 1e-2f);
}

}  // namespace
}  // namespace sw::testing
