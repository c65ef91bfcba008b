// Snapshot records: every stateful board object captured and put back,
// without setting anything moving.
#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "board_fixture.h"
#include "gameplay/conveyor_belt.h"
#include "gameplay/crate.h"
#include "gameplay/movable_object.h"
#include "gameplay/obstacle.h"
#include "gameplay/physics_manager.h"
#include "gameplay/switch.h"
#include "gameplay/switched_blocker.h"
#include "gameplay/switches_manager.h"
#include "gameplay/tile.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "undo/undo_manager.h"

namespace sw::testing {
namespace {

engine::Vector3 PositionOf(const MovableObject& object) {
    return object.GetTransform().Position();
}

// The crate registers twice, once for its colours and once for its movement, which makes six
// records for five objects.
TEST(ObjectStates, EveryStatefulObjectRegistersAndIsCapturedInRegistrationOrder) {
    LiveBoard board({"P.1>sT"});
    const auto& registered = UndoManager::RegisteredObjects();
    // The player, the crate (its colours and its movement), belt, switch, blocker.
    EXPECT_EQ(registered.size(), 6u);
    UndoManager& undo = *UndoManager::Instance;
    undo.AddPlayerAction(PlayerAction::Push, Direction::Right);
    ASSERT_EQ(undo.CurrentSnapshotIndex(), 0);
    ASSERT_EQ(undo.Snapshots().size(), 1u);
    const auto& snapshot = undo.Snapshots()[0];
    ASSERT_EQ(snapshot.Count(), registered.size());
    for (size_t i = 0; i < snapshot.Count(); ++i) {
        EXPECT_EQ(snapshot.ObjectAt(i), registered[i]);
        EXPECT_NE(snapshot.StateOf(registered[i]), nullptr);
    }
    // The first action stores the state before the play as snapshot 0. The play itself joins the
    // list only when the snapshot after it is taken.
    EXPECT_TRUE(undo.Actions().empty());
}

// Snapshots lie between plays: with one play made there are two snapshots, and action 0 leads from
// snapshot 0 to snapshot 1.
TEST(ObjectStates, SnapshotsFollowThePlays) {
    LiveBoard board({"P.c..."});
    UndoManager& undo = *UndoManager::Instance;
    undo.AddPlayerAction(PlayerAction::Push, Direction::Right);
    board.Push(board.CrateFrom(2, 0), Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    undo.TakeSnapshot();
    EXPECT_EQ(undo.CurrentSnapshotIndex(), 1);
    ASSERT_EQ(undo.Actions().size(), 1u);
    EXPECT_EQ(undo.Actions()[0].m_play, (UndoManager::PlayerPlay{PlayerAction::Push, Direction::Right}));
    // A different play from an earlier snapshot cuts the future.
    undo.ForceSnapshot(0);
    ASSERT_EQ(undo.CurrentSnapshotIndex(), 0);
    undo.AddPlayerAction(PlayerAction::Pull, Direction::Right);
    undo.TakeSnapshot();
    ASSERT_EQ(undo.Actions().size(), 1u);
    EXPECT_EQ(undo.Actions()[0].m_play.m_playerAction, PlayerAction::Pull);
    // Still two, not three: the pull has replaced both the push and the snapshot that followed it.
    EXPECT_EQ(undo.Snapshots().size(), 2u);
    undo.ForceSnapshot(5);  // not stored: refused
    // A refused index leaves the current snapshot as it was and logs an error.
    EXPECT_EQ(undo.CurrentSnapshotIndex(), 1);
    EXPECT_TRUE(board.Log().Contains(engine::LogLevel::Error, "no snapshot 5"));
}

TEST(ObjectStates, RestoringPutsTheWholeBoardBackWithoutSettingAnythingMoving) {
    LiveBoard board({"....#", "P.2>#", "..sT.", "c..Bt"});
    UndoManager& undo = *UndoManager::Instance;
    undo.AddPlayerAction(PlayerAction::Move, Direction::Up);
    // Taken right after the action stored snapshot 0, so both describe the same board.
    const BoardState start = board.State();

    // Change everything: a crate to its objective, the switches fired, the
    // belt reversed, a crate sent into the distance.
    board.Push(board.CrateFrom(2, 2), Direction::Right);  // waits on the belt against the wall
    ASSERT_GT(board.Settle(), 0);
    SwitchesManager::Instance->ToggleSwitches();
    // PlayStarted runs the tile clock for what the switches have set off, without a push from the
    // player.
    board.Physics().PlayStarted();
    ASSERT_GT(board.Settle(), 0);
    board.Push(board.CrateFrom(0, 0), Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    // Without a real change, the comparison after the restore would hold even if nothing had been
    // put back.
    ASSERT_NE(board.State(), start);
    undo.TakeSnapshot();
    const BoardState changed = board.State();

    // The changes above made sounds of their own. They are dropped here so that the empty list
    // below is about the restore alone.
    SoundManager::ClearRequests();
    undo.ForceSnapshot(0);
    EXPECT_EQ(board.State(), start);
    EXPECT_FALSE(PhysicsManager::HasMovingElements());
    EXPECT_TRUE(SoundManager::PlayedNames().empty());  // restored silently
    // The raised blocker is solid again, the lowered one not.
    EXPECT_TRUE(PhysicsManager::IsColliding(&board.ObstacleAt(3, 1)->GetGameObject()));
    EXPECT_FALSE(PhysicsManager::IsColliding(&board.ObstacleAt(4, 0)->GetGameObject()));
    // Running the clock afterwards moves nothing.
    board.Physics().PlayStarted();
    // Sixty frames are three ticks, enough for any leftover movement or belt action to show.
    board.RunFrames(60);
    board.Physics().PlayFinished();
    EXPECT_EQ(board.State(), start);

    // Going back to snapshot 0 did not discard snapshot 1, so the changed board can be restored as
    // well.
    undo.ForceSnapshot(1);
    EXPECT_EQ(board.State(), changed);
}

// Twenty frames take the crate to the hole and five more into the fall. Snapshot 0 dates from
// before the push, so the restore has to undo the slide, the fall and the speed together.
TEST(ObjectStates, ObjectFallingIntoAHoleIsRestoredAtRest) {
    LiveBoard board({"P.cO."});
    MovableObject& crate = board.CrateFrom(2, 0);
    UndoManager& undo = *UndoManager::Instance;
    undo.AddPlayerAction(PlayerAction::Push, Direction::Right);
    board.Push(crate, Direction::Right);
    board.RunFrames(25);  // falling
    ASSERT_TRUE(crate.IsFalling());
    undo.ForceSnapshot(0);
    EXPECT_FALSE(crate.IsFalling());
    EXPECT_FALSE(crate.IsMoving(false));
    EXPECT_EQ(crate.Speed(), 0.0f);
    EXPECT_EQ(PositionOf(crate), World(2, 0));
    board.RunFrames(30);  // the fall does not carry on
    EXPECT_EQ(PositionOf(crate), World(2, 0));
    EXPECT_EQ(crate.Visual().LocalPosition(), crate.VisualDefaultLocalPosition());
}

TEST(ObjectStates, ShakingAndPulledObjectsComeBackToTheirRestingLook) {
    LiveBoard board({"P..c"});
    MovableObject& crate = board.CrateFrom(3, 0);
    // The record is taken straight from the crate, without the undo manager. The test keeps
    // ownership and hands RestoreState only a pointer, so one record can be used more than once.
    auto state = crate.GetCurrentState();
    board.Pull(crate, Direction::Left);
    board.RunFrames(3);
    // Pull and shake both displace the visual, so the restore must clear two effects at once to
    // bring it back to its default position.
    crate.Shake(0.2f);
    board.RunFrames(2);
    crate.RestoreState(state.get());
    EXPECT_FALSE(crate.IsBeingPulled());
    EXPECT_FALSE(crate.IsShaking());
    EXPECT_EQ(crate.Visual().LocalPosition(), crate.VisualDefaultLocalPosition());
    EXPECT_EQ(PositionOf(crate), World(3, 0));
}

// The teleport leads from x 3, z 0 to x 1, z 1. Another crate stands on the destination, so the
// pushed crate has to wait on the teleport with its jump pending.
TEST(ObjectStates, PendingTeleportIsPartOfTheRecord) {
    LiveBoard board({"c.....", "P.c.#."}, {"tp 3 0 1 1 type1"});
    MovableObject& occupant = board.CrateFrom(0, 1);
    occupant.GetTransform().SetPosition(World(1, 1));
    // SetPosition moves only the transform; this brings the crate's tile positions into line with
    // it.
    occupant.SnapTilesToPosition();
    MovableObject& crate = board.CrateFrom(2, 0);
    auto before = crate.GetCurrentState();
    board.Push(crate, Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    ASSERT_TRUE(crate.ShouldTeleport());
    auto waiting = crate.GetCurrentState();
    crate.RestoreState(before.get());
    EXPECT_FALSE(crate.ShouldTeleport());
    // The later record brings the wait back together with its destination, although the crate
    // itself was reset in between.
    crate.RestoreState(waiting.get());
    EXPECT_TRUE(crate.ShouldTeleport());
    EXPECT_EQ(crate.TeleportDestination(), engine::Vector3Int(1, 0, 1));
}

}  // namespace
}  // namespace sw::testing
