// Conveyor belts carrying, waiting and reversing; teleporters with free and
// occupied destinations.
#include <gtest/gtest.h>

#include <vector>
#include "audio/sound_manager.h"
#include "board_fixture.h"
#include "gameplay/conveyor_belt.h"
#include "gameplay/movable_object.h"
#include "gameplay/obstacle.h"
#include "gameplay/physics_manager.h"
#include "gameplay/switches_manager.h"

#include "platform/engine/game_object.h"
#include "platform/engine/render_components.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "puzzle/extension_methods.h"

namespace sw::testing {
namespace {

engine::Vector3 PositionOf(const MovableObject& object) {
    return object.GetTransform().Position();
}

ConveyorBelt& BeltAt(LiveBoard& board, int x, int z) {
    return *board.ObstacleAt(x, z)->GetGameObject().GetComponent<ConveyorBelt>();
}

// Row 1 is the last one, so the belt's Up heading carries the crate exactly one tile on, from
// (3,0) to (3,1).
TEST(ConveyorBelt, TurnsAnArrivingCrateAndCarriesItOn) {
    LiveBoard board({"....", "P.c^"});
    MovableObject& crate = board.CrateFrom(2, 0);
    board.Push(crate, Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(crate), World(3, 1));
}

// The belt at (3,0) turns the crate towards the wall at (3,1), although (4,0) on its old heading
// is open; the belt's direction wins. That Settle succeeds also shows that a crate waiting like
// this does not count as a moving element.
TEST(ConveyorBelt, CrateTurnedTowardsAWallWhileTheWayAheadIsFreeShakesAndWaits) {
    LiveBoard board({"...#.", "P.c^."});
    MovableObject& crate = board.CrateFrom(2, 0);
    board.Push(crate, Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(crate), World(3, 0));
    EXPECT_EQ(SoundManager::PlayCount(sounds::CANNOT_MOVE), 1u);
    // Waiting on the belt, not at rest: it keeps its speed and heading.
    EXPECT_GT(crate.Speed(), 0.0f);
    EXPECT_EQ(crate.GetDirection(), DirectionStep(Direction::Up));
}

// Only the blocker is pushed the second time. The waiting crate follows on the heading it kept and
// stops on (3,1), because the blocker now stands on (3,2).
TEST(ConveyorBelt, WaitingCrateMovesOnAsSoonAsTheWayClears) {
    LiveBoard board({"....", "...c", "P.c^"});
    MovableObject& waiting = board.CrateFrom(2, 0);
    MovableObject& blocking = board.CrateFrom(3, 1);
    board.Push(waiting, Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(waiting), World(3, 0));

    board.Push(blocking, Direction::Up);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(blocking), World(3, 2));
    EXPECT_EQ(PositionOf(waiting), World(3, 1));
}

TEST(ConveyorBelt, ReversingBeltSendsTheCrateRestingOnItTheOtherWay) {
    LiveBoard board({"P..c>#"});
    MovableObject& crate = board.CrateFrom(3, 0);
    board.Push(crate, Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    ASSERT_EQ(PositionOf(crate), World(4, 0));

    SwitchesManager::Instance->ToggleSwitches();
    EXPECT_EQ(BeltAt(board, 4, 0).GetDirection(), Direction::Left);
    // The heading changes inside ToggleSwitches, before another frame runs.
    EXPECT_EQ(crate.GetDirection(), DirectionStep(Direction::Left));
    // Settle stopped the clock and no Push follows, so it is started by hand. The crate then
    // slides from x = 4 to x = 1, beside the player.
    board.Physics().PlayStarted();
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(crate), World(1, 0));
}

// A tile takes 20 frames, so after 30 the crate is at 2 + 1.5 = 3.5, short of the belt at x = 4.
// The reversal must leave its heading alone until it arrives; then it is sent back to x = 1,
// beside the player.
TEST(ConveyorBelt, CrateStillEnteringWhenTheBeltReversesTakesTheNewWayOnArrival) {
    LiveBoard board({"P.c.>..."});
    MovableObject& crate = board.CrateFrom(2, 0);
    board.Push(crate, Direction::Right);
    board.RunFrames(30);  // halfway between the tile before the belt and the belt
    ASSERT_FLOAT_EQ(PositionOf(crate).x, 3.5f);
    SwitchesManager::Instance->ToggleSwitches();
    EXPECT_EQ(crate.GetDirection(), DirectionStep(Direction::Right));  // not sent off by the belt
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(crate), World(1, 0));
}

