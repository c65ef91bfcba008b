// The player's small parts: tool exit doors, the claw, following.
#include <gtest/gtest.h>

#include "data/game_manager.h"
#include "gameplay/follow_transform.h"
#include "gameplay/pull_tool_claw.h"
#include "gameplay/tool_exit.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw {
namespace {

using engine::GameObject;
using engine::Vector3;

// Checks three small parts on a headless runtime: a pair of doors that slide apart and then call
// back, a claw whose jaws turn, and a follower that keeps its height over a target. The door tests
// share this fixture, which parents two doors to an exit object, places them at x -0.05 and 0.05,
// and adds the ToolExit afterwards, so the doors are already in place when the component arrives.
// The claw and follower tests build their own objects. Where movement takes time, a test runs a
// counted number of frames and then reads the transforms.
class ToolExitTest : public ::testing::Test {
protected:
    ToolExitTest() {
        GameObject* exitObject = engine::CreateGameObject("ToolExitRight");
        left = engine::CreateGameObject(ToolExit::LEFT_DOOR_NAME, &exitObject->GetTransform());
        right = engine::CreateGameObject(ToolExit::RIGHT_DOOR_NAME, &exitObject->GetTransform());
        left->GetTransform().SetLocalPosition({-0.05f, 0.0f, 0.0f});
        right->GetTransform().SetLocalPosition({0.05f, 0.0f, 0.0f});
        exit = exitObject->AddComponent<ToolExit>();
        gameManager = engine::CreateGameObject("GameManager")->AddComponent<GameManager>();
    }

    float LeftX() const { return left->GetTransform().LocalPosition().x; }
    float RightX() const { return right->GetTransform().LocalPosition().x; }

