/*
 * Checks the star of the result screen: how it lights up, turns while idle, goes out, and hides
 * for the player's own puzzles. Build makes a small object tree with a lit part, an unlit part and
 * a model under the lit one, and must run before a test uses the star. The tests then step a 60
 * frames per second runtime by exact frame counts and compare the model's scale and rotation with
 * values saved earlier.
 */
#include "gameplay/end_of_puzzle_star.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/game_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw {
namespace {

using engine::Quaternion;
using engine::Vector3;

// The z axis of the model: the star turns about it.
float TurnAboutForward(const Quaternion& from, const Quaternion& to) {
    // Taking the difference in the frame of the first rotation makes z the model's own axis,
    // however the model was tilted at the start. The sign of z tells the direction of the turn.
    const Quaternion delta = glm::inverse(from) * to;
    return glm::degrees(glm::angle(delta)) * (delta.z < 0.0f ? -1.0f : 1.0f);
}

class ResultStarTest : public ::testing::Test {
protected:
    void Build(GameManager::GameMode mode) {
        // One test calls Build twice on the same runtime, so an existing manager is reused.
        if (GameManager::Instance == nullptr)
            engine::CreateGameObject("Game")->AddComponent<GameManager>();
        GameManager::Instance->m_currentGameMode = mode;
        engine::GameObject* root = engine::CreateGameObject("Star");
        // Kept inactive until the children and the component are in place, so that the star finds
        // them when it is switched on.
        root->SetActive(false);
        m_active = engine::CreateGameObject("Active", &root->GetTransform());
        m_inactive = engine::CreateGameObject("Inactive", &root->GetTransform());
        m_model = &engine::CreateGameObject("Model", &m_active->GetTransform())->GetTransform();
        // A scale of 2 and a tilt, so that going back to the model's own pose differs from a reset
        // to the defaults.
        m_model->SetLocalScale(Vector3(2.0f));
        m_model->SetLocalRotation(engine::Euler(90.0f, 0.0f, 0.0f));
        m_star = root->AddComponent<EndOfPuzzleStar>();
        root->SetActive(true);
    }

    engine::headless::HeadlessRuntime m_runtime{60.0f};
    engine::GameObject* m_active = nullptr;
    engine::GameObject* m_inactive = nullptr;
    engine::Transform* m_model = nullptr;
    EndOfPuzzleStar* m_star = nullptr;
};

TEST_F(ResultStarTest, LightingUpSpinsAndGrowsThenSettlesAtItsOwnScale) {
    Build(GameManager::GameMode::NormalPuzzles);
    const Quaternion start = m_model->LocalRotation();
    m_star->Deactivate();
    EXPECT_FALSE(m_active->ActiveSelf());
    EXPECT_TRUE(m_inactive->ActiveSelf());

    m_star->Activate();
    EXPECT_TRUE(m_star->IsActivated());
    EXPECT_TRUE(m_active->ActiveSelf());
    EXPECT_FALSE(m_inactive->ActiveSelf());
    m_runtime.RunFrames(45);  // 0.75 s: the turn and the growth are done
    EXPECT_NEAR(m_model->LocalScale().x, 3.0f, 1e-3f);
    // 540 degrees about the forward axis ends half a turn round.
    EXPECT_NEAR(std::abs(TurnAboutForward(start, m_model->LocalRotation())), 180.0f, 0.05f);
    m_runtime.RunFrames(12);  // 0.1875 s back
    EXPECT_NEAR(m_model->LocalScale().x, 2.0f, 1e-3f);
    EXPECT_FALSE(m_star->ActivationAnimation().IsActive());
}

TEST_F(ResultStarTest, TheIdleTurnWaitsFiveSecondsAndRepeats) {
    Build(GameManager::GameMode::OnlinePuzzles);
    m_star->StartActivatedIdleAnimation();  // not lit: nothing
    EXPECT_FALSE(m_star->IdleAnimation().IsActive());
    m_star->Activate();
    // One second, longer than the 0.9375 s of the lighting animation, so the pose saved next is at
    // rest.
    m_runtime.RunFrames(60);
    const Quaternion settled = m_model->LocalRotation();
    m_star->StartActivatedIdleAnimation();
    // 299 frames, one short of the five seconds.
    m_runtime.RunFrames(60 * 5 - 1);
    EXPECT_NEAR(TurnAboutForward(settled, m_model->LocalRotation()), 0.0f, 0.05f);
    m_runtime.RunFrames(45);  // half way through the turn
    EXPECT_GT(std::abs(TurnAboutForward(settled, m_model->LocalRotation())), 90.0f);
    m_runtime.RunFrames(60 * 3);
    EXPECT_TRUE(m_star->IdleAnimation().IsActive());  // for ever
}

TEST_F(ResultStarTest, GoingOutStopsTheAnimationsAndRestoresTheModel) {
    Build(GameManager::GameMode::NormalPuzzles);
    const Quaternion start = m_model->LocalRotation();
    m_star->Activate();
    m_runtime.RunFrames(20);
    // Started while the lighting is still running, 20 frames in, so that Deactivate has both
    // animations to stop.
    m_star->StartActivatedIdleAnimation();
    m_star->Deactivate();
    EXPECT_FALSE(m_star->IsActivated());
    EXPECT_FALSE(m_star->ActivationAnimation().IsActive());
    EXPECT_FALSE(m_star->IdleAnimation().IsActive());
    EXPECT_EQ(m_model->LocalScale(), Vector3(2.0f));
    EXPECT_NEAR(TurnAboutForward(start, m_model->LocalRotation()), 0.0f, 1e-3f);
    EXPECT_TRUE(m_inactive->ActiveSelf());
    EXPECT_FALSE(m_active->ActiveSelf());
}

TEST_F(ResultStarTest, ThePlayersOwnPuzzlesHaveNoStars) {
    for (auto mode : {GameManager::GameMode::CreatedPuzzles, GameManager::GameMode::SubmittedPuzzles}) {
        Build(mode);
        EXPECT_FALSE(m_star->GetGameObject().ActiveSelf());
    }
}

}  // namespace
}  // namespace sw