// The player on x = 0 ends the pull at x = 1, the belt's own cell. With the drag over, the belt
// sends the crate Up as it would a pushed one.
TEST(ConveyorBelt, PullEndingOnABeltHandsTheCrateToTheBelt) {
    LiveBoard board({" .  ", "P^.c"});
    MovableObject& crate = board.CrateFrom(3, 0);
    board.Pull(crate, Direction::Left);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(crate), World(1, 1));
}

// Here the belt at x = 2 lies in the middle of the pull, which runs on to x = 1, so it never gets
// to act.
TEST(ConveyorBelt, PulledCrateCrossingABeltIsNotTurned) {
    LiveBoard board({" . . ", "P.^.c"});
    MovableObject& crate = board.CrateFrom(4, 0);
    board.Pull(crate, Direction::Left);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(crate), World(1, 0));
}

// Twenty frames cover just the one tile to the teleporter at (3,0), so finding the crate on (1,1)
// then means no frame was spent in between. It keeps its heading and slides along row 1 to x = 5.
TEST(Teleporter, CrateArrivingOnATeleporterLeavesFromItsPartnerInTheSameTick) {
    LiveBoard board({"......", "P.c..."}, {"tp 3 0 1 1 type1"});
    MovableObject& crate = board.CrateFrom(2, 0);
    int teleported = 0;
    crate.OnObjectTeleported.Subscribe([&] { ++teleported; });
    board.Push(crate, Direction::Right);
    board.RunFrames(20);
    EXPECT_EQ(PositionOf(crate), World(1, 1));
    EXPECT_EQ(teleported, 1);
    EXPECT_FALSE(crate.ShouldTeleport());
    EXPECT_EQ(SoundManager::PlayCount(sounds::TELEPORT), 1u);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(crate), World(5, 1));
    EXPECT_EQ(teleported, 1);  // the partner does not send it back
    EXPECT_EQ(crate.Visual().LocalScale(), crate.VisualDefaultLocalScale());
}

// The occupant is set straight onto the partner tile (1,1), so the crate has nowhere to go. Its
// pending teleport is raised on arrival and must be dropped once it has moved on.
TEST(Teleporter, CrateCrossesATeleporterWhosePartnerIsTaken) {
    LiveBoard board({"c.....", "P.c..."}, {"tp 3 0 1 1 type1"});
    MovableObject& crate = board.CrateFrom(2, 0);
    MovableObject& occupant = board.CrateFrom(0, 1);
    occupant.GetTransform().SetPosition(World(1, 1));
    occupant.SnapTilesToPosition();
    board.Push(crate, Direction::Right);
    board.RunFrames(20);
    EXPECT_TRUE(crate.ShouldTeleport());
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(crate), World(5, 0));
    EXPECT_FALSE(crate.ShouldTeleport());
    EXPECT_EQ(SoundManager::PlayCount(sounds::TELEPORT), 0u);
}

