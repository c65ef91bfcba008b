// The editor's taps on the live board of a created puzzle: tiles, every
// obstacle kind stepped through its variants, teleporter pairs and their
// counter, the player, the lose-solution warning, test play and storing.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor_fixture.h"
#include "gameplay/switches_manager.h"
#include "menus/popup_prompt.h"
#include "puzzle/puzzle_serializer.h"
#include "undo/undo_manager.h"
#include "util/objects_pool.h"

namespace sw::testing {
namespace {

using Tool = EditionTool;

// This is the state the other tests count from: one tile at (0, 0) under the player, the Tile tool
// chosen and three teleporter pairs to place.
TEST_F(EditorTest, ANewPuzzleOpensAsOneGroundTileWithThePlayerOnIt) {
    OpenEditor();
    EXPECT_EQ(Description().m_tileDescriptions.size(), 1u);
    EXPECT_EQ(Cell(0, 0), "ground");
    EXPECT_EQ(Board().Player()->GetTransform().Position(), engine::Vector3(0.0f));
    EXPECT_EQ(Editor().CurrentTool(), Tool::Tile);
    EXPECT_EQ(Editor().UsesLeft(Tool::Teleporter), 3);
}

TEST_F(EditorTest, TileTapsCycleEmptyGroundHoleEmptyAndTurnAnObstaclesGroundIntoAHole) {
    OpenEditor();
    // The fourth entry shows that the cycle starts over, and it leaves ground on the cell for the
    // crate below.
    const char* expected[] = {"ground", "hole", "", "ground"};
    for (const char* cell : expected) {
        Tap(Tool::Tile, 2, 1);
        EXPECT_EQ(Cell(2, 1), cell);
    }
    Tap(Tool::Crate, 2, 1);
    ASSERT_EQ(Cell(2, 1), "ground crate 0");
    // On bare ground this tap would also give a hole; here it has to take the crate away in the
    // same step, as a hole carries no obstacle.
    Tap(Tool::Tile, 2, 1);
    EXPECT_EQ(Cell(2, 1), "hole");
    EXPECT_TRUE(Description().m_obstacleDescriptions.empty());
}

TEST_F(EditorTest, SameKindTapsStepThroughTheVariantsThenRemoveTheObstacleAndKeepTheGround) {
    struct Case {
        Tool tool;
        std::vector<int> steps;  // the sub-type after each tap; then the tap that removes it
    };
    // The steps are sub-type numbers in the order the taps reach them, which is not always
    // counting order: the blocker goes from 4 to 3 and then to 6, and the colorer starts at 1 and
    // ends at 0.
    const Case cases[] = {
        {Tool::Crate, {0, 1, 2, 3, 4}},   {Tool::Blocker, {0, 2, 4, 3, 6, 5}},
        {Tool::Objective, {1, 2, 3, 4}},  {Tool::Switch, {0, 1}},
        {Tool::Colorer, {1, 2, 3, 4, 0}}, {Tool::ConveyorBelt, {0, 1, 2, 3}},
    };
    OpenEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(PuzzleEditorScreen::ToolName(static_cast<int>(c.tool)));
        Editor().SelectTool(static_cast<int32_t>(Tool::Tile));
        for (int step : c.steps) {
            // Tap selects the tool only when it is not the current one. That matters for the belt:
            // selecting its tool a second time would turn the direction and shift the expected
            // steps.
            Tap(c.tool, 3, 3);
            ObstacleType type{};
            ASSERT_TRUE(ObstacleTypeOfTool(c.tool, type));
            EXPECT_EQ(Cell(3, 3), std::string("ground ") + OBSTACLE_KINDS[static_cast<size_t>(type)].name +
                                      " " + std::to_string(step));
        }
        // One tap more than there are steps: the crate shows 0 to 4 in five taps and is gone with
        // the sixth. The bare ground left behind is where the next kind starts.
        Tap(c.tool, 3, 3);
        EXPECT_EQ(Cell(3, 3), "ground");
        EXPECT_TRUE(Description().m_obstacleDescriptions.empty());
    }
    // The belt's last step leaves the palette's direction at Up again.
    EXPECT_EQ(Editor().ConveyorBeltDirection(), Direction::Up);
}

TEST_F(EditorTest, ObstaclesStandOnGroundMadeFirstOnEmptyCellsAndHoles) {
    OpenEditor();
    Tap(Tool::Crate, 1, 0);
    EXPECT_EQ(Cell(1, 0), "ground crate 0");
    // Two taps take the empty cell through ground to a hole.
    Tap(Tool::Tile, 2, 0);
    Tap(Tool::Tile, 2, 0);
    ASSERT_EQ(Cell(2, 0), "hole");
    Tap(Tool::Switch, 2, 0);
    EXPECT_EQ(Cell(2, 0), "ground switch 0");
    // The first tile and the two cells built here. The hole was turned into ground in place; a
    // second tile on its cell would make four.
    EXPECT_EQ(Description().m_tileDescriptions.size(), 3u);
}

TEST_F(EditorTest, ReselectingTheBeltToolTurnsTheNextBeltComingFromAnotherToolDoesNot) {
    OpenEditor();
    Editor().SelectTool(static_cast<int32_t>(Tool::ConveyorBelt));
    EXPECT_EQ(Editor().ConveyorBeltDirection(), Direction::Up);
    // SelectTool is called directly because Tap leaves out the call when the tool is already
    // current, and the repeated call is what turns the belt.
    Editor().SelectTool(static_cast<int32_t>(Tool::ConveyorBelt));
    EXPECT_EQ(Editor().ConveyorBeltDirection(), Direction::Right);
    Tap(Tool::ConveyorBelt, 1, 1);
    // Right is sub-type 1, so the placed belt took the turned direction.
    EXPECT_EQ(Cell(1, 1), "ground conveyor belt 1");
    Editor().SelectTool(static_cast<int32_t>(Tool::Crate));
    Editor().SelectTool(static_cast<int32_t>(Tool::ConveyorBelt));
    // Coming back from the crate keeps Right; a turn here would have given the direction after it.
    EXPECT_EQ(Editor().ConveyorBeltDirection(), Direction::Right);
}

TEST_F(EditorTest, TwoTeleporterTapsMakeAPairAndUseOneAReTapDeletesBothAndStartsAHalfPair) {
    OpenEditor();
    Tap(Tool::Teleporter, 2, 0);
    ASSERT_NE(Board().FirstTeleporter(), nullptr);
    EXPECT_EQ(Editor().UsesLeft(Tool::Teleporter), 3);  // a half pair is not counted
    Tap(Tool::Teleporter, 4, 2);
    EXPECT_EQ(Board().FirstTeleporter(), nullptr);
    EXPECT_EQ(Editor().UsesLeft(Tool::Teleporter), 2);
    Obstacle *a = nullptr, *b = nullptr;
    ASSERT_TRUE(Board().IsOnObstacle({2, 0, 0}, &a));
    ASSERT_TRUE(Board().IsOnObstacle({4, 0, 2}, &b));
    // Each end stores the other end's cell. Positions are x, y, z with y at 0, so the tap on (4,
    // 2) is {4, 0, 2}.
    EXPECT_EQ(a->DescriptionAs<TeleporterDescription>()->m_teleportDestination,
              (engine::Vector3Int{4, 0, 2}));
    EXPECT_EQ(b->DescriptionAs<TeleporterDescription>()->m_teleportDestination,
              (engine::Vector3Int{2, 0, 0}));
    // The finished pair used up Type1. The type moves on with the second end, not with the first.
    EXPECT_EQ(Editor().CurrentTeleporterType(), TeleporterType::Type2);

    // The tap lands on one end of a finished pair. Both ends go, the far cell keeps its ground,
    // and the tapped cell gets the first end of a new pair, so the count is back at 3.
    Tap(Tool::Teleporter, 2, 0);
    EXPECT_EQ(Cell(4, 2), "ground");
    EXPECT_EQ(Editor().UsesLeft(Tool::Teleporter), 3);
    ASSERT_NE(Board().FirstTeleporter(), nullptr);
    EXPECT_EQ(Board().FirstTeleporter()->m_description->m_position, (engine::Vector3Int{2, 0, 0}));
    // Type2 was still free, so it stays the next type; Type1 came back behind it.
    EXPECT_EQ(Editor().CurrentTeleporterType(), TeleporterType::Type2);
    // Three entries for three uses left: the half pair standing on (2, 0) has taken no type out of
    // the list yet.
    EXPECT_EQ(
        Editor().AvailableTeleporterTypes(),
        (std::vector<TeleporterType>{TeleporterType::Type2, TeleporterType::Type3, TeleporterType::Type1}));
}

TEST_F(EditorTest, WithThreePairsPlacedATeleporterTapShakesTheCounterAndChangesNothing) {
    OpenEditor();
    // Pair n stands on (n, 2) and (n, 4) and gets the types in order, so the second pair, at x =
    // 1, is Type2.
    for (int pair = 0; pair < 3; ++pair) {
        Tap(Tool::Teleporter, pair, 2);
        Tap(Tool::Teleporter, pair, 4);
    }
    ASSERT_EQ(Editor().UsesLeft(Tool::Teleporter), 0);
    const size_t obstacles = Description().m_obstacleDescriptions.size();
    Tap(Tool::Teleporter, 5, 5);
    // The refusal comes before any ground is made; an accepted tap on an empty cell would have
    // left "ground" here.
    EXPECT_EQ(Cell(5, 5), "");
    EXPECT_EQ(Description().m_obstacleDescriptions.size(), obstacles);
    EXPECT_EQ(Editor().CounterShakes(), 1);

    // Deleting one end of the second pair removes both and frees its type,
    // which becomes the next one because no type was left.
    Tap(Tool::Delete, 1, 4);
    EXPECT_EQ(Cell(1, 2), "ground");
    EXPECT_EQ(Editor().UsesLeft(Tool::Teleporter), 1);
    EXPECT_EQ(Editor().CurrentTeleporterType(), TeleporterType::Type2);
}

TEST_F(EditorTest, ATapOnThePlayerSelectsItAndTheNextTapMovesItOntoFreeGroundOnly) {
    OpenEditor();
    Tap(Tool::Tile, 1, 0);
    Tap(Tool::Crate, 2, 0);
    Tap(Tool::Tile, 0, 0);  // the player's cell: selects the player instead
    EXPECT_EQ(Cell(0, 0), "ground");
    EXPECT_EQ(Editor().CurrentTool(), Tool::Player);
    EXPECT_TRUE(Board().IsPlayerSelected());
    // The selected player is lifted off the ground; it stands at height 0 again after the move
    // below.
    EXPECT_GT(Board().Player()->GetTransform().Position().y, 0.4f);

    // The clicks go to the editor directly, since Tap would first select a tool and so give up the
    // Player tool. A refused cell leaves the player selected, ready for another try.
    for (int x : {2, 5}) {  // a crate, an empty cell
        Editor().OnClickAtPosition({x, 0, 0});
        Settle();
        EXPECT_EQ(Editor().CurrentTool(), Tool::Player);
    }
    Editor().OnClickAtPosition({1, 0, 0});
    Settle();
    // A move that succeeds does three things at once: it writes the new position to the
    // description, lets go of the player and goes back to the Tile tool.
    EXPECT_EQ(Description().m_playerPosition, (engine::Vector3Int{1, 0, 0}));
    EXPECT_EQ(Editor().CurrentTool(), Tool::Tile);
    EXPECT_FALSE(Board().IsPlayerSelected());
    EXPECT_FLOAT_EQ(Board().Player()->GetTransform().Position().x, 1.0f);
    EXPECT_FLOAT_EQ(Board().Player()->GetTransform().Position().y, 0.0f);
}

TEST_F(EditorTest, TapsOutsideTheEditingAreaAreIgnored) {
    OpenEditor();
    EXPECT_EQ(Editor().MinX(), -10);
    EXPECT_EQ(Editor().MaxX(), 10);
    EXPECT_EQ(Editor().MinZ(), -6);
    EXPECT_EQ(Editor().MaxZ(), 14);
    // One cell past each edge: x 11 and -11 against the limits 10 and -10, z -7 and 15 against -6
    // and 14.
    for (engine::Vector3Int p : {engine::Vector3Int{11, 0, 0}, {0, 0, -7}, {0, 0, 15}, {-11, 0, 3}}) {
        Editor().OnClickAtPosition(p);
        EXPECT_FALSE(Board().IsInPuzzle(p));
    }
    // The corner itself takes a tile, so the limits belong to the area.
    Tap(Tool::Tile, 10, 14);
    EXPECT_EQ(Cell(10, 14), "ground");
}

TEST_F(EditorTest, DeletedTogglablesLeaveTheSwitchSystemAndTheirObjectsGoBackToThePool) {
    OpenEditor();
    Tap(Tool::Switch, 1, 0);
    Tap(Tool::ConveyorBelt, 2, 0);
    // The blocker's taps run through 0, 2 and 4, so the third one gives the sub-type that a switch
    // can toggle.
    for (int i = 0; i < 3; ++i) Tap(Tool::Blocker, 3, 0);  // Basic, RoughPatch, ToggleUp
    ASSERT_EQ(Cell(3, 0), "ground blocker 4");
    // The belt and the toggling blocker make two; the switch is listed apart from them.
    EXPECT_EQ(SwitchesManager::Instance->Togglables().size(), 2u);
    EXPECT_EQ(SwitchesManager::Instance->Switches().size(), 1u);
    const std::string beltKey = ObjectsPool::PoolKey(*Board().m_templates.m_conveyorBelt);
    // Read before the deletions, so that the checks below compare differences and do not depend on
    // what the pool already holds.
    const size_t stored = ObjectsPool::StoredCount(beltKey);

    Tap(Tool::Delete, 2, 0);
    Tap(Tool::Delete, 3, 0);
    EXPECT_TRUE(SwitchesManager::Instance->Togglables().empty());
    EXPECT_EQ(ObjectsPool::StoredCount(beltKey), stored + 1);
    Tap(Tool::Delete, 1, 0);
    EXPECT_TRUE(SwitchesManager::Instance->Switches().empty());
    // The next belt is the stored one again.
    Tap(Tool::ConveyorBelt, 4, 0);
    // Back at the first count: the new belt was taken out of the pool, not built anew.
    EXPECT_EQ(ObjectsPool::StoredCount(beltKey), stored);
}

// A stored puzzle with its reference solution: P1.A, solved by a push right.
std::shared_ptr<PuzzleData> SolvedSmallPuzzle() {
    // 11 is the stored form of one push to the right, as the test play further down confirms by
    // storing the same number.
    auto puzzle = SmallPuzzle(std::vector<int32_t>{11});
    return puzzle;
}

TEST_F(EditorTest, WithASolutionTheFirstEditWarnsAndWaitsAcceptingAppliesExactlyThatEdit) {
    // The interface is built here because the warning needs it. Without it an edit drops the
    // solution at once, as in the test play test below.
    OpenEditor(SolvedSmallPuzzle(), true);
    Tap(Tool::Crate, 2, 1);
    // The tap is held back whole: the crate is not placed and the solution is still there until
    // the maker accepts.
    EXPECT_EQ(Cell(2, 1), "");
    ASSERT_TRUE(PopupPrompt::HasVisiblePopup());
    EXPECT_TRUE(m_puzzle->HasSolution());
    // Accepting runs the edit that was waiting, so the crate appears without a second tap, and the
    // solution goes with it.
    PopupPrompt::VisiblePopup()->OnAcceptButtonPressed();
    Settle();
    EXPECT_EQ(Cell(2, 1), "ground crate 0");
    EXPECT_FALSE(m_puzzle->HasSolution());
    Settle();
    for (int i = 0; i < 40; ++i) m_runtime->RunFrame();  // the popup slides away
    // With no solution left to lose, this edit goes straight through and steps the crate to its
    // next variant.
    Tap(Tool::Crate, 2, 1);
    EXPECT_FALSE(PopupPrompt::HasVisiblePopup());
    EXPECT_EQ(Cell(2, 1), "ground crate 1");
}

// The interface is built here too, so that a warning, if the editor gave one, would be seen. A
// move that changes nothing is not an edit, yet it ends the selection like any other move.
TEST_F(EditorTest, MovingThePlayerOntoItsOwnCellKeepsTheSolution) {
    OpenEditor(SolvedSmallPuzzle(), true);
    Editor().OnClickAtPosition({0, 0, 0});  // selects
    Editor().OnClickAtPosition({0, 0, 0});  // moves onto itself
    Settle();
    EXPECT_FALSE(PopupPrompt::HasVisiblePopup());
    EXPECT_TRUE(m_puzzle->HasSolution());
    EXPECT_EQ(Editor().CurrentTool(), Tool::Tile);
}

TEST_F(EditorTest, ATestPlaySolveStoresTheReferenceAndTheNextEditDropsIt) {
    OpenEditor(SmallPuzzle(std::nullopt));
    Editor().ToggleEditMode();
    ASSERT_FALSE(Game().m_isEditingPuzzle);
    Play({PUSH_RIGHT});
    ASSERT_TRUE(Board().LastSolveCheckResult());
    EXPECT_EQ(m_puzzle->m_solution, (std::vector<int32_t>{11}));
    ASSERT_TRUE(Record(m_puzzle->m_guid)->m_solved);

    // Stored on disk with that reference.
    const std::string guid = m_puzzle->m_guid;
    // A new run with an empty set of shipped puzzles: the puzzle can only be found again if the
    // solve wrote it to the created puzzles' file.
    StartApp(std::make_shared<PuzzlesData>());
    std::shared_ptr<PuzzleData> stored;
    ASSERT_TRUE(Data().m_createdPuzzlesData.GetData().TryGetPuzzle(guid, stored));
    EXPECT_EQ(stored->m_solution, (std::vector<int32_t>{11}));

    // Back in the editor: an edit drops the solution and the record's solve.
    OpenEditor(stored);
    // No interface was built, so no popup holds this edit back. It clears the record's solved mark
    // and the player's solution together with the reference.
    Tap(Tool::Tile, 5, 5);
    EXPECT_FALSE(m_puzzle->HasSolution());
    EXPECT_FALSE(Record(guid)->m_solved);
    EXPECT_TRUE(Record(guid)->m_playerSolution.empty());
    EXPECT_EQ(UndoManager::Instance->SnapshotCount(), 0);
}

TEST_F(EditorTest, OpeningAStoredPuzzleCountsItsTeleporterPairs) {
    // Two finished pairs leave 3 - 2 = 1 use. They hold Type1 and Type3, so the next type has to
    // be the gap between them, not the one after the last.
    PuzzleDescription board = ParseBoard({"P...."}, {"tp 1 0 2 0 type1", "tp 3 0 4 0 type3"});
    auto puzzle = MakePuzzleData(board);
    OpenEditor(puzzle);
    EXPECT_EQ(Editor().UsesLeft(Tool::Teleporter), 1);
    EXPECT_EQ(Editor().CurrentTeleporterType(), TeleporterType::Type2);
    EXPECT_EQ(Editor().CurrentTool(), Tool::Tile);
}

TEST_F(EditorTest, LeavingWithAHalfPlacedTeleporterStoresThePuzzleWithoutIt) {
    OpenEditor();
    Tap(Tool::Teleporter, 3, 0);
    ASSERT_NE(Board().FirstTeleporter(), nullptr);
    Board().OnExitingPuzzle();
    EXPECT_EQ(Board().FirstTeleporter(), nullptr);
    // The stored text is decoded, since the live board alone would not show what was written.
    const auto stored = PuzzleSerializer::DecodeZippedShortPuzzleDescription(m_puzzle->m_jsonZipped);
    EXPECT_TRUE(stored->m_obstacleDescriptions.empty());
    // The first tile and the ground made under the half pair at (3, 0), which stays when the
    // teleporter goes.
    EXPECT_EQ(m_puzzle->m_size, 2);
}

TEST_F(EditorTest, ChangingTheToolOrStartingATestPlayRemovesAHalfPair) {
    OpenEditor();
    Tap(Tool::Teleporter, 3, 0);
    Editor().SelectTool(static_cast<int32_t>(Tool::Crate));
    EXPECT_EQ(Cell(3, 0), "ground");
    // Tap goes back to the Teleporter tool by itself, as the crate is the current one.
    Tap(Tool::Teleporter, 3, 1);
    Editor().ToggleEditMode();
    EXPECT_EQ(Cell(3, 1), "ground");
    // Neither half pair was counted, so removing them gives nothing back and the count stays at 3.
    EXPECT_EQ(Editor().UsesLeft(Tool::Teleporter), 3);
}

}  // namespace
}  // namespace sw::testing
