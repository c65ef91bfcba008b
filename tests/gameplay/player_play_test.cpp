// Whole plays: Move, Push and Pull on small drawn boards, run through
// Player::OnPlay to the end of the play.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "gameplay/movable_object.h"
#include "gameplay/physics_manager.h"
#include "gameplay/play_runner.h"
#include "gameplay/player.h"
#include "gameplay/pull_tool_claw.h"
#include "gameplay/switches_manager.h"
#include "gameplay/tool_exit.h"
#include "input/camera_controller.h"
#include "input/player_tools_manager.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "tutorial/tutorial_manager.h"
#include "undo/undo_manager.h"

namespace sw::testing {
namespace {

using Status = Player::ToolStatus;
using engine::Vector3;

// Tests here draw a board, start a play and compare the outcome in thousandths of a tile, so
// (2000, -500, 0) is column 2, half a tile down. Those that need just the outcome call RunPlay,
// which steps until the play finishes or its time runs out. Those that look inside a play use
// WatchedPlay and step to a given tool status before checking positions, speeds and sounds.
// Managers are reached through static Instance pointers, and the handlers subscribed to static
// tutorial events capture locals, so they are removed again before the test returns.
constexpr float EPS = 1e-4f;

Vector3 PositionOf(const engine::GameObject& object) {
    return object.GetTransform().Position();
}

// A play started by hand and watched frame by frame.
class WatchedPlay {
public:
    // The action has to be selected first, because OnPlay is given nothing but the direction and
    // takes the action from the current selection.
    WatchedPlay(LiveBoard& board, PlayerAction action, Direction direction) : _board(board) {
        PlayerToolsManager::Instance->SelectAction(action);
        PlayerOf(board).OnPlay(static_cast<int>(direction));
    }