    engine::headless::HeadlessRuntime runtime{60.0f};
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    ToolExit* exit = nullptr;
    GameManager* gameManager = nullptr;
};

TEST_F(ToolExitTest, OpensInAQuarterSecondAndCallsBackOnceWhenTheLeftDoorArrives) {
    int opened = 0;
    exit->Open([&] { ++opened; });
    // Tweens start on the first update and play 0.25 s: 15 frames at 60 fps.
    runtime.RunFrames(14);
    // 14 frames are 0.233 s, just short of the 0.25 s opening, so an early callback would already
    // show here.
    EXPECT_EQ(opened, 0);
    runtime.RunFrame();
    EXPECT_EQ(opened, 1);
    // The doors travel 0.1 outward from where the fixture put them: -0.05 to -0.15 and 0.05 to
    // 0.15.
    EXPECT_FLOAT_EQ(LeftX(), -0.15f);
    EXPECT_FLOAT_EQ(RightX(), 0.15f);
    runtime.RunFrames(30);
    EXPECT_EQ(opened, 1);

    exit->Close();
    runtime.RunFrames(15);
    EXPECT_FLOAT_EQ(LeftX(), -0.05f);
    EXPECT_FLOAT_EQ(RightX(), 0.05f);
}

TEST_F(ToolExitTest, GameSpeedShortensTheDoorsMovement) {
    gameManager->SetGameSpeed(2.5f);
    int opened = 0;
    exit->Open([&] { ++opened; });
    runtime.RunFrames(6);  // 0.1 s = 0.25 / 2.5
    // At speed 1 the doors would still be under way after 0.1 s, so a count of 1 shows that the
    // speed was applied.
    EXPECT_EQ(opened, 1);
    EXPECT_FLOAT_EQ(LeftX(), -0.15f);
}

TEST_F(ToolExitTest, ResetPutsTheDoorsBackAtOnceAndNeverCallsBack) {
    int opened = 0;
    exit->Open([&] { ++opened; });
    // Seven frames are about 0.117 s, a bit under half of the opening, which catches the doors
    // between their two positions.
    runtime.RunFrames(7);
    EXPECT_LT(LeftX(), -0.05f);
    exit->Reset();
    EXPECT_FLOAT_EQ(LeftX(), -0.05f);
    EXPECT_FLOAT_EQ(RightX(), 0.05f);
    // Together with the first seven frames this is well past the 15 an opening takes, so a tween
    // that outlived Reset would have moved the doors and raised the count.
    runtime.RunFrames(30);
    EXPECT_EQ(opened, 0);
    EXPECT_FLOAT_EQ(LeftX(), -0.05f);
}

TEST_F(ToolExitTest, AnExitWithoutDoorsOpensAtOnce) {
    ToolExit* bare = engine::CreateGameObject("Bare")->AddComponent<ToolExit>();
    int opened = 0;
    bare->Open([&] { ++opened; });
    // No frame runs between Open and this check: without doors the callback comes from inside Open
    // itself.
    EXPECT_EQ(opened, 1);
}

TEST(PullToolClawTest, GrabTurnsTheJawsInwardAndReleaseStraightensThem) {
    engine::headless::HeadlessRuntime runtime;
    GameObject* claw = engine::CreateGameObject("Claw");
    GameObject* leftJaw = engine::CreateGameObject(PullToolClaw::LEFT_JAW_NAME, &claw->GetTransform());
    GameObject* rightJaw = engine::CreateGameObject(PullToolClaw::RIGHT_JAW_NAME, &claw->GetTransform());
    auto* component = claw->AddComponent<PullToolClaw>();

    component->Grab();
    EXPECT_TRUE(component->IsGrabbing());
    EXPECT_NEAR(leftJaw->GetTransform().LocalEulerAngles().y, 25.0f, 1e-3f);
    // The right jaw mirrors the left one: a turn of -25 degrees reads back as 360 - 25 = 335.
    EXPECT_NEAR(rightJaw->GetTransform().LocalEulerAngles().y, 335.0f, 1e-3f);
    component->Release();
    EXPECT_FALSE(component->IsGrabbing());
    EXPECT_NEAR(glm::dot(leftJaw->GetTransform().LocalRotation(), engine::Identity()), 1.0f, 1e-6f);
    EXPECT_NEAR(glm::dot(rightJaw->GetTransform().LocalRotation(), engine::Identity()), 1.0f, 1e-6f);
}

TEST(FollowTransformTest, KeepsItsHeightAboveTheFollowedObject) {
    engine::headless::HeadlessRuntime runtime;
    GameObject* target = engine::CreateGameObject("Target");
    target->SetTag("Player");
    target->GetTransform().SetPosition({1.0f, 0.0f, 2.0f});
    GameObject* follower = engine::CreateGameObject("Follower");
    follower->GetTransform().SetPosition({1.0f, 0.25f, 2.0f});
    auto* follow = follower->AddComponent<FollowTransform>();
    follow->SetFollowedTransform(&target->GetTransform());
    EXPECT_FLOAT_EQ(follow->HeightAboveFollowed(), 0.25f);

    target->GetTransform().SetPosition({3.5f, -0.5f, -1.0f});
    runtime.RunFrame();
    const Vector3 p = follower->GetTransform().Position();
    EXPECT_FLOAT_EQ(p.x, 3.5f);
    // The new height is the target's -0.5 plus the kept 0.25.
    EXPECT_FLOAT_EQ(p.y, -0.25f);
    EXPECT_FLOAT_EQ(p.z, -1.0f);
}

TEST(FollowTransformTest, ACopyFindsItsTargetByTag) {
    engine::headless::HeadlessRuntime runtime;
    GameObject* target = engine::CreateGameObject("Target");
    target->SetTag("Player");
    GameObject* original = engine::CreateGameObject("Follower");
    original->SetActive(false);
    original->GetTransform().SetPosition({0.0f, 0.5f, 0.0f});
    // The copy is handed no transform, so the tag is its only lead to the target.
    original->AddComponent<FollowTransform>()->m_followedTag = "Player";

    GameObject* copy = engine::Instantiate(*original);
    target->GetTransform().SetPosition({2.0f, 0.0f, 0.0f});
    runtime.RunFrame();
    EXPECT_FLOAT_EQ(copy->GetTransform().Position().x, 2.0f);
    EXPECT_FLOAT_EQ(copy->GetTransform().Position().y, 0.5f);
}

}  // namespace
}  // namespace sw
