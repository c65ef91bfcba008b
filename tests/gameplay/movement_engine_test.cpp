// The tile clock, the order of movement, the overlap test and what holes and
// rough patches do to objects arriving on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/sound_manager.h"
#include "board_fixture.h"
#include "gameplay/movable_object.h"
#include "gameplay/obstacle.h"
#include "gameplay/physics_manager.h"
#include "gameplay/puzzle_manager.h"
#include "gameplay/tile.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace sw::testing {
namespace {

engine::Vector3 PositionOf(const MovableObject& object) {
    return object.GetTransform().Position();
}

// The crate's position moves on every frame, but its current tile changes only at a tick. After 19
// frames of the first tile it is still on tile 2 and short of x 3; frame 20 puts both on 3.
TEST(MovementEngine, PushedCrateCrossesOneTileEveryTwentyFramesAndArrivesOnlyAtTicks) {
    LiveBoard board({"P.c...."});
    MovableObject& crate = board.CrateFrom(2, 0);
    board.Push(crate, Direction::Right);
    // 3 tiles per second at 60 frames per second: a tile every 20 frames.
    for (int tile = 1; tile <= 3; ++tile) {
        board.RunFrames(19);
        EXPECT_EQ(crate.CurrentTilePosition().x, 2 + tile - 1) << "tile " << tile;
        EXPECT_LT(PositionOf(crate).x, static_cast<float>(2 + tile));
        board.RunFrames(1);
        EXPECT_EQ(crate.CurrentTilePosition().x, 2 + tile) << "tile " << tile;
        EXPECT_FLOAT_EQ(PositionOf(crate).x, static_cast<float>(2 + tile));
    }
}

// At speed 2 a tile takes 10 frames instead of 20, so ten frames carry the crate from x 2 to x 3.
TEST(MovementEngine, DoubleGameSpeedHalvesTheTimePerTile) {
    LiveBoard::Options fast;
    fast.gameSpeed = 2.0f;
    LiveBoard board({"P.c...."}, {}, fast);
    MovableObject& crate = board.CrateFrom(2, 0);
    board.Push(crate, Direction::Right);
    board.RunFrames(10);
    EXPECT_FLOAT_EQ(PositionOf(crate).x, 3.0f);
}

// At one frame per second a single frame would cover 3 tiles. With the limit of half a tile the
// crate goes from 2 to 2.5 and then to 3, so even a very slow frame cannot jump over a tick.
TEST(MovementEngine, ALongFrameAdvancesHalfATileAtMost) {
    LiveBoard::Options slow;
    slow.framesPerSecond = 1.0f;
    LiveBoard board({"P.c...."}, {}, slow);
    MovableObject& crate = board.CrateFrom(2, 0);
    board.Push(crate, Direction::Right);
    board.RunFrames(1);
    EXPECT_FLOAT_EQ(PositionOf(crate).x, 2.5f);
    board.RunFrames(1);
    EXPECT_FLOAT_EQ(PositionOf(crate).x, 3.0f);
    EXPECT_EQ(crate.CurrentTilePosition().x, 3);
}

// Moving the back object first would stop it against the front one: objects
// in line only keep their spacing when the front one moves first.
TEST(MovementEngine, CratesInLineMoveFrontFirstAndKeepTheirSpacing) {
    struct Case {
        const char* row;
        Direction direction;
        // Start and end columns. In the first row the wall at x 6 stops the front crate at 5 and
        // the back one at 4; the second row is its mirror image.
        int backStart, frontStart, backEnd, frontEnd;
    } cases[] = {
        {"P.cc..#", Direction::Right, 2, 3, 4, 5},
        {"#..ccP", Direction::Left, 4, 3, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        LiveBoard board({c.row});
        MovableObject& back = board.CrateFrom(c.backStart, 0);
        MovableObject& front = board.CrateFrom(c.frontStart, 0);
        // The back crate is pushed first, yet the front one must come out ahead of it in the list
        // of movable objects.
        board.Push(back, c.direction);
        board.Push(front, c.direction);
        const auto& order = PhysicsManager::_movableObjects;
        EXPECT_LT(std::find(order.begin(), order.end(), &front),
                  std::find(order.begin(), order.end(), &back));
        // Fifteen frames are less than one tile, so the spacing is checked between ticks, where an
        // update in the wrong order would show up as a gap other than 1.
        for (int frame = 0; frame < 15; ++frame) {
            board.RunFrames(1);
            EXPECT_FLOAT_EQ(std::abs(PositionOf(front).x - PositionOf(back).x), 1.0f) << "frame " << frame;
        }
        ASSERT_GT(board.Settle(), 0);
        EXPECT_FLOAT_EQ(PositionOf(back).x, static_cast<float>(c.backEnd));
        EXPECT_FLOAT_EQ(PositionOf(front).x, static_cast<float>(c.frontEnd));
    }
}

// The last row string is z 0, so both crates stand in the middle row, z 1. Moving right, the
// larger x is further ahead and comes first.
TEST(MovementEngine, SortPutsObjectsFurthestAheadFirstOnBothAxes) {
    LiveBoard board({"....", "c.c.", "P..."});
    MovableObject& left = board.CrateFrom(0, 1);
    MovableObject& right = board.CrateFrom(2, 1);
    left.SetMovement(Direction::Right, false, true);
    right.SetMovement(Direction::Right, false, true);
    PhysicsManager::SortMovableObjects();
    const auto& order = PhysicsManager::_movableObjects;
    EXPECT_LT(std::find(order.begin(), order.end(), &right), std::find(order.begin(), order.end(), &left));
    // The same two crates with only the direction reversed: the smaller x is now ahead, so the
    // order has to flip.
    left.SetMovement(Direction::Left, false, true);
    right.SetMovement(Direction::Left, false, true);
    PhysicsManager::SortMovableObjects();
    EXPECT_LT(std::find(order.begin(), order.end(), &left), std::find(order.begin(), order.end(), &right));
}

// The standing crate at x 5 acts like a wall: the sliding one stops at x 4 and passes no movement
// on.
TEST(MovementEngine, SlidingCrateStopsShortOfAStandingOneWithoutPushingIt) {
    LiveBoard board({"P.c..c."});
    MovableObject& moving = board.CrateFrom(2, 0);
    MovableObject& standing = board.CrateFrom(5, 0);
    board.Push(moving, Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_FLOAT_EQ(PositionOf(moving).x, 4.0f);
    EXPECT_FLOAT_EQ(PositionOf(standing).x, 5.0f);
    EXPECT_FALSE(standing.IsMoving(false));
}

// The blank in the row ends the run at x 4, although nothing stands there and the row goes on at x
// 6.
TEST(MovementEngine, CrateStopsAtTheBoardEdge) {
    LiveBoard board({"P.c.. ."});
    MovableObject& crate = board.CrateFrom(2, 0);
    board.Push(crate, Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_FLOAT_EQ(PositionOf(crate).x, 4.0f);
    // A crate at rest has no tile left to reach, so its target and its current tile are the same.
    EXPECT_EQ(crate.TargetTilePosition(), crate.CurrentTilePosition());
}

// The hole is at x 3. The first crate reaches it after one tile and fills it, which lets the
// second slide from x 1 across it to the last tile, x 5, at normal height.
TEST(MovementEngine, FirstCrateFallsIntoAHoleAndTheNextOneCrossesIt) {
    LiveBoard board({"PccO.."});
    MovableObject& first = board.CrateFrom(2, 0);
    MovableObject& second = board.CrateFrom(1, 0);
    board.Push(first, Direction::Right);
    board.RunFrames(20);  // on the hole
    EXPECT_TRUE(first.IsFalling());
    // A falling crate still counts as moving, although it no longer travels along the row.
    EXPECT_TRUE(first.IsMoving(false));
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(first), engine::Vector3(3.0f, Tile::HOLE_DEPTH, 0.0f));
    EXPECT_FALSE(first.IsFalling());
    EXPECT_EQ(SoundManager::PlayCount(sounds::IN_HOLE), 1u);
    EXPECT_TRUE(PhysicsManager::HasCrateInHoleAt({3, 0, 0}));
    // In the hole it is in nobody's way.
    EXPECT_TRUE(PhysicsManager::CanMoveTo(nullptr, World(3, 0)));

    board.Push(second, Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(second), engine::Vector3(5.0f, 0.0f, 0.0f));
    // The count is still 1 because the second crate did not fall.
    EXPECT_EQ(SoundManager::PlayCount(sounds::IN_HOLE), 1u);
}

// Twenty frames bring the crate over the hole and twenty more take it down, so a fall lasts as
// long as a move of one tile.
TEST(MovementEngine, FallTakesOneTickAndEndsAtHoleDepth) {
    LiveBoard board({"P.cO.."});
    MovableObject& crate = board.CrateFrom(2, 0);
    board.Push(crate, Direction::Right);
    board.RunFrames(20);
    ASSERT_TRUE(crate.IsFalling());
    board.RunFrames(20);  // (1/3) s at game speed 1
    EXPECT_FALSE(crate.IsFalling());
    EXPECT_FLOAT_EQ(PositionOf(crate).y, Tile::HOLE_DEPTH);
}

// Unlike a pushed crate, a pulled one passes over an open hole on its way. It goes from x 4 over
// the hole at x 2 and stops at x 1, beside the player at x 0.
TEST(MovementEngine, PulledCrateCrossesAHoleAndStopsNextToThePuller) {
    LiveBoard board({"P.O.c"});
    MovableObject& crate = board.CrateFrom(4, 0);
    board.Pull(crate, Direction::Left);
    // The visual is raised by 0.1 as soon as the pull starts, before any frame runs. Only the
    // visual is lifted, and it has to be back at its default position once the crate rests.
    EXPECT_FLOAT_EQ(crate.Visual().LocalPosition().y, crate.VisualDefaultLocalPosition().y + 0.1f);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(crate), engine::Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(crate.IsBeingPulled());
    EXPECT_EQ(crate.Visual().LocalPosition(), crate.VisualDefaultLocalPosition());
}

// Here the tile next to the player is the hole itself. The pull ends there, and a crate that comes
// to rest over an open hole falls in.
TEST(MovementEngine, PullEndingOnAHoleDropsTheCrateIntoIt) {
    LiveBoard board({"POc"});
    MovableObject& crate = board.CrateFrom(2, 0);
    board.Pull(crate, Direction::Left);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_EQ(PositionOf(crate), engine::Vector3(1.0f, Tile::HOLE_DEPTH, 0.0f));
}

// The patch is at x 4, two tiles or 40 frames away. On arrival the crate loses its speed, shakes
// and plays the cannot-move sound.
TEST(MovementEngine, RoughPatchStopsAnArrivingCrateButNotOneLeavingIt) {
    LiveBoard board({"P.c.:.."});
    MovableObject& crate = board.CrateFrom(2, 0);
    board.Push(crate, Direction::Right);
    board.RunFrames(40);  // arrives on the patch
    EXPECT_FLOAT_EQ(PositionOf(crate).x, 4.0f);
    EXPECT_TRUE(crate.IsShaking());
    EXPECT_EQ(crate.Speed(), 0.0f);
    EXPECT_EQ(SoundManager::PlayCount(sounds::CANNOT_MOVE), 1u);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_FLOAT_EQ(PositionOf(crate).x, 4.0f);

    // The second push starts from the patch itself. Only arriving on it stops a crate, so this
    // time it slides on to the last tile, x 6.
    board.Push(crate, Direction::Right);
    ASSERT_GT(board.Settle(), 0);
    EXPECT_FLOAT_EQ(PositionOf(crate).x, 6.0f);
}

TEST(MovementEngine, StartAndStopEventsFramePlainMovement) {
    LiveBoard board({"P.c..#"});
    MovableObject& crate = board.CrateFrom(2, 0);
    int started = 0, stopped = 0;
    crate.OnObjectStartedMoving.Subscribe([&] { ++started; });
    crate.OnObjectStoppedMoving.Subscribe([&] { ++stopped; });
    board.Push(crate, Direction::Right);
    // The start event comes from within the push, before the first frame.
    EXPECT_EQ(started, 1);
    ASSERT_GT(board.Settle(), 0);
    // The crate crosses two tiles but stops once: passing a tick on the way is not a stop.
    EXPECT_EQ(stopped, 1);
    EXPECT_FLOAT_EQ(PositionOf(crate).x, 4.0f);
}

// Sliding and pulling have separate loops. A pushed crate runs only the moving one, and it has to
// end when the crate comes to rest.
TEST(MovementEngine, MovingSoundLoopsOnlyWhileSomethingSlides) {
    LiveBoard board({"P.c..#"});
    board.Push(board.CrateFrom(2, 0), Direction::Right);
    board.RunFrames(1);
    EXPECT_TRUE(SoundManager::IsLooping(sounds::OBJECT_MOVING));
    EXPECT_FALSE(SoundManager::IsLooping(sounds::OBJECT_PULLED));
    ASSERT_GT(board.Settle(), 0);
    EXPECT_FALSE(SoundManager::IsLooping(sounds::OBJECT_MOVING));
}

// The counterpart for pulling: only the pulled loop runs, and it ends with the pull.
TEST(MovementEngine, PulledSoundLoopsWhilePulling) {
    LiveBoard board({"P...c"});
    board.Pull(board.CrateFrom(4, 0), Direction::Left);
    board.RunFrames(1);
    EXPECT_TRUE(SoundManager::IsLooping(sounds::OBJECT_PULLED));
    EXPECT_FALSE(SoundManager::IsLooping(sounds::OBJECT_MOVING));
    ASSERT_GT(board.Settle(), 0);
    EXPECT_FALSE(SoundManager::IsLooping(sounds::OBJECT_PULLED));
}

TEST(MovementEngine, OverlapTestSkipsTheMovingAndIgnoredObjectsAndReportsTheHit) {
    LiveBoard board({"P.c#"});
    engine::GameObject* crate = &board.CrateFrom(2, 0).GetGameObject();
    engine::GameObject* hit = nullptr;
    // At x 2.5 the tested spot overlaps both the crate at x 2 and the wall at x 3; the crate is
    // the one reported.
    EXPECT_FALSE(PhysicsManager::CanMoveTo(nullptr, {2.5f, 0.0f, 0.0f}, nullptr, false, &hit));
    EXPECT_EQ(hit, crate);
    // Passed as the moving object, the crate no longer blocks itself, and the wall becomes the
    // hit.
    EXPECT_FALSE(PhysicsManager::CanMoveTo(crate, {2.5f, 0.0f, 0.0f}, nullptr, false, &hit));
    EXPECT_EQ(hit, board.ObstacleAt(3, 0) != nullptr ? &board.ObstacleAt(3, 0)->GetGameObject() : nullptr);
    EXPECT_TRUE(PhysicsManager::CanMoveTo(crate, {1.0f, 0.0f, 0.0f}, &board.PlayerObject(), false, &hit));
    // The pointer still held the wall from the call before, so a free spot must reset it to null.
    EXPECT_EQ(hit, nullptr);
    // 0.999 apart is already free.
    EXPECT_TRUE(PhysicsManager::CanMoveTo(nullptr, {2.0f, 0.0f, 0.999f}));
    // At 0.998 the two still overlap, so the limit lies just under a whole tile. Neighbours one
    // tile apart stay free of each other even with a small rounding error in their positions.
    EXPECT_FALSE(PhysicsManager::CanMoveTo(nullptr, {2.0f, 0.0f, 0.998f}));
}

// Five of twenty frames leave the crate about a quarter of the way to x 3. With the clock stopped
// it stays there between tiles, neither finishing the step nor snapping to a tile.
TEST(MovementEngine, PlayFinishedStopsTheClock) {
    LiveBoard board({"P.c...."});
    MovableObject& crate = board.CrateFrom(2, 0);
    board.Push(crate, Direction::Right);
    board.RunFrames(5);
    board.Physics().PlayFinished();
    const float x = PositionOf(crate).x;
    board.RunFrames(10);
    EXPECT_FLOAT_EQ(PositionOf(crate).x, x);
}

}  // namespace
}  // namespace sw::testing