    // Runs frames until `until` holds after a frame (true) or the play ended
    // or maxFrames passed (false).
    bool RunUntil(const std::function<bool()>& until, int maxFrames = 1200) {
        // The condition is tested before the end of the play, so one that comes true on the very
        // frame that ends the play still returns true. The default of 1200 frames is 20 s at 60
        // frames per second.
        for (int i = 0; i < maxFrames; ++i) {
            _board.RunFrames(1);
            if (until())
                return true;
            if (!PlayerOf(_board).IsPlayInProgress())
                return false;
        }
        return false;
    }
    // Returns true at once if the play is already over, and false if it is still open after
    // maxFrames, as with a player stuck in a hole.
    bool RunToEnd(int maxFrames = 1200) {
        for (int i = 0; i < maxFrames && PlayerOf(_board).IsPlayInProgress(); ++i) _board.RunFrames(1);
        return !PlayerOf(_board).IsPlayInProgress();
    }

private:
    LiveBoard& _board;
};

TEST(PlayerMoveTest, MovingOffTheBoardShakesAndFinishesThePlay) {
    LiveBoard board({"P.."});
    std::vector<std::pair<int, int>> atPosition;
    TutorialManager::OnPlayerAtPosition.Subscribe([&](int x, int z) { atPosition.emplace_back(x, z); },
                                                  &board);

    WatchedPlay play(board, PlayerAction::Move, Direction::Left);
    // No frame has run yet: OnPlay itself switches the UI, makes the camera keep the player in
    // sight and starts the shake.
    EXPECT_TRUE(PuzzleUIManager::Instance->IsDuringPlay());
    EXPECT_TRUE(CameraController::Instance->IsKeepingPlayerInSight());
    EXPECT_TRUE(board.Player().IsShaking());
    ASSERT_TRUE(play.RunToEnd());

    EXPECT_EQ(board.State().movables[0].milli, engine::Vector3Int(0, 0, 0));
    EXPECT_TRUE(PuzzleUIManager::Instance->IsBeforePlay());
    EXPECT_FALSE(CameraController::Instance->IsKeepingPlayerInSight());
    // Snapshot 0 at the start, one more at the end.
    EXPECT_EQ(UndoManager::Instance->Snapshots().size(), 2u);
    ASSERT_EQ(UndoManager::Instance->Actions().size(), 1u);
    EXPECT_EQ(UndoManager::Instance->Actions()[0].m_play.m_playDirection, Direction::Left);
    // The tutorial is told the position once for the play, even though the player never left (0,
    // 0).
    ASSERT_EQ(atPosition.size(), 1u);
    EXPECT_EQ(atPosition[0], std::make_pair(0, 0));
    // The handler writes to a local vector, so it is removed while that still exists, under the
    // same owner it was subscribed with.
    TutorialManager::OnPlayerAtPosition.UnsubscribeOwner(&board);
}

TEST(PlayerMoveTest, TheBoardMustBeAtRestForTwoFramesBeforeThePlayEnds) {
    LiveBoard board({"P.."});
    WatchedPlay play(board, PlayerAction::Move, Direction::Left);
    Player& player = PlayerOf(board);
    // Frame 1: the player acted; frame 2: the board looked at rest; frame 3: confirmed.
    board.RunFrames(1);
    EXPECT_EQ(player.GetActionStatus(), Player::ActionStatus::ActionOngoing);
    board.RunFrames(1);
    EXPECT_EQ(player.GetActionStatus(), Player::ActionStatus::AllObjectsAreSill);
    // The resting status is only a step on the way: the play still counts as in progress, and it
    // takes one more frame at rest to close it.
    EXPECT_TRUE(player.IsPlayInProgress());
    board.RunFrames(1);
    EXPECT_EQ(player.GetActionStatus(), Player::ActionStatus::NoAction);
    EXPECT_FALSE(player.IsPlayInProgress());
}

TEST(PlayerMoveTest, WalkingIntoABumpSwitchFiresTheSwitchesOnce) {
    LiveBoard board({"Pb.t"});
    PlayResult result = RunPlay(board, PlayerAction::Move, Direction::Right);
    ASSERT_TRUE(result.finished) << result.message;
    EXPECT_EQ(SwitchesManager::Instance->ToggleCount(), 1);
    EXPECT_EQ(result.state.movables[0].milli, engine::Vector3Int(0, 0, 0));
    // The list holds the bump switch from column 1 first and the toggle blocker from column 3
    // second.
    ASSERT_EQ(result.state.fixed.size(), 2u);
    EXPECT_EQ(result.state.fixed[0].value, 1);  // the switch flipped once
    EXPECT_EQ(result.state.fixed[1].kind, "toggle");
    EXPECT_EQ(result.state.fixed[1].value, 1);  // and the blocker rose
}

TEST(PlayerMoveTest, ASlideIntoAHoleLeavesThePlayOpenUntilItIsCancelled) {
    LiveBoard board({"P.O."});
    PlayResult result = RunPlay(board, PlayerAction::Move, Direction::Right, {.maxSeconds = 5.0f});
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(result.message, "did not finish after 300 frames");
    EXPECT_EQ(result.state.movables[0].milli, engine::Vector3Int(2000, -500, 0));
    Player& player = PlayerOf(board);
    EXPECT_TRUE(player.IsPlayInProgress());
    EXPECT_TRUE(PuzzleUIManager::Instance->IsDuringPlay());
    // Only the snapshot from the start is there. The second one belongs to the end of a play,
    // which this play has not reached.
    EXPECT_EQ(UndoManager::Instance->Snapshots().size(), 1u);

    // Cancelling works within the call. The checks below run without another frame and cover the
    // player, the UI and the physics, all of which had the play open.
    player.OnPlayCanceled();
    EXPECT_FALSE(player.IsPlayInProgress());
    EXPECT_EQ(player.GetActionStatus(), Player::ActionStatus::NoAction);
    EXPECT_TRUE(PuzzleUIManager::Instance->IsBeforePlay());
    EXPECT_FALSE(board.Physics().IsPlayOngoing());
}

TEST(PlayerMoveTest, AnotherPlayWhileOneRunsIsIgnored) {
    LiveBoard board({"P..."});
    WatchedPlay play(board, PlayerAction::Move, Direction::Right);
    board.RunFrames(2);
    // The selection changes to Push in the middle of the Move. The running play keeps the action
    // it started with, so a changed selection must not leak into it.
    PlayerToolsManager::Instance->SelectPushAction();
    PlayerOf(board).OnPlay(static_cast<int>(Direction::Left));
    EXPECT_EQ(PlayerOf(board).CurrentPlayAction(), PlayerAction::Move);
    ASSERT_TRUE(play.RunToEnd());
    // The slide runs on to the last column, 3, so the refused call did not disturb it, and the
    // single recorded action below shows that it left no trace in the undo record either.
    EXPECT_EQ(board.State().movables[0].milli, engine::Vector3Int(3000, 0, 0));
    EXPECT_EQ(UndoManager::Instance->Actions().size(), 1u);
}

TEST(PlayerMoveTest, AnUnknownDirectionPlaysUpAndIsRecordedAsUp) {
    // Rows are drawn from the top down and the last one is z 0, so the player starts at z 0 and
    // going up leads to z 1.
    LiveBoard board({".", "P"});
    std::vector<float> raised;
    TutorialManager::OnGameEventRaised.Subscribe(
        [&](TutorialManager::GameEvent event, const std::vector<float>& parameters) {
            if (event == TutorialManager::GameEvent::PlayerAction)
                raised = parameters;
        },
        &board);
    PlayerToolsManager::Instance->SelectMoveAction();
    PlayerOf(board).OnPlay(7);
    EXPECT_EQ(UndoManager::Instance->LastPlayerPlay().m_playDirection, Direction::Up);
    // The 7 does not reach the tutorial event either: both parameters come out as 0.
    EXPECT_EQ(raised, (std::vector<float>{0.0f, 0.0f}));
    TutorialManager::OnGameEventRaised.UnsubscribeOwner(&board);
    board.RunFrames(60);
    EXPECT_EQ(board.State().movables[0].milli, engine::Vector3Int(0, 0, 1000));
}

// --- Push -------------------------------------------------------------------

TEST(PlayerPushTest, TheToolStopsShortOfTheCrateWhichSlidesAwayWhileTheToolReturns) {
    LiveBoard board({"P..c..."});
    Player& player = PlayerOf(board);
    engine::Transform* tool = player.PushTool();
    WatchedPlay play(board, PlayerAction::Push, Direction::Right);
    // The doors start moving inside OnPlay; the tool leaves later, once the exit is open.
    EXPECT_TRUE(player.CurrentToolExit()->IsAnimating());
    EXPECT_EQ(player.CurrentToolExit(), player.GetToolExit(Direction::Right));

    ASSERT_TRUE(play.RunUntil([&] { return player.GetToolStatus() == Status::ComingBackEmpty; }));
    // The tool halts 0.435 before the centre of what it meets, here at x 3 - 0.435 = 2.565. The
    // same distance returns in the pull tests and the sinking crate test.
    EXPECT_NEAR(tool->Position().x, 3.0f - 0.435f, EPS);
    EXPECT_EQ(SoundManager::PlayCount(sounds::PUSH_TOOL_IMPACT), 1u);
    MovableObject& crate = board.CrateFrom(3, 0);
    EXPECT_GT(crate.Speed(), 0.0f);

    // Coming back empty: 5 tiles per second, 1/12 of a tile per frame.
    const Vector3 before = tool->Position();
    board.RunFrames(1);
    EXPECT_NEAR(glm::distance(before, tool->Position()), 5.0f / 60.0f, EPS);

    ASSERT_TRUE(play.RunToEnd());
    EXPECT_EQ(board.State().movables[1].milli, engine::Vector3Int(6000, 0, 0));
    // At the end of the play the tool is hidden again and back at the player, and its movement
    // sound no longer loops.
    EXPECT_FALSE(tool->GetGameObject().ActiveSelf());
    EXPECT_EQ(player.GetToolStatus(), Status::AtPlayer);
    EXPECT_FALSE(SoundManager::IsLooping(sounds::TOOLS_MOVING));
}

TEST(PlayerPushTest, AToolThatFindsNothingComesBackAndNothingMoves) {
    LiveBoard board({"P........"});
    Player& player = PlayerOf(board);
    WatchedPlay play(board, PlayerAction::Push, Direction::Right);
    ASSERT_TRUE(play.RunUntil([&] { return player.GetToolStatus() == Status::ComingBackEmpty; }));
    // The board goes on to column 8, so it is the tool's reach of 5 tiles that turns it back and
    // not the edge.
    EXPECT_NEAR(player.PushTool()->Position().x, 5.0f, EPS);
    EXPECT_NEAR(player.PushTool()->Position().y, 0.0f, EPS);
    ASSERT_TRUE(play.RunToEnd());
    EXPECT_EQ(board.State().movables[0].milli, engine::Vector3Int(0, 0, 0));
}

TEST(PlayerPushTest, AtHighFrameRatesTheToolNeverReachesBehindThePlayer) {
    // Small steps make the first hit test while the probe point, which trails
    // the tool by more than half a tile, still lies behind the player.
    for (float fps : {144.0f, 240.0f}) {
        SCOPED_TRACE(fps);
        LiveBoard board({"cP..c.."}, {}, {.framesPerSecond = fps});
        PlayResult result = RunPlay(board, PlayerAction::Push, Direction::Right, {.framesPerSecond = fps});
        ASSERT_TRUE(result.finished) << result.message;
        // The player comes first in the list although a crate is drawn to its left. Index 1 is
        // therefore the crate behind it, and index 2 the one pushed from column 4 to column 6.
        EXPECT_EQ(result.state.movables[1].milli, engine::Vector3Int(0, 0, 0));
        EXPECT_EQ(result.state.movables[2].milli, engine::Vector3Int(6000, 0, 0));
    }
}

TEST(PlayerPushTest, ACrateInFrontOfABumpSwitchShakesAndTheSwitchesFire) {
    LiveBoard board({"P.cb.t"});
    PlayResult result = RunPlay(board, PlayerAction::Push, Direction::Right);
    ASSERT_TRUE(result.finished) << result.message;
    // The switch fills the tile the crate would move to, so the crate stays at column 2, yet the
    // refused push still counts as a bump and raises the blocker.
    EXPECT_EQ(result.state.movables[1].milli, engine::Vector3Int(2000, 0, 0));
    EXPECT_EQ(SwitchesManager::Instance->ToggleCount(), 1);
    EXPECT_EQ(result.state.fixed.back().value, 1);
}

TEST(PlayerPushTest, PushesDoNotChain) {
    LiveBoard board({"P.cc.."});
    WatchedPlay play(board, PlayerAction::Push, Direction::Right);
    Player& player = PlayerOf(board);
    ASSERT_TRUE(play.RunUntil([&] { return player.GetToolStatus() == Status::ComingBackEmpty; }));
    // Columns 4 and 5 are free, so the second crate could have moved. The push ends at the crate
    // the tool touched, and that one shakes because its neighbour is in the way.
    EXPECT_TRUE(board.CrateFrom(2, 0).IsShaking());
    EXPECT_FALSE(board.CrateFrom(3, 0).IsShaking());
    ASSERT_TRUE(play.RunToEnd());
    const BoardState state = board.State();
    EXPECT_EQ(state.movables[1].milli, engine::Vector3Int(2000, 0, 0));
    EXPECT_EQ(state.movables[2].milli, engine::Vector3Int(3000, 0, 0));
    EXPECT_EQ(SwitchesManager::Instance->ToggleCount(), 0);
}

TEST(PlayerPushTest, HittingABumpSwitchFiresTheSwitches) {
    LiveBoard board({"P..b", "t..."});
    PlayResult result = RunPlay(board, PlayerAction::Push, Direction::Right);
    ASSERT_TRUE(result.finished) << result.message;
    EXPECT_EQ(SwitchesManager::Instance->ToggleCount(), 1);
}

TEST(PlayerPushTest, TheToolPassesThroughAPassThroughBlockerAndTheCrateSlidesAway) {
    LiveBoard board({"P.U.c.."});
    PlayResult result = RunPlay(board, PlayerAction::Push, Direction::Right);
    ASSERT_TRUE(result.finished) << result.message;
    // The blocker at column 2 lets the tool by, and the crate slides from 4 to the last column. In
    // the next test a toggle blocker on the same tile keeps the crate at 4.
    EXPECT_EQ(result.state.movables[1].milli, engine::Vector3Int(6000, 0, 0));
}

TEST(PlayerPushTest, ARaisedToggleBlockerStopsTheTool) {
    LiveBoard board({"P.T.c.."});
    PlayResult result = RunPlay(board, PlayerAction::Push, Direction::Right);
    ASSERT_TRUE(result.finished) << result.message;
    EXPECT_EQ(result.state.movables[1].milli, engine::Vector3Int(4000, 0, 0));
}

// --- Pull -------------------------------------------------------------------

TEST(PlayerPullTest, ACrateFourTilesAwayComesToTheTileNextToThePlayer) {
    LiveBoard board({"P...c.."});
    Player& player = PlayerOf(board);
    engine::Transform* claw = player.PullTool();
    WatchedPlay play(board, PlayerAction::Pull, Direction::Right);

    // This status begins when the claw has taken hold, so the position, the grab and the pulled
    // object can be checked together before the way back starts.
    ASSERT_TRUE(play.RunUntil([&] { return player.GetToolStatus() == Status::ComingBackWithSomething; }));
    EXPECT_NEAR(claw->Position().x, 4.0f - 0.435f, EPS);
    EXPECT_TRUE(player.Claw()->IsGrabbing());
    EXPECT_EQ(player.PulledObject(), &board.CrateFrom(4, 0));
    EXPECT_TRUE(board.CrateFrom(4, 0).IsBeingPulled());
    EXPECT_EQ(SoundManager::PlayCount(sounds::PULL_TOOL_GRAB), 1u);

    // Bringing something back: at the pace of the dragged crate.
    Vector3 before = claw->Position();
    board.RunFrames(1);
    EXPECT_NEAR(glm::distance(before, claw->Position()), 3.0f / 60.0f, EPS);

    // The claw lets go once the crate is on the tile next to the player. It still has a short way
    // to go itself, and covers it at the faster empty pace.
    ASSERT_TRUE(play.RunUntil([&] { return player.GetToolStatus() == Status::ComingBackEmpty; }));
    EXPECT_FALSE(player.Claw()->IsGrabbing());
    EXPECT_FALSE(board.CrateFrom(4, 0).IsMoving(true));
    before = claw->Position();
    board.RunFrames(1);
    EXPECT_NEAR(glm::distance(before, claw->Position()), 5.0f / 60.0f, EPS);

    ASSERT_TRUE(play.RunToEnd());
    EXPECT_EQ(board.State().movables[1].milli, engine::Vector3Int(1000, 0, 0));
}

TEST(PlayerPullTest, AWallDragsThePlayerToTheTileInFrontOfIt) {
    LiveBoard board({"P..#"});
    Player& player = PlayerOf(board);
    WatchedPlay play(board, PlayerAction::Pull, Direction::Right);
    // Still means that the claw is anchored to something fixed and the player is the one who
    // moves. Its movement sound stops for that time although the play goes on.
    ASSERT_TRUE(play.RunUntil([&] { return player.GetToolStatus() == Status::Still; }));
    const Vector3 still = player.PullTool()->Position();
    EXPECT_NEAR(still.x, 3.0f - 0.435f, EPS);
    EXPECT_TRUE(board.Player().IsBeingPulled());
    EXPECT_FALSE(SoundManager::IsLooping(sounds::TOOLS_MOVING));
    // The claw holds on while the player comes.
    board.RunFrames(10);
    // World positions are compared on purpose: the claw has to stay where it gripped while the
    // player moves towards it.
    EXPECT_NEAR(player.PullTool()->Position().x, still.x, EPS);
    EXPECT_GT(PositionOf(board.PlayerObject()).x, 0.2f);

    ASSERT_TRUE(play.RunToEnd());
    EXPECT_EQ(board.State().movables[0].milli, engine::Vector3Int(2000, 0, 0));
}

TEST(PlayerPullTest, ADraggedPlayerCrossesAHoleButFallsIntoOneItStopsOn) {
    {
        // The wall at column 3 ends the drag at column 2, so the hole at column 1 is merely
        // crossed; the second board puts the hole under the stop. The braces end the first board
        // before the next one is built, since both would be reached through the same static
        // managers.
        LiveBoard board({"PO.#"});
        PlayResult result = RunPlay(board, PlayerAction::Pull, Direction::Right);
        ASSERT_TRUE(result.finished) << result.message;
        EXPECT_EQ(result.state.movables[0].milli, engine::Vector3Int(2000, 0, 0));
    }
    {
        LiveBoard board({"P.O#"});
        PlayResult result = RunPlay(board, PlayerAction::Pull, Direction::Right, {.maxSeconds = 5.0f});
        EXPECT_FALSE(result.finished);
        EXPECT_EQ(result.state.movables[0].milli, engine::Vector3Int(2000, -500, 0));
        // The claw came back to the player in the hole; the play waits for undo.
        EXPECT_EQ(PlayerOf(board).GetActionStatus(), Player::ActionStatus::AllObjectsAreSill);
    }
}

TEST(PlayerPullTest, ACrateThatCannotComeDragsThePlayerInstead) {
    // The claw passes the raised pass-through blocker, which then keeps the
    // crate from coming; and a crate with no tile in front of it cannot come.
    for (const char* row : {"P.Uc.", "P. c."}) {
        SCOPED_TRACE(row);
        LiveBoard board({row});
        PlayResult result = RunPlay(board, PlayerAction::Pull, Direction::Right);
        ASSERT_TRUE(result.finished) << result.message;
        // Column 2 is closed to the player as well, by the raised blocker or by the missing tile,
        // so the drag ends at column 1 while the crate stays at 3.
        EXPECT_EQ(result.state.movables[0].milli, engine::Vector3Int(1000, 0, 0));
        EXPECT_EQ(result.state.movables[1].milli, engine::Vector3Int(3000, 0, 0));
    }
}

TEST(PlayerPullTest, TheNearestOfTwoCratesComes) {
    LiveBoard board({"P..cc"});
    PlayResult result = RunPlay(board, PlayerAction::Pull, Direction::Right);
    ASSERT_TRUE(result.finished) << result.message;
    EXPECT_EQ(result.state.movables[1].milli, engine::Vector3Int(1000, 0, 0));
    EXPECT_EQ(result.state.movables[2].milli, engine::Vector3Int(4000, 0, 0));
}

TEST(PlayerPullTest, ACrateNextToThePlayerShakesAndNothingMoves) {
    LiveBoard board({"Pc.."});
    Player& player = PlayerOf(board);
    WatchedPlay play(board, PlayerAction::Pull, Direction::Right);
    ASSERT_TRUE(play.RunUntil([&] { return player.GetToolStatus() == Status::ComingBackEmpty; }));
    // A pull brings a crate to the tile next to the player, where this one already stands. There
    // is nothing to drag, so the claw turns back empty.
    EXPECT_TRUE(board.CrateFrom(1, 0).IsShaking());
    ASSERT_TRUE(play.RunToEnd());
    const BoardState state = board.State();
    EXPECT_EQ(state.movables[0].milli, engine::Vector3Int(0, 0, 0));
    EXPECT_EQ(state.movables[1].milli, engine::Vector3Int(1000, 0, 0));
}

TEST(PlayerPullTest, AWallNextToThePlayerIsARefusalShownOnThePlayer) {
    LiveBoard board({"P#.."});
    Player& player = PlayerOf(board);
    WatchedPlay play(board, PlayerAction::Pull, Direction::Right);
    ASSERT_TRUE(play.RunUntil([&] { return player.GetToolStatus() == Status::ComingBackEmpty; }));
    // Dragged towards this wall, the player would stop on the tile it is already on. The pull is
    // refused, and the player shakes instead of the wall.
    EXPECT_TRUE(board.Player().IsShaking());
    ASSERT_TRUE(play.RunToEnd());
    EXPECT_EQ(board.State().movables[0].milli, engine::Vector3Int(0, 0, 0));
}

TEST(PlayerPullTest, ACrateStopsInFrontOfARaisedPassThroughBlockerTheClawPassedThrough) {
    LiveBoard board({"P.U.c."});
    PlayResult result = RunPlay(board, PlayerAction::Pull, Direction::Right);
    ASSERT_TRUE(result.finished) << result.message;
    EXPECT_EQ(result.state.movables[0].milli, engine::Vector3Int(0, 0, 0));
    // One free tile lies between the crate and the blocker, so the crate does come, by one tile
    // from 4 to 3, and the player stays. With no free tile, as in the row "P.Uc.", the player is
    // dragged instead.
    EXPECT_EQ(result.state.movables[1].milli, engine::Vector3Int(3000, 0, 0));
}

TEST(PlayerPullTest, PullingAtABumpSwitchDragsThePlayerAndFiresTheSwitches) {
    LiveBoard board({"P..b", "t..."});
    PlayResult result = RunPlay(board, PlayerAction::Pull, Direction::Right);
    ASSERT_TRUE(result.finished) << result.message;
    EXPECT_EQ(result.state.movables[0].milli, engine::Vector3Int(2000, 0, 1000));
    // The claw's hit and the player's arrival next to the switch must not add up: the whole play
    // toggles once.
    EXPECT_EQ(SwitchesManager::Instance->ToggleCount(), 1);
}

TEST(PlayerPullTest, TheClawFollowsAPlayerTeleportedWhereTheDragEnds) {
    LiveBoard board({"......", "......", "P..#.."}, {"tp 2 0 5 2 type1"});
    Player& player = PlayerOf(board);
    WatchedPlay play(board, PlayerAction::Pull, Direction::Right);
    // The drag runs along z 0 and the teleporter leads from (2, 0) to (5, 2), so the first frame
    // with z above 1.5 is the one of the teleport. The claw is read without a further frame and
    // must already be at its resting place over the player.
    ASSERT_TRUE(play.RunUntil([&] { return PositionOf(board.PlayerObject()).z > 1.5f; }));
    const Vector3 at = PositionOf(board.PlayerObject());
    EXPECT_NEAR(at.x, 5.0f, EPS);
    const Vector3 claw = player.PullTool()->Position();
    EXPECT_NEAR(claw.x, 5.0f, EPS);
    EXPECT_NEAR(claw.z, 2.0f, EPS);
    EXPECT_NEAR(claw.y, player.ToolYOffsetFromPlayer(), EPS);
    ASSERT_TRUE(play.RunToEnd());
    EXPECT_EQ(board.State().movables[0].milli, engine::Vector3Int(5000, 0, 2000));
}

// --- Waiting for a crate that sinks ---------------------------------------------

TEST(PlayerToolTest, AToolWaitsAgainstASinkingCrateThenPassesOverIt) {
    LiveBoard board({"P.O..c"});
    MovableObject& crate = board.CrateFrom(5, 0);
    // The crate is set going by hand so that it is still on its way when the tool leaves. In 30
    // frames, or 0.5 s, it covers 1.5 tiles, from 5 to 3.5.
    board.Push(crate, Direction::Left);
    board.RunFrames(30);  // the crate is 1.5 tiles short of the hole

    Player& player = PlayerOf(board);
    WatchedPlay play(board, PlayerAction::Push, Direction::Right);
    int framesPressed = 0;
    float reach = 0.0f;
    ASSERT_TRUE(play.RunUntil([&] {
        const float height = PositionOf(crate.GetGameObject()).y;
        const float toolX = player.PushTool()->Position().x;
        // The tool counts as going away while it is held at 2 - 0.435 = 1.565, in front of the
        // crate on the hole's tile. By then the crate must have begun to sink.
        if (player.GetToolStatus() == Status::GoingAway && std::abs(toolX - (2.0f - 0.435f)) < EPS) {
            EXPECT_LT(height, 0.0f);
            ++framesPressed;
        }
        // Never beyond the crate before it lies in the hole.
        if (toolX > 2.0f - 0.435f + EPS) {
            EXPECT_EQ(height, -0.5f);
        }
        reach = std::max(reach, toolX);
        return player.GetToolStatus() == Status::ComingBackEmpty;
    }));
    // Without this the test could pass with a tool that was not held up at all, because the checks
    // on the waiting frames would then not run.
    EXPECT_GT(framesPressed, 5);
    EXPECT_NEAR(reach, 5.0f, EPS);  // then over the filled hole to full reach
    ASSERT_TRUE(play.RunToEnd());
    EXPECT_EQ(board.State().movables[1].milli, engine::Vector3Int(2000, -500, 0));
}

// --- The tool's look ------------------------------------------------------------

TEST(PlayerToolTest, TheToolGrowsAsItLeavesAndTheRopeReachesIt) {
    LiveBoard board({"P......"});
    Player& player = PlayerOf(board);
    WatchedPlay play(board, PlayerAction::Push, Direction::Right);
    engine::Transform* tool = player.PushTool();
    engine::Transform* visual = player.ActiveToolVisual();
    engine::Transform* rope = player.ActiveRope();
    const Vector3 full = player.ToolFullScale(PlayerAction::Push);
    const Vector3 playerAt = PositionOf(board.PlayerObject());
    ASSERT_TRUE(play.RunUntil([&] { return tool->Position().x > 0.3f; }));

    // The scale follows the squared distance at the start of the frame.
    const Vector3 offset = tool->Position() - playerAt;
    const float squared = glm::dot(offset, offset);
    // The growth follows the squared distance only within one tile of the player; at a distance of
    // 0.5 the scale is a quarter of the full one. The distance is taken before the next frame
    // runs, as that frame scales by it.
    ASSERT_LT(squared, 1.0f);
    board.RunFrames(1);
    EXPECT_NEAR(visual->LocalScale().x, full.x * squared, EPS);

    ASSERT_TRUE(play.RunUntil([&] { return tool->Position().x > 2.0f; }));
    // Two tiles out the squared distance would be at least 4, but the scale stops at the full
    // size.
    EXPECT_FLOAT_EQ(visual->LocalScale().x, full.x);
    // The rope runs from just ahead of the body to the tool.
    const Vector3 ropeStart = rope->Position();
    EXPECT_NEAR(ropeStart.x, playerAt.x + 0.4f, EPS);
    EXPECT_NEAR(ropeStart.y, playerAt.y + player.ToolYOffsetFromPlayer(), EPS);
    // The rope points along its own z axis and its z scale is its length, so the far end is the
    // start plus direction times length.
    const Vector3 end = ropeStart + rope->TransformDirection({0.0f, 0.0f, 1.0f}) * rope->LocalScale().z;
    EXPECT_NEAR(end.x, tool->Position().x, 1e-3f);
    EXPECT_NEAR(end.y, tool->Position().y, 1e-3f);
    EXPECT_NEAR(end.z, tool->Position().z, 1e-3f);

    ASSERT_TRUE(play.RunToEnd());
    // At the end the visual shrinks to nothing, the rope has no length, and the tool is back at
    // its resting offset from the player.
    EXPECT_EQ(visual->LocalScale(), Vector3(0.0f));
    EXPECT_EQ(rope->LocalScale().z, 0.0f);
    EXPECT_EQ(tool->LocalPosition(), Vector3(0.0f, player.ToolYOffsetFromPlayer(), 0.0f));
}

TEST(PlayerToolTest, CancellingWhileTheExitOpensNeverLaunchesTheTool) {
    LiveBoard board({"P..c.."});
    Player& player = PlayerOf(board);
    WatchedPlay play(board, PlayerAction::Push, Direction::Right);
    // Five frames are about 0.083 s of the 0.25 s opening, so the callback that launches the tool
    // is still to come and no action has begun.
    board.RunFrames(5);
    EXPECT_EQ(player.GetActionStatus(), Player::ActionStatus::NoAction);
    player.OnPlayCanceled();
    ToolExit* exit = player.GetToolExit(Direction::Right);
    EXPECT_FALSE(exit->IsAnimating());
    EXPECT_EQ(exit->LeftDoor()->LocalPosition(), exit->LeftDoorStartPosition());
    // 60 frames are four times what the doors need, so an opening that survived the cancel would
    // have launched the tool and pushed the crate.
    board.RunFrames(60);
    EXPECT_EQ(player.GetToolStatus(), Status::AtPlayer);
    EXPECT_FALSE(player.PushTool()->GetGameObject().ActiveSelf());
    EXPECT_EQ(board.State().movables[1].milli, engine::Vector3Int(3000, 0, 0));
}

TEST(PlayerToolTest, APlayStartedWhileThePlayerIsStillScaledToNothingWaitsForIt) {
    // The entrance grows the player from scale zero after a delay.
    LiveBoard board({"P..c.."}, {}, {.keepEntrance = true});
    // Makes sure that the play really starts at scale zero; otherwise the test would say nothing
    // about waiting.
    ASSERT_EQ(board.PlayerObject().GetTransform().LocalScale().x, 0.0f);
    PlayResult result = RunPlay(board, PlayerAction::Push, Direction::Right);
    ASSERT_TRUE(result.finished) << result.message;
    EXPECT_EQ(result.state.movables[1].milli, engine::Vector3Int(5000, 0, 0));
    const Vector3 tool = PlayerOf(board).PushTool()->LocalPosition();
    // Working out a local position under a parent scaled to zero divides by zero. A NaN from that
    // would persist through later arithmetic and still show here after the play.
    EXPECT_FALSE(std::isnan(tool.x) || std::isnan(tool.y) || std::isnan(tool.z));
}

TEST(PlayerToolTest, GameSpeedSpeedsUpTheTool) {
    LiveBoard board({"P......"}, {}, {.gameSpeed = 2.0f});
    Player& player = PlayerOf(board);
    WatchedPlay play(board, PlayerAction::Push, Direction::Right);
    // The exit opens in 0.125 s; the tool then moves 10 tiles per second.
    ASSERT_TRUE(play.RunUntil([&] { return player.GetToolStatus() == Status::GoingAway; }));
    const float before = player.PushTool()->Position().x;
    board.RunFrames(1);
    // At speed 2 a frame covers about 0.167 tiles against 0.083 at speed 1, so even this wider
    // tolerance tells the two apart.
    EXPECT_NEAR(player.PushTool()->Position().x - before, 10.0f / 60.0f, 2e-3f);
}

}  // namespace
}  // namespace sw::testing
