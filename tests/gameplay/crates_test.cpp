// Crate colours: resting on objectives, colorers, and the looks and sounds
// that go with them.
#include <gtest/gtest.h>

#include "input/camera_controller.h"

#include "audio/sound_manager.h"
#include "board_fixture.h"
#include "gameplay/crate.h"
#include "gameplay/crate_visuals.h"
#include "gameplay/movable_object.h"
#include "gameplay/particle_effect.h"
#include "gameplay/puzzle_manager.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "themes/theme_manager.h"
#include "ui/ui_contexts_manager.h"

namespace sw::testing {
namespace {

engine::Vector3 PositionOf(const MovableObject& object) {
    return object.GetTransform().Position();
}

// One landing: the board row, the colour expected below the crate, whether that colour matches the
// crate's own, and the sound that goes with it.
struct Landing {
    const char* row;
    ObjectiveType below;
    bool onObjective;
    std::string_view sound;
};

// Each crate starts at x 2 and is stopped by the wall at x 4, so it comes to rest on the objective
// at x 3. A digit in the row is a coloured crate, a letter A to C an objective and c a plain
// crate. Crate 2 on B is a match; crate 2 on C and the plain crate on B only take note of the
// colour below.
TEST(Crates, StoppingOnAnObjectiveTakesItsColourBelow) {
    const Landing cases[] = {
        {"P.2B#", ObjectiveType::Objective2, true, sounds::OBJECTIVE_SUCCESS},
        {"P.2C#", ObjectiveType::Objective3, false, sounds::OBJECTIVE_SET},
        {"P.cB#", ObjectiveType::Objective2, false, sounds::OBJECTIVE_SET},
    };
    for (const Landing& c : cases) {
        SCOPED_TRACE(c.row);
        LiveBoard board({c.row});
        Crate& crate = board.CrateColorsFrom(2, 0);
        board.Push(board.CrateFrom(2, 0), Direction::Right);
        ASSERT_GT(board.Settle(), 0);
        EXPECT_EQ(crate.GetObjectiveBelowType(), c.below);
        EXPECT_EQ(crate.IsOnObjective(), c.onObjective);
        EXPECT_EQ(crate.Visuals()->IsOnObjective(), c.onObjective);
        EXPECT_EQ(crate.Visuals()->AreObjectiveParticlesShown(), c.onObjective);
        // The marker number is the numeric value of the objective type, so a crate resting on
        // Objective2 shows marker 2 whether or not it matches.
        EXPECT_EQ(crate.Visuals()->ShownBelowColorMarker(), static_cast<int>(c.below));
        EXPECT_EQ(SoundManager::PlayCount(c.sound), 1u);
        EXPECT_TRUE(crate.Visuals()->IsChangeAnimationRunning());
        ASSERT_NE(CameraController::Instance, nullptr);
        // Only a matching landing shakes the camera, while the change animation above runs for all
        // three rows.
        EXPECT_EQ(CameraController::Instance->IsShaking(), c.onObjective);
    }
}

// The objective at x 3 has the crate's own colour, but the wall is at x 5, so the crate comes to
// rest at x 4. The colour below is taken where a crate stops, not on the tiles it passes.
TEST(Crates, CrossingAnObjectiveWhileSlidingChangesNothing) {
    LiveBoard board({"P.1A.#"});
    Crate& crate = board.CrateColorsFrom(2, 0);
    board.Push(board.CrateFrom(2, 0), Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(board.CrateFrom(2, 0)), World(4, 0));
    EXPECT_EQ(crate.GetObjectiveBelowType(), ObjectiveType::None);
    EXPECT_EQ(SoundManager::PlayCount(sounds::OBJECTIVE_SET), 0u);
}

TEST(Crates, ParticlesOfAnOnObjectiveCrateTakeTheObjectiveColour) {
    LiveBoard board({"P.3C#"});
    Crate& crate = board.CrateColorsFrom(2, 0);
    board.Push(board.CrateFrom(2, 0), Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    ASSERT_TRUE(crate.IsOnObjective());
    ASSERT_NE(ThemeManager::Instance, nullptr);
    const engine::Color c = ThemeManager::Instance->m_currentTheme->GetObjectiveColor(ObjectiveType::Objective3);
    const ParticleEffect& rotating = *crate.Visuals()->RotatingEffect();
    // The rotating effect scales all four channels by 1.25, alpha included, and its upper bound is
    // plain white.
    EXPECT_EQ(rotating.m_startColorMin, (engine::Color{1.25f * c.r, 1.25f * c.g, 1.25f * c.b, 1.25f * c.a}));
    EXPECT_EQ(rotating.m_startColorMax, (engine::Color{1, 1, 1, 1}));
    const ParticleEffect& main = *crate.Visuals()->MainEffect();
    // The main effect scales only red, green and blue and has fixed alphas of 0.35 and 0.5. Its
    // upper bound is brighter by a further 1.35, which makes 1.6875 times the objective colour.
    EXPECT_EQ(main.m_startColorMin, (engine::Color{1.25f * c.r, 1.25f * c.g, 1.25f * c.b, 0.35f}));
    EXPECT_EQ(main.m_startColorMax,
              (engine::Color{1.35f * 1.25f * c.r, 1.35f * 1.25f * c.g, 1.35f * 1.25f * c.b, 0.5f}));
}

TEST(Crates, PushingACrateOffItsObjectiveClearsTheColourBelowSilently) {
    LiveBoard board({"P.1A#"});
    Crate& crate = board.CrateColorsFrom(2, 0);
    MovableObject& movable = board.CrateFrom(2, 0);
    board.Push(movable, Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    ASSERT_TRUE(crate.IsOnObjective());
    // Drops the success sound of the landing, so that the zero counts at the end speak only of the
    // push away.
    SoundManager::ClearRequests();
    board.Push(movable, Direction::Left);
    // No frame has run since the push: the colour below, its marker and the particles go as the
    // crate starts to move, not when it arrives. The crate's own marker stays at 1.
    EXPECT_EQ(crate.GetObjectiveBelowType(), ObjectiveType::None);
    EXPECT_FALSE(crate.Visuals()->AreObjectiveParticlesShown());
    EXPECT_EQ(crate.Visuals()->ShownBelowColorMarker(), 0);
    EXPECT_EQ(crate.Visuals()->ShownColorMarker(), 1);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(movable), World(1, 0));
    EXPECT_EQ(SoundManager::PlayCount(sounds::OBJECTIVE_SET), 0u);
    EXPECT_EQ(SoundManager::PlayCount(sounds::OBJECTIVE_SUCCESS), 0u);
}

// The extra line puts a colorer of colour 4 at x 4, z 0. The crate has two tiles to cover at 20
// frames each, so frame 39 still shows the old colour and frame 40 the new one.
TEST(Crates, ColorerRepaintsAPassingCrateAtTheTickAndLetsItSlideOn) {
    LiveBoard board({"P.1...."}, {"co 4 0 4"});
    Crate& crate = board.CrateColorsFrom(2, 0);
    board.Push(board.CrateFrom(2, 0), Direction::Right);
    board.RunFrames(39);
    EXPECT_EQ(crate.GetObjectiveType(), ObjectiveType::Objective1);
    board.RunFrames(1);
    EXPECT_EQ(crate.GetObjectiveType(), ObjectiveType::Objective4);
    EXPECT_TRUE(crate.Visuals()->IsChangeAnimationRunning());
    EXPECT_EQ(crate.Visuals()->ShownColorMarker(), 4);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(board.CrateFrom(2, 0)), World(6, 0));
    // A repainted crate is still one objective crate: it is neither dropped from the list nor
    // entered twice.
    EXPECT_EQ(board.Board().ObjectiveCrates().size(), 1u);
}

// Colour 0 stands for ObjectiveType::None. Passing such a colorer takes the crate out of the
// board's objective crates and hides its marker.
TEST(Crates, ColorerOfNoColourMakesAPlainCrate) {
    LiveBoard board({"P.2...."}, {"co 4 0 0"});
    Crate& crate = board.CrateColorsFrom(2, 0);
    ASSERT_EQ(board.Board().ObjectiveCrates().size(), 1u);
    board.Push(board.CrateFrom(2, 0), Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(crate.GetObjectiveType(), ObjectiveType::None);
    EXPECT_TRUE(board.Board().ObjectiveCrates().empty());
    EXPECT_FALSE(crate.Visuals()->IsColorMarkerShown());
    EXPECT_EQ(SoundManager::PlayCount(sounds::OBJECTIVE_SET), 1u);  // the marker went
}

// The crate is pulled from x 3 to x 1, next to the player at x 0, and so passes right over the
// colorer at x 2 with its colour unchanged.
TEST(Crates, PulledCrateDoesNotTakeTheColorerColour) {
    LiveBoard board({"P..1"}, {"co 2 0 3"});
    Crate& crate = board.CrateColorsFrom(3, 0);
    board.Pull(board.CrateFrom(3, 0), Direction::Left);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(board.CrateFrom(3, 0)), World(1, 0));
    EXPECT_EQ(crate.GetObjectiveType(), ObjectiveType::Objective1);
}

TEST(Crates, SolvedScreenStretchesTheEffectsAndOtherScreensPutThemBack) {
    LiveBoard board({"P.1A#"});
    Crate& crate = board.CrateColorsFrom(2, 0);
    board.Push(board.CrateFrom(2, 0), Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    CrateVisuals& visuals = *crate.Visuals();
    // Both values are read once the crate rests on its objective, because that look is what
    // leaving the solved screen must bring back.
    const float trail = visuals.MainEffect()->m_trailLength;
    const float lifetime = visuals.RotatingEffect()->m_lifetime;

    UIContextsManager::Main->ChangeContext(&PuzzleUIManager::PuzzleClearedContext());
    EXPECT_TRUE(visuals.IsPuzzleSolvedBurstShown());
    EXPECT_FLOAT_EQ(visuals.RotatingEffect()->m_lifetime, 3.0f);
    EXPECT_FLOAT_EQ(visuals.RotatingEffect()->m_startSpeedMin, 2.0f);
    EXPECT_FLOAT_EQ(visuals.RotatingEffect()->m_startSpeedMax, 5.0f);
    // The burst and the rotating effect change along with the context, but the trail grows over
    // time and needs frames to gain its 20 units.
    board.RunFrames(30);
    EXPECT_NEAR(visuals.MainEffect()->m_trailLength, trail + 20.0f, 1e-3f);

    UIContextsManager::Main->ChangeContext(&PuzzleUIManager::BeforePlayContext());
    // No frames run between the context change and these checks, so the trail has to return at
    // once instead of shrinking back.
    EXPECT_FALSE(visuals.IsPuzzleSolvedBurstShown());
    EXPECT_FLOAT_EQ(visuals.MainEffect()->m_trailLength, trail);
    EXPECT_FLOAT_EQ(visuals.RotatingEffect()->m_lifetime, lifetime);
}

}  // namespace
}  // namespace sw::testing