// The wall at (4,0) stops the crate on the teleporter, so its pending teleport outlasts the first
// play. Once the occupant leaves, the crate appears on (1,1) and stays there, although (2,1) is
// free.
TEST(Teleporter, CrateStoppedOnATeleporterGoesThroughWhenThePartnerClearsInALaterPlay) {
    LiveBoard board({"......", "c.....", "P.c.#."}, {"tp 3 0 1 1 type1"});
    MovableObject& crate = board.CrateFrom(2, 0);
    MovableObject& occupant = board.CrateFrom(0, 1);
    occupant.GetTransform().SetPosition(World(1, 1));
    occupant.SnapTilesToPosition();
    board.Push(crate, Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(crate), World(3, 0));
    EXPECT_TRUE(crate.ShouldTeleport());

    board.Push(occupant, Direction::Up);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(occupant), World(1, 2));
    EXPECT_EQ(PositionOf(crate), World(1, 1));
    EXPECT_FALSE(crate.ShouldTeleport());
}

// The partner at (3,1) is free, so it is the dragging alone that keeps the crate in its row.
TEST(Teleporter, PulledCrateIsNotSentAway) {
    LiveBoard board({"......", "P....c"}, {"tp 3 0 3 1 type2"});
    MovableObject& crate = board.CrateFrom(5, 0);
    board.Pull(crate, Direction::Left);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(crate), World(1, 0));
}

// A pulled crate meets a crate that has just arrived on a teleporter in its way:
// it carries on only if that crate is about to vanish through it.
TEST(Teleporter, PulledCrateIsStoppedByACrateOnATeleporterUnlessThatOneIsLeaving) {
    struct Case {
        bool partnerTaken;
        engine::Vector3 pulledEnd;
    } cases[] = {{false, World(1, 0)}, {true, World(3, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.partnerTaken ? "partner taken" : "partner free");
        LiveBoard board({"c.....", "Pc..c."}, {"tp 2 0 5 1 type1"});
        if (c.partnerTaken) {
            MovableObject& occupant = board.CrateFrom(0, 1);
            occupant.GetTransform().SetPosition(World(5, 1));
            occupant.SnapTilesToPosition();
        }
        MovableObject& pulled = board.CrateFrom(4, 0);
        MovableObject& leaving = board.CrateFrom(1, 0);
        // Both crates are set off before a frame runs, so they move together. Each has one tile to
        // go, 1 to 2 and 4 to 3, which brings them side by side just as the teleporter at x = 2
        // either takes the pushed one or leaves it in the way.
        board.Push(leaving, Direction::Right);
        board.Pull(pulled, Direction::Left);
        ASSERT_GT(board.Settle(), 0);
        EXPECT_EQ(PositionOf(pulled), c.pulledEnd);
        if (!c.partnerTaken) {
            EXPECT_EQ(PositionOf(leaving), World(5, 1));
        }
    }
}

// The copy must exist on the frame of arrival and be gone 15 frames later, a quarter of a second
// at 60 frames per second.
TEST(Teleporter, LeavesAShrinkingCopyOfTheLookBehind) {
    LiveBoard board({"......", "P.c..."}, {"tp 3 0 1 1 type1"});
    MovableObject& crate = board.CrateFrom(2, 0);
    board.Push(crate, Direction::Right);
    board.RunFrames(20);
    engine::GameObject* copy = engine::Find("Visual (teleport copy)");
    ASSERT_NE(copy, nullptr);
    // Meshes, and no behaviour.
    std::size_t meshes = 0;
    std::vector<engine::Transform*> parts{&copy->GetTransform()};
    while (!parts.empty()) {
        engine::Transform* part = parts.back();
        parts.pop_back();
        engine::GameObject& object = part->GetGameObject();
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            EXPECT_NE(dynamic_cast<engine::MeshRenderer*>(object.GetComponentAt(i)), nullptr)
                << object.Name();
            ++meshes;
        }
        for (std::size_t i = 0; i < part->ChildCount(); ++i) parts.push_back(part->GetChild(i));
    }
    // Without this, a copy with no components would pass the walk above unchecked.
    EXPECT_GT(meshes, 0u);
    board.RunFrames(15);
    EXPECT_EQ(engine::Find("Visual (teleport copy)"), nullptr);
}

}  // namespace
}  // namespace sw::testing
