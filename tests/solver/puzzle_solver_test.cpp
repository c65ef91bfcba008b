#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "gameplay/board_fixture.h"
#include "gameplay/crate.h"
#include "gameplay/movable_object.h"
#include "gameplay/puzzle_manager.h"
#include "gameplay/switches_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "puzzle/extension_methods.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"
#include "solver/puzzle_solver.h"
#include "solver/solution_verifier.h"
#include "solver/solver_board.h"

namespace sw::solver {
namespace {

std::string Compact(const std::vector<std::string>& rows, const std::vector<std::string>& extras = {}) {
    return StringZipper::ZipString(
        PuzzleSerializer::GetShortSerialization(testing::ParseBoard(rows, extras)));
}

struct Fixture {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::string> extras;
    std::size_t length;
    // The solution the search must find (the only shortest one), or empty
    // when several share the length.
    std::vector<int32_t> codes;
    // Times the switches fire along the solution (-1: not looked at).
    int toggles = -1;
};

const std::vector<Fixture>& Fixtures() {
    static const std::vector<Fixture> fixtures = {
        {"one push onto the objective", {"......", "P..1.A", "......"}, {}, 1, {11}},
        // Across the hole only the claw can carry the player: it grabs the
        // wall and drags the player over the hole, which does not swallow a
        // dragged object; from there the crate is pulled onto its objective.
        {"dragged by the claw across a hole", {"   1", "   A", "PO..#"}, {}, 2, {21, 20}},
        // The right half is reachable only through the teleporter, which
        // sends the sliding player on in its direction (the push tool cannot
        // reach across the gap).
        {"through a teleporter", {"P..    ..1A"}, {"tp 2 0 7 0 type1"}, 2, {1, 11}},
        // Running into the bump switch raises t; bumping it again lowers it
        // so that the player can stand behind the crate.
        {"a bump switch fired twice", {"  P  ", "  .. ", " T..b", "A.1t#"}, {}, 5, {2, 1, 1, 2, 13}, 2},
        // A colorer paints a crate pushed over it, never a pulled one.
        {"a colorer paints the pushed crate",
         {"....", ".#..", "c.AP", "..#."},
         {"co 1 1 1"},
         3,
         {23, 13, 23}},
        // Moves into either hole are dead ends; the push is the way.
        {"holes around the player", {"..P..", ".O.O.", "..1..", "..A.."}, {}, 1, {12}},
    };
    return fixtures;
}

void PrintTo(const Fixture& f, std::ostream* os) {
    *os << f.name;
}

class PuzzleSolverFixtureTest : public ::testing::TestWithParam<Fixture> {};

TEST_P(PuzzleSolverFixtureTest, FindsTheKnownShortestSolution) {
    const Fixture& f = GetParam();
    const std::string compact = Compact(f.rows, f.extras);
    const SolveResult result = PuzzleSolver::Solve(compact);
    ASSERT_EQ(result.status, SolveResult::Status::Solved) << result.Describe();
    EXPECT_EQ(result.solution.size(), f.length) << result.Describe();
    if (!f.codes.empty()) {
        EXPECT_EQ(result.Codes(), f.codes);
    }
    EXPECT_TRUE(result.recheckedAtReferenceRate) << result.recheckNote;
    EXPECT_FALSE(result.fellBackToReferenceRate);
    EXPECT_EQ(result.searchFramesPerSecond, SolveOptions::DEFAULT_SEARCH_FRAMES_PER_SECOND);

    const VerifyResult replay = SolutionVerifier::Verify(compact, result.solution);
    EXPECT_TRUE(replay.solved);
    EXPECT_EQ(replay.solvedAfter, static_cast<int>(f.length));

    if (f.toggles >= 0) {
        SolverBoard board(compact, {});
        for (const PlayerPlay& play : result.solution)
            ASSERT_EQ(board.Play(play).kind, PlayOutcome::Kind::Rested);
        EXPECT_EQ(SwitchesManager::Instance->ToggleCount(), f.toggles);
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, PuzzleSolverFixtureTest, ::testing::ValuesIn(Fixtures()),
                         [](const ::testing::TestParamInfo<Fixture>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

TEST(PuzzleSolverTest, ExhaustsABoardWithoutSolution) {
    // The crate is held between two walls with no tile above or below to
    // push or pull it from.
    const SolveResult result = PuzzleSolver::Solve(Compact({"#1#", "P.A"}));
    EXPECT_EQ(result.status, SolveResult::Status::Exhausted);
    EXPECT_TRUE(result.solution.empty());
    EXPECT_EQ(result.statesStored, 2u);
    EXPECT_EQ(result.Describe(), "no solution: every reachable state explored (2 states)");
}

// A board with many states and a solution far away.
const std::vector<std::string> WIDE_BOARD = {"#......#", ".c..c..A", "..P.c...", ".#..1..B", "...c2..."};

TEST(PuzzleSolverTest, StopsAtTheStateLimitWithAClearAnswer) {
    SolveOptions options;
    options.limits.maxStates = 25;
    const SolveResult result = PuzzleSolver::Solve(Compact(WIDE_BOARD), options);
    EXPECT_EQ(result.status, SolveResult::Status::StateLimit);
    EXPECT_EQ(result.statesStored, 25u);
    EXPECT_EQ(result.Describe(), "no solution within 25 states");
}

TEST(PuzzleSolverTest, StopsAtTheTimeLimitWithAClearAnswer) {
    SolveOptions options;
    options.limits.maxSeconds = 0.001;
    const SolveResult result = PuzzleSolver::Solve(Compact(WIDE_BOARD), options);
    EXPECT_EQ(result.status, SolveResult::Status::TimeLimit);
    EXPECT_EQ(result.Describe(), "no solution within 0.001 seconds");
}

TEST(PuzzleSolverTest, LooksNoFurtherThanThePlayLimit) {
    // The colorer board needs three plays.
    const std::string compact = Compact({"....", ".#..", "c.AP", "..#."}, {"co 1 1 1"});
    SolveOptions options;
    options.limits.maxPlays = 2;
    const SolveResult shorter = PuzzleSolver::Solve(compact, options);
    EXPECT_EQ(shorter.status, SolveResult::Status::PlayLimit);
    EXPECT_EQ(shorter.Describe(), "no solution within 2 plays");
    options.limits.maxPlays = 3;
    EXPECT_EQ(PuzzleSolver::Solve(compact, options).solution.size(), 3u);
}

TEST(PuzzleSolverTest, PrunesPlaysThatChangeNothingAndPlaysThatNeverEnd) {
    // Moving left or right drops the player into a hole; up and down lead
    // nowhere; only the push does something.
    const SolveResult result = PuzzleSolver::Solve(Compact({"OPO.1A"}));
    ASSERT_EQ(result.status, SolveResult::Status::Solved) << result.Describe();
    EXPECT_EQ(result.Codes(), std::vector<int32_t>{11});
    EXPECT_EQ(result.statesStored, 1u);
    EXPECT_GE(result.deadPlays, 2u);
    EXPECT_GE(result.unchangedPlays, 2u);
}

TEST(PuzzleSolverTest, SearchesAgainAtSixtyWhenTheReplayDisagrees) {
    // A replay that refuses whatever the large step found first.
    int replays = 0;
    SolveOptions options;
    options.replay = [&replays](const std::string&, const std::vector<PlayerPlay>& plays) {
        return ++replays == 1 ? 0 : static_cast<int>(plays.size());
    };
    const SolveResult result = PuzzleSolver::Solve(Compact({"P..1.A"}), options);
    ASSERT_EQ(result.status, SolveResult::Status::Solved);
    EXPECT_TRUE(result.fellBackToReferenceRate);
    EXPECT_EQ(result.searchFramesPerSecond, 60.0f);
    EXPECT_TRUE(result.recheckedAtReferenceRate);
    EXPECT_EQ(result.Codes(), std::vector<int32_t>{11});
    EXPECT_EQ(result.recheckNote,
              "at 10 frames per second the search found 1 play, but the replay at 60 did not solve; searched "
              "again at 60");
    EXPECT_EQ(replays, 2);
}

TEST(PuzzleSolverTest, RefusesAStringThatIsNoPuzzle) {
    EXPECT_THROW(PuzzleSolver::Solve("not a puzzle"), BadPuzzleError);
}

TEST(SolverBoardTest, PlaysThatReturnToAStateGiveItsKey) {
    SolverBoard board(
        Compact({"P...#", "..1.A"}),
        {.framesPerSecond = SolveOptions::DEFAULT_SEARCH_FRAMES_PER_SECOND, .keepHistory = false});
    StateKeyWriter start;
    board.WriteKey(board.Capture(), start);
    ASSERT_EQ(board.Play({PlayerAction::Move, Direction::Right}).kind, PlayOutcome::Kind::Rested);
    StateKeyWriter moved;
    board.WriteKey(board.Capture(), moved);
    EXPECT_NE(moved.Bytes(), start.Bytes());
    ASSERT_EQ(board.Play({PlayerAction::Move, Direction::Left}).kind, PlayOutcome::Kind::Rested);
    StateKeyWriter back;
    board.WriteKey(board.Capture(), back);
    EXPECT_EQ(back.Bytes(), start.Bytes());
}

TEST(SolverBoardTest, RestoringAStatePutsTheBoardBack) {
    SolverBoard board(
        Compact({"P.1..", "....A"}),
        {.framesPerSecond = SolveOptions::DEFAULT_SEARCH_FRAMES_PER_SECOND, .keepHistory = false});
    const ObjectStateList start = board.Capture();
    ASSERT_EQ(board.Play({PlayerAction::Push, Direction::Right}).kind, PlayOutcome::Kind::Rested);
    board.Restore(start);
    StateKeyWriter restored, original;
    board.WriteKey(board.Capture(), restored);
    board.WriteKey(start, original);
    EXPECT_EQ(restored.Bytes(), original.Bytes());
    // And it plays on from there as from the start.
    ASSERT_EQ(board.Play({PlayerAction::Push, Direction::Right}).kind, PlayOutcome::Kind::Rested);
    const engine::Vector3 crate = board.Board().ObjectiveCrates().front()->GetTransform().Position();
    EXPECT_EQ(ExtensionMethods::ToVector3IntZeroY(crate), (engine::Vector3Int{4, 0, 1}));
}

TEST(SolverBoardTest, AMovableObjectsKeyHoldsWhatDecidesItsNextPlays) {
    // The crate rides onto the belt and waits there against the wall, still
    // meaning to move on.
    SolverBoard board(
        Compact({"P.1>#", "....."}),
        {.framesPerSecond = SolveOptions::DEFAULT_SEARCH_FRAMES_PER_SECOND, .keepHistory = false});
    ASSERT_EQ(board.Play({PlayerAction::Push, Direction::Right}).kind, PlayOutcome::Kind::Rested);
    const MovableObject& crate =
        *board.Board().ObjectiveCrates().front()->GetGameObject().GetComponent<MovableObject>();
    const ObjectStateRecord record = crate.GetCurrentState();
    const auto& waiting = *ObjectStateCast<MovableObject::MovableObjectState>(record.get());
    ASSERT_GT(waiting.m_speed, 0.0f);

    auto key = [&crate](const MovableObject::MovableObjectState& state) {
        StateKeyWriter writer;
        const ObjectStateRecord r = state;
        crate.AppendStateKey(*r.get(), writer);
        return std::string(writer.Bytes());
    };
    MovableObject::MovableObjectState resting = waiting;
    resting.m_speed = 0.0f;
    resting.m_targetTilePosition = resting.m_currentTilePosition;
    EXPECT_NE(key(waiting), key(resting));

    // At rest, the last direction only orders the engine's moves.
    MovableObject::MovableObjectState turned = resting;
    turned.m_direction = {0, 0, -1};
    EXPECT_EQ(key(turned), key(resting));

    MovableObject::MovableObjectState inHole = resting;
    inHole.m_position.y = -0.5f;
    EXPECT_NE(key(inHole), key(resting));

    MovableObject::MovableObjectState teleporting = resting;
    teleporting.m_teleportDestination = {0, 0, 0};
    EXPECT_NE(key(teleporting), key(resting));

    // A few millionths off its tile (the tile clock's float sums) it is on
    // its tile; between two tiles it is not.
    MovableObject::MovableObjectState nearly = resting;
    nearly.m_position.x -= 4e-7f;
    EXPECT_EQ(key(nearly), key(resting));
    MovableObject::MovableObjectState between = resting;
    between.m_position.x += 0.5f;
    EXPECT_NE(key(between), key(resting));
}

// The step the search plays at ends plays as 60 frames per second does, also
// where the frame-rate table has no case: an object waiting on a belt.
TEST(SolverBoardTest, PlaysEndAtTheSearchStepAsAtSixty) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<PlayerPlay> plays;
    };
    const std::vector<Case> cases = {
        // Dragged onto a belt that carries the player into the crate: it waits there.
        {"waiting on a belt",
         {"P.1", ">^.", ">.A", "#.."},
         {{PlayerAction::Pull, Direction::Right}, {PlayerAction::Move, Direction::Down}}},
        // Moving off a belt into a wall: the play ends before the belt turns the player.
        {"blocked on a belt from the start",
         {"  ..#", "...P>", ".A.<1"},
         {{PlayerAction::Move, Direction::Right}, {PlayerAction::Move, Direction::Up}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string compact = Compact(c.rows);
        std::string keys[2];
        const float rates[2] = {SolveOptions::DEFAULT_SEARCH_FRAMES_PER_SECOND, 60.0f};
        for (int i = 0; i < 2; ++i) {
            SolverBoard board(compact, {.framesPerSecond = rates[i], .keepHistory = false});
            for (const PlayerPlay& play : c.plays)
                ASSERT_EQ(board.Play(play).kind, PlayOutcome::Kind::Rested);
            StateKeyWriter key;
            board.WriteKey(board.Capture(), key);
            keys[i] = key.Bytes();
        }
        EXPECT_EQ(keys[0], keys[1]);
    }
}

TEST(SolverBoardTest, APlayerInAHoleIsADeadEndNotAHang) {
    SolverBoard board(Compact({"P.O.."}), {.framesPerSecond = SolveOptions::DEFAULT_SEARCH_FRAMES_PER_SECOND,
                                           .keepHistory = false});
    const PlayOutcome outcome = board.Play({PlayerAction::Move, Direction::Right});
    EXPECT_EQ(outcome.kind, PlayOutcome::Kind::PlayerInHole);
    EXPECT_LT(outcome.frames, board.MaxPlayFrames());
}

TEST(SolutionVerifierTest, SaysAfterWhichPlayTheBoardIsSolved) {
    const std::string compact = Compact({"P..1.A"});
    const VerifyResult early = SolutionVerifier::Verify(
        compact, {{PlayerAction::Push, Direction::Right}, {PlayerAction::Move, Direction::Left}});
    EXPECT_TRUE(early.solved);
    EXPECT_EQ(early.solvedAfter, 1);
    EXPECT_EQ(early.playsRun, 1);

    const VerifyResult wrong = SolutionVerifier::Verify(compact, {{PlayerAction::Pull, Direction::Right}});
    EXPECT_FALSE(wrong.solved);
    EXPECT_EQ(wrong.playsRun, 1);

    const VerifyResult fall = SolutionVerifier::Verify(
        Compact({"P.O.1A"}),
        {{PlayerAction::Move, Direction::Right}, {PlayerAction::Push, Direction::Right}});
    EXPECT_FALSE(fall.solved);
    EXPECT_EQ(fall.unfinishedPlay, 1);
    EXPECT_EQ(fall.unfinishedReason, "the player fell into a hole");
}

}  // namespace
}  // namespace sw::solver
