// Switches firing together, toggle and pass-through blockers rising and
// sinking, and their solidity.
#include <gtest/gtest.h>

#include "themes/theme_manager.h"

#include <cmath>

#include "audio/sound_manager.h"
#include "board_fixture.h"
#include "gameplay/movable_object.h"
#include "gameplay/obstacle.h"
#include "gameplay/physics_manager.h"
#include "gameplay/switch.h"
#include "gameplay/switch_visuals.h"
#include "gameplay/switched_blocker.h"
#include "gameplay/switches_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_components.h"
#include "platform/engine/transform.h"

namespace sw::testing {
namespace {

// Checks how switches, toggle blockers and pass-through blockers act together with rolling crates.
// A switch that is hit fires through the shared SwitchesManager, which toggles the registered
// blockers; some tests call the manager directly to leave the crate out of it. PhysicsManager then
// tells whether a blocker is solid, and SoundManager counts the sounds requested. Timing matters
// throughout: logical states flip at once, while moves and sinking take effect on ticks of 20
// frames, or 1/3 s.
engine::Vector3 PositionOf(const MovableObject& object) {
    return object.GetTransform().Position();
}

// The cell must hold an obstacle that has a T component, because neither lookup is checked before
// it is dereferenced.
template <class T>
T& ComponentAt(LiveBoard& board, int x, int z) {
    return *board.ObstacleAt(x, z)->GetGameObject().GetComponent<T>();
}

engine::GameObject* ObjectAt(LiveBoard& board, int x, int z) {
    return &board.ObstacleAt(x, z)->GetGameObject();
}

TEST(Switches, TwoCratesReachingTwoGroundSwitchesInOneTickFireThemOnce) {
    LiveBoard board({"P..cs.", "...cs."});
    board.Push(board.CrateFrom(3, 1), Direction::Right);
    board.Push(board.CrateFrom(3, 0), Direction::Right);
    // These 20 frames are one tick, in which both crates go from x = 3 to the switches at x = 4.
    board.RunFrames(20);
    // Both hits are gathered into one firing. Handled one by one they would count 2 and request
    // the sound twice.
    EXPECT_EQ(SwitchesManager::Instance->ToggleCount(), 1);
    EXPECT_EQ(ComponentAt<Switch>(board, 4, 0).ToggleState(), 1);
    EXPECT_EQ(ComponentAt<Switch>(board, 4, 1).ToggleState(), 1);
    EXPECT_EQ(SoundManager::PlayCount(sounds::SWITCH), 1u);
    // Ground switches are floor: both crates roll on.
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(board.CrateFrom(3, 0)), World(5, 0));
    EXPECT_EQ(SwitchesManager::Instance->ToggleCount(), 1);
}

TEST(Switches, CrateStopsBeforeABumpSwitchAndFiresIt) {
    LiveBoard board({"P.c..b"});
    MovableObject& crate = board.CrateFrom(2, 0);
    board.Push(crate, Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    // The bump switch at x = 5 is solid, so the crate ends one tile short of it and fires it from
    // there.
    EXPECT_EQ(PositionOf(crate), World(4, 0));
    EXPECT_EQ(SwitchesManager::Instance->ToggleCount(), 1);
}

TEST(Switches, CrateAboutToBeTeleportedDoesNotBumpTheSwitchAhead) {
    // The teleporter at (4, 0) leads to (1, 1), and the bump switch stands right behind it at (5,
    // 0). With the partner free, the crate is taken from x = 4 and rolls on along z = 1 to the
    // last tile, (5, 1), so nothing fires. With the partner taken it stays at (4, 0) and bumps the
    // switch.
    struct Case {
        bool partnerTaken;
        int toggles;
        engine::Vector3 end;
    } cases[] = {{false, 0, World(5, 1)}, {true, 1, World(4, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.partnerTaken ? "partner taken" : "partner free");
        LiveBoard board({"c.....", "P.c..b"}, {"tp 4 0 1 1 type1"});
        if (c.partnerTaken) {
            MovableObject& occupant = board.CrateFrom(0, 1);
            occupant.GetTransform().SetPosition(World(1, 1));
            // The crate was placed by hand and not by a move, so its tile records have to be
            // matched to the new position before the push relies on them.
            occupant.SnapTilesToPosition();
        }
        MovableObject& crate = board.CrateFrom(2, 0);
        board.Push(crate, Direction::Right);
        ASSERT_GT(board.Settle(), 0);
        EXPECT_EQ(SwitchesManager::Instance->ToggleCount(), c.toggles);
        EXPECT_EQ(PositionOf(crate), c.end);
    }
}

TEST(Switches, PressAnimationShrinksAndRestoresTheSwitch) {
    LiveBoard board({"P.s"});
    Switch& sw = ComponentAt<Switch>(board, 2, 0);
    engine::Transform& visual = *sw.GetTransform().Find("Visual");
    // This is a copy, since the visual's own scale changes during the animation. Comparing with it
    // keeps the test independent of the size at which the visual is built.
    const engine::Vector3 rest = visual.LocalScale();
    sw.Toggle();
    board.RunFrames(6);  // 0.1 s
    EXPECT_NEAR(visual.LocalScale().x, rest.x * Switch::PRESS_SCALE, 1e-4f);
    board.RunFrames(6);
    EXPECT_NEAR(visual.LocalScale().x, rest.x, 1e-5f);
}

TEST(Switches, StateSwapsTheTwoColourSlots) {
    LiveBoard board({"P.s"});
    Switch& sw = ComponentAt<Switch>(board, 2, 0);
    auto* renderer =
        sw.GetTransform().Find("Visual")->GetGameObject().GetComponentInChildren<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // The reference is taken once and read again after the toggle, so the colours must change
    // within this material, and without a frame in between.
    const engine::Material& material = *renderer->sharedMaterial;
    ASSERT_NE(ThemeManager::Instance, nullptr);
    const Theme::GameElementColors& colors = ThemeManager::Instance->m_currentTheme->m_switchColors;
    EXPECT_EQ(material.GetColor(SwitchVisuals::WHITE_PROPERTY), colors.m_white.m_color);
    sw.Toggle();
    EXPECT_EQ(material.GetColor(SwitchVisuals::WHITE_PROPERTY), colors.m_yellow.m_color);
    EXPECT_EQ(material.GetColor(SwitchVisuals::YELLOW_PROPERTY), colors.m_white.m_color);
}

TEST(Blockers, StartStatesFollowTheDescription) {
    LiveBoard board({"P.tTuU#"});
    // Lower case letters start lowered and capitals raised: t and T at x = 2 and 3, u and U at x =
    // 4 and 5. Solidity agrees with that state from the start. The wall at x = 6 is solid but
    // cannot be toggled, so 4 togglables are registered.
    EXPECT_FALSE(ComponentAt<ToggleBlocker>(board, 2, 0).IsUp());
    EXPECT_TRUE(ComponentAt<ToggleBlocker>(board, 3, 0).IsUp());
    EXPECT_FALSE(ComponentAt<PassThroughBlocker>(board, 4, 0).IsUp());
    EXPECT_TRUE(ComponentAt<PassThroughBlocker>(board, 5, 0).IsUp());
    EXPECT_FALSE(PhysicsManager::IsColliding(ObjectAt(board, 2, 0)));
    EXPECT_TRUE(PhysicsManager::IsColliding(ObjectAt(board, 3, 0)));
    EXPECT_FALSE(PhysicsManager::IsColliding(ObjectAt(board, 4, 0)));
    EXPECT_TRUE(PhysicsManager::IsColliding(ObjectAt(board, 5, 0)));
    EXPECT_TRUE(PhysicsManager::IsColliding(ObjectAt(board, 6, 0)));
    EXPECT_FLOAT_EQ(ComponentAt<ToggleBlocker>(board, 2, 0).GetTransform().Find("Visual")->LocalPosition().y,
                    ToggleBlocker::LOWERED_HEIGHT);
    EXPECT_FLOAT_EQ(
        ComponentAt<PassThroughBlocker>(board, 4, 0).GetTransform().Find("Visual")->LocalPosition().y,
        PassThroughBlocker::LOWERED_HEIGHT);
    EXPECT_EQ(SwitchesManager::Instance->Togglables().size(), 4u);
}

TEST(Blockers, ToolsSeeThroughPassThroughBlockersOnly) {
    LiveBoard board({"P.UT"});
    engine::GameObject* passThrough = ObjectAt(board, 2, 0);
    EXPECT_TRUE(PhysicsManager::IsPassThroughBlocker(passThrough));
    engine::GameObject* hit = nullptr;
    // The fourth argument decides whether pass-through blockers are ignored, and the last one
    // receives the object that stands in the way.
    EXPECT_FALSE(PhysicsManager::CanMoveTo(nullptr, World(2, 0), nullptr, false, &hit));
    EXPECT_EQ(hit, passThrough);
    EXPECT_TRUE(PhysicsManager::CanMoveTo(nullptr, World(2, 0), nullptr, true));
    // Ignoring pass-through blockers does not open the way through a raised toggle blocker, which
    // is reported as the hit.
    EXPECT_FALSE(PhysicsManager::CanMoveTo(nullptr, World(3, 0), nullptr, true, &hit));
    EXPECT_EQ(hit, ObjectAt(board, 3, 0));
}

TEST(Blockers, SinkingBlockerStaysSolidUntilTheNextTick) {
    LiveBoard board({"P.cT.."});
    SwitchedBlocker& blocker = ComponentAt<ToggleBlocker>(board, 3, 0);
    MovableObject& crate = board.CrateFrom(2, 0);
    SwitchesManager::Instance->ToggleSwitches();
    // The state reads as lowered at once, but until the tick the blocker still counts as moving
    // and remains solid.
    EXPECT_FALSE(blocker.IsUp());
    EXPECT_TRUE(blocker.m_isMoving);
    EXPECT_EQ(SoundManager::PlayCount(sounds::TOGGLE_BLOCKER), 1u);
    // A crate pushed into it at once is stopped by it.
    board.Push(crate, Direction::Right);
    board.RunFrames(19);
    EXPECT_TRUE(PhysicsManager::IsColliding(&blocker.GetGameObject()));
    EXPECT_TRUE(PhysicsManager::HasMovingElements());
    board.RunFrames(1);  // the tick: 1/3 s of running clock
    EXPECT_FALSE(PhysicsManager::IsColliding(&blocker.GetGameObject()));
    EXPECT_FALSE(blocker.m_isMoving);
    ASSERT_GT(board.Settle(), 0);
    // A stopped push is not kept for later: the tile ahead is free by now, yet the crate has not
    // left x = 2.
    EXPECT_EQ(PositionOf(crate), World(2, 0));
}

TEST(Blockers, RisingBlockerIsSolidAtOnce) {
    LiveBoard board({"P.c.t.."});
    SwitchedBlocker& blocker = ComponentAt<ToggleBlocker>(board, 4, 0);
    MovableObject& crate = board.CrateFrom(2, 0);
    SwitchesManager::Instance->ToggleSwitches();
    EXPECT_TRUE(blocker.IsUp());
    // Read before any frame has run. Rising claims the tile immediately, so the crate pushed next
    // stops at x = 3 and cannot slide in under the blocker.
    EXPECT_TRUE(PhysicsManager::IsColliding(&blocker.GetGameObject()));
    board.Push(crate, Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(crate), World(3, 0));
    EXPECT_FLOAT_EQ(blocker.GetTransform().Find("Visual")->LocalPosition().y, 0.0f);
}

TEST(Blockers, BlockerUnderACrateRefusesToRise) {
    LiveBoard board({"P.ct#T"});
    MovableObject& crate = board.CrateFrom(2, 0);
    board.Push(crate, Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    ASSERT_EQ(PositionOf(crate), World(3, 0));
    SwitchedBlocker& under = ComponentAt<ToggleBlocker>(board, 3, 0);
    SwitchedBlocker& other = ComponentAt<ToggleBlocker>(board, 5, 0);

    // The push above may have requested sounds of its own; clearing them makes the counts below
    // cover the toggles alone.
    SoundManager::ClearRequests();
    // A refusal is reported by the return value and leaves the blocker lowered, so the toggle of
    // all blockers below meets the same situation again.
    EXPECT_FALSE(under.ToggleState(false));
    EXPECT_FALSE(under.IsUp());
    SwitchesManager::Instance->ToggleSwitches();
    EXPECT_FALSE(under.IsUp());
    EXPECT_FALSE(PhysicsManager::IsColliding(&under.GetGameObject()));
    EXPECT_FALSE(other.IsUp());
    // The switch sound always; the blocker sound because the other one changed.
    EXPECT_EQ(SoundManager::PlayCount(sounds::SWITCH), 1u);
    EXPECT_EQ(SoundManager::PlayCount(sounds::TOGGLE_BLOCKER), 1u);
}

TEST(Blockers, RefusedRiseAloneMakesNoBlockerSound) {
    LiveBoard board({"P.ct#"});
    MovableObject& crate = board.CrateFrom(2, 0);
    board.Push(crate, Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    SoundManager::ClearRequests();
    // The switch sound belongs to the firing itself, while the blocker sound needs at least one
    // blocker that really changed.
    SwitchesManager::Instance->ToggleSwitches();
    EXPECT_FALSE(ComponentAt<ToggleBlocker>(board, 3, 0).IsUp());
    EXPECT_EQ(SoundManager::PlayCount(sounds::SWITCH), 1u);
    EXPECT_EQ(SoundManager::PlayCount(sounds::TOGGLE_BLOCKER), 0u);
}

TEST(Blockers, PassThroughBlockerStopsCratesLikeAWall) {
    LiveBoard board({"P.c.U."});
    MovableObject& crate = board.CrateFrom(2, 0);
    board.Push(crate, Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    // The free tile at x = 5 is not reached, because the raised blocker at x = 4 is solid to a
    // rolling crate.
    EXPECT_EQ(PositionOf(crate), World(3, 0));
}

TEST(Blockers, ScrewHeadsTurnWhileAPassThroughBlockerMovesAndRestAfter) {
    LiveBoard board({"P.U"});
    auto& blocker = ComponentAt<PassThroughBlocker>(board, 2, 0);
    engine::Transform* head = blocker.GetTransform().Find("Visual/ScrewTops")->GetChild(0);
    const engine::Quaternion rest = head->LocalRotation();
    blocker.Toggle();
    // Ten frames are half of the 20 frame move and catch the head in mid turn; the 20 that follow
    // run past its end.
    board.RunFrames(10);
    EXPECT_GT(std::abs(engine::EulerAngles(head->LocalRotation()).y - engine::EulerAngles(rest).y), 1.0f);
    board.RunFrames(20);
    EXPECT_NEAR(head->LocalRotation().w, rest.w, 1e-5f);
    EXPECT_FLOAT_EQ(blocker.GetTransform().Find("Visual")->LocalPosition().y,
                    PassThroughBlocker::LOWERED_HEIGHT);
}

}  // namespace
}  // namespace sw::testing
