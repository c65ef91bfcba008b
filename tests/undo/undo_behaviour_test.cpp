// What the history does around the table's sequences: the solve check on
// returning to the end, a player lying in a hole, the three reset modes, the
// tool selected for the next action, buttons, and objects that come and go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/crate.h"
#include "gameplay/movable_object.h"
#include "gameplay/obstacle.h"
#include "gameplay/player.h"
#include "gameplay/puzzle_manager.h"
#include "input/camera_controller.h"
#include "input/player_tools_manager.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "puzzle/extension_methods.h"
#include "undo/undo_manager.h"
#include "undo/undo_test_support.h"

namespace sw::testing {
namespace {

using ResetMode = UndoManager::ResetMode;

// Player at (0, 0), crate at x = 2 and an open row above. Push Right changes only the crate and
// Move Up only the player, so each state in the history can be told from the others.
const std::vector<std::string> ROWS = {".....", "P.c.."};

PlayerAction SelectedTool() {
    return PlayerToolsManager::Instance->m_selectedAction;
}

TEST(UndoManagerTest, ReturningToTheLastSnapshotRunsTheSolveCheck) {
    // Push Right puts the crate on its objective at the end of the row.
    UndoBoard board({"P1.A"});
    ASSERT_TRUE(board.Do("PR"));
    PuzzleManager& puzzle = board.Board().Board();
    // The play itself already ran a check that found the puzzle solved. The later checks are
    // therefore told apart by their count, as the result alone would not show a new one.
    EXPECT_TRUE(puzzle.LastSolveCheckResult());
    ASSERT_TRUE(board.Do("U"));
    // Taken after the undo, so what the play and the undo added is left out of the comparison.
    const int checks = puzzle.SolveCheckCount();
    board.Undo().ForceSnapshot(0);  // not the last: no check
    EXPECT_EQ(puzzle.SolveCheckCount(), checks);
    ASSERT_TRUE(board.Do("R"));  // the last snapshot again
    // Exactly one more check: coming back to the end of the history must ask again whether the
    // puzzle is solved, and must not ask twice.
    EXPECT_EQ(puzzle.SolveCheckCount(), checks + 1);
    EXPECT_TRUE(puzzle.LastSolveCheckResult());
    EXPECT_TRUE(CameraController::Instance->IsKeepingPlayerInSightForOneFrame());
}

TEST(UndoManagerTest, PlayerLyingInAHoleIsCancelledBackToTheStart) {
    // The hole is at x = 2 on the player's own row, so Move Right runs into it as the very first
    // play.
    UndoBoard board({"P.O.."});
    Player& player = board.Board().GetPlayer();
    PlayerToolsManager::Instance->SelectMoveAction();
    player.OnPlay(static_cast<int>(Direction::Right));
    // The play does not end while the player lies in the hole, so the run stops at its limit of
    // ten seconds' worth of frames and reports that it is unfinished.
    EXPECT_FALSE(board.Board().RunUntilPlayEnds(board.Board().FramesFor(10.0f)).finished);
    // Half a tile below the floor. This is an ASSERT because the rest of the test means nothing if
    // the player did not fall.
    ASSERT_EQ(board.State().player.y, -0.5f);
    UndoManager& undo = board.Undo();
    // The start was stored when the play began. The play's own entry and snapshot come when it
    // ends, so the index is still 0.
    EXPECT_EQ(undo.CurrentSnapshotIndex(), 0);
    EXPECT_FALSE(undo.UndoButton().m_interactable);  // nothing to undo yet: cancel is the way out
    ASSERT_TRUE(PuzzleUIManager::Instance->IsDuringPlay());

    // Cancel stops the running play and puts back the current snapshot, here the start. Both the
    // player's and the interface's idea of a running play have to end, or the next play would be
    // held up.
    undo.Cancel();
    EXPECT_FALSE(player.IsPlayInProgress());
    EXPECT_FALSE(PuzzleUIManager::Instance->IsDuringPlay());
    EXPECT_EQ(board.State().player.x, 0);
    EXPECT_EQ(board.State().player.y, 0.0f);
    EXPECT_EQ(undo.CurrentSnapshotIndex(), 0);
    // The cancelled play leaves no entry behind, so the list is as empty as before it.
    EXPECT_EQ(undo.ActionCount(), 0);
    // The board is playable again.
    ASSERT_TRUE(board.Do("MU"));
    // The new play builds on the start snapshot that is still stored, which makes its result
    // number 1.
    EXPECT_EQ(undo.CurrentSnapshotIndex(), 1);
}

TEST(UndoManagerTest, FallingIntoAHoleAfterAPlayIsUndoneToThePlayBefore) {
    // Move Up brings the player to (0, 1), and the hole is at x = 2 on that upper row. One
    // finished play therefore lies before the fall.
    UndoBoard board({"..O..", "P...."});
    ASSERT_TRUE(board.Do("MU"));
    PlayerToolsManager::Instance->SelectMoveAction();
    board.Board().GetPlayer().OnPlay(static_cast<int>(Direction::Right));
    ASSERT_FALSE(board.Board().RunUntilPlayEnds(board.Board().FramesFor(10.0f)).finished);
    // Undo is available during the unfinished play because the index is 1, while in the test above
    // it was 0.
    ASSERT_TRUE(board.Undo().UndoButton().m_interactable);
    // Undo during a play cancels it and also steps back over the play before. From index 1 it goes
    // to 0, so the player is at (0, 0) and not at (0, 1), where a cancel would have left it.
    board.Undo().Undo();
    EXPECT_EQ(board.Undo().CurrentSnapshotIndex(), 0);
    EXPECT_EQ(board.State().player.x, 0);
    EXPECT_EQ(board.State().player.z, 0);
    EXPECT_FALSE(board.Board().GetPlayer().IsPlayInProgress());
}

// One row: the operations before the reset, its mode, and the history and tool expected after it.
// With ClearAllActionsIfFirstSnapshot, Push Right and Move Up leave index 2, so the first reset
// goes to 0 and keeps two entries and three snapshots. After one more X the index is already 0,
// and the same mode empties everything.
struct ResetCase {
    const char* name;
    std::vector<std::string> before;
    ResetMode mode;
    int currentIndex;
    int entries;
    int snapshots;
    PlayerAction tool;
};

// GoogleTest finds this by the type's namespace and prints the row's name in failures. Without it
// the raw bytes of the struct would be printed.
void PrintTo(const ResetCase& c, std::ostream* os) {
    *os << c.name;
}

class ResetModes : public ::testing::TestWithParam<ResetCase> {};

TEST_P(ResetModes, LeaveTheHistoryAndTheTool) {
    const ResetCase& c = GetParam();
    UndoBoard board(ROWS);
    ASSERT_TRUE(board.DoAll(c.before));
    // The mode decides about the history only. A loaded list at index -1 counts as being at its
    // start, so the conditional mode empties it at once.
    board.Undo().ResetPuzzle(c.mode);
    EXPECT_EQ(board.Undo().CurrentSnapshotIndex(), c.currentIndex);
    EXPECT_EQ(board.Undo().ActionCount(), c.entries);
    EXPECT_EQ(board.Undo().SnapshotCount(), c.snapshots);
    // A kept list selects the tool of its first entry, because that is the next play to make. An
    // emptied list falls back to Move.
    EXPECT_EQ(SelectedTool(), c.tool);
    // The board is at its start whatever the mode.
    EXPECT_EQ(board.State().player.x, 0);
    EXPECT_EQ(board.State().player.z, 0);
    EXPECT_EQ(board.State().crates[0].x, 2);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(UndoManagerTest, ResetModes, ::testing::Values(
    ResetCase{"DontClearAtALaterState",        {"PR", "MU"},            ResetMode::DontClearActions,               0,  2, 3, PlayerAction::Push},
    ResetCase{"DontClearAtTheStart",           {"PR", "MU", "X"},       ResetMode::DontClearActions,               0,  2, 3, PlayerAction::Push},
    ResetCase{"ClearAllAtALaterState",         {"PR", "MU"},            ResetMode::ClearAllActions,                -1, 0, 0, PlayerAction::Move},
    ResetCase{"ButtonAtALaterStateKeeps",      {"PR", "MU"},            ResetMode::ClearAllActionsIfFirstSnapshot, 0,  2, 3, PlayerAction::Push},
    ResetCase{"ButtonAtTheStartClears",        {"PR", "MU", "X"},       ResetMode::ClearAllActionsIfFirstSnapshot, -1, 0, 0, PlayerAction::Move},
    // A loaded list without snapshots: the first entry's tool is selected;
    // the button then empties the list.
    ResetCase{"DontClearLoadedList",           {"L:GL,MU"},             ResetMode::DontClearActions,               -1, 2, 0, PlayerAction::Pull},
    ResetCase{"ButtonOnALoadedList",           {"L:GL,MU"},             ResetMode::ClearAllActionsIfFirstSnapshot, -1, 0, 0, PlayerAction::Move},
    ResetCase{"NothingToReset",                {},                      ResetMode::ClearAllActionsIfFirstSnapshot, -1, 0, 0, PlayerAction::Move}
), [](const ::testing::TestParamInfo<ResetCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(UndoManagerTest, DontClearLoadedListSelectsTheFirstToolEvenAfterAnotherWasChosen) {
    UndoBoard board(ROWS);
    ASSERT_TRUE(board.Do("L:GL,MU"));
    // Loading had already selected Pull. Choosing Push in between makes sure the tool checked
    // below comes from the reset and is not left over from the load.
    PlayerToolsManager::Instance->SelectPushAction();
    board.Undo().ResetPuzzle(ResetMode::DontClearActions);
    EXPECT_EQ(SelectedTool(), PlayerAction::Pull);
}

TEST(UndoManagerTest, TheNextRecordedToolIsSelectedAfterJumpsButNotAfterOrdinaryPlays) {
    UndoBoard board(ROWS);
    // Three plays with three different tools, so each position in the history has its own expected
    // tool.
    ASSERT_TRUE(board.DoAll({"PR", "MU", "GD"}));
    // After an ordinary play the tool stays what the player chose.
    EXPECT_EQ(SelectedTool(), PlayerAction::Pull);
    // Goes from index 3 to 1. Undo counts as a jump, so the tool now follows the recorded plays
    // and not the player's last choice.
    ASSERT_TRUE(board.DoAll({"U", "U"}));
    EXPECT_EQ(SelectedTool(), PlayerAction::Move);  // entry 1 is next
    ASSERT_TRUE(board.Do("U"));
    EXPECT_EQ(SelectedTool(), PlayerAction::Push);
    // The tap leads to snapshot 2, after entry 1. The next entry is number 2, Pull Down, and its
    // tool is selected, not the tool of the tapped entry.
    ASSERT_TRUE(board.Do("T1"));
    EXPECT_EQ(SelectedTool(), PlayerAction::Pull);
    // At the end of the list, the last entry's tool.
    ASSERT_TRUE(board.Do("R"));
    EXPECT_EQ(SelectedTool(), PlayerAction::Pull);
}

TEST(UndoManagerTest, NextActionIsTheEntryAtTheCurrentIndex) {
    UndoBoard board(ROWS);
    UndoManager& undo = board.Undo();
    // Index -1 means that nothing is stored, and the answer is a null pointer. Callers have to
    // check it before use, as the ASSERT below does.
    EXPECT_EQ(undo.GetNextActionUI(), nullptr);  // index -1
    ASSERT_TRUE(board.Do("L:PR,MU"));
    EXPECT_EQ(undo.GetNextActionUI(), nullptr);  // still -1: nothing stored
    ASSERT_TRUE(board.Do("R"));
    ASSERT_NE(undo.GetNextActionUI(), nullptr);
    // After one redo the index is 1, and entry 1 is the play that leads on from there. The index
    // of the current snapshot thus serves directly as the index of the next entry.
    EXPECT_EQ(undo.GetNextActionUI()->GetPlayerPlay(), ParsePlay("MU"));
    ASSERT_TRUE(board.Do("U"));
    EXPECT_EQ(undo.GetNextActionUI()->GetPlayerPlay(), ParsePlay("PR"));
    // Two redos bring the index to 2, one past the last entry of a list of two.
    ASSERT_TRUE(board.DoAll({"R", "R"}));
    EXPECT_EQ(undo.GetNextActionUI(), nullptr);  // beyond the list
}

TEST(UndoManagerTest, ButtonsFollowTheHistory) {
    {
        // The inner block ends this board before the next one is made, so the two do not exist at
        // the same time.
        UndoBoard noSolution(ROWS);
        noSolution.Undo().RefreshButtons();
        EXPECT_FALSE(noSolution.Undo().HintsButton().m_interactable);
    }
    UndoBoard board(ROWS, std::vector<int32_t>{11, 0});
    UndoManager& undo = board.Undo();
    // Reads the buttons anew on each call, in the order undo, redo, hints, so one comparison
    // covers the three.
    auto buttons = [&] {
        return std::vector<bool>{undo.UndoButton().m_interactable, undo.RedoButton().m_interactable,
                                 undo.HintsButton().m_interactable};
    };
    undo.RefreshButtons();
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, true}));
    ASSERT_TRUE(board.Do("PR"));
    // At index 1 of one entry there is a state to go back to and none ahead. After the undo below
    // the two swap, while hints depend only on the puzzle having a solution.
    EXPECT_EQ(buttons(), (std::vector<bool>{true, false, true}));
    ASSERT_TRUE(board.Do("U"));
    EXPECT_EQ(buttons(), (std::vector<bool>{false, true, true}));
    ASSERT_TRUE(board.Do("L:MU"));
    // With a loaded list the index is -1: nothing to undo, but redo can play the first entry.
    EXPECT_EQ(buttons(), (std::vector<bool>{false, true, true}));
    EXPECT_GT(UIContextsManager::Main->ButtonInteractabilityCalls(), 0);
}

TEST(UndoManagerTest, ClearSnapshotsTurnsHintsIntoOrdinaryEntries) {
    // The codes stand for Push Right, Move Up and Move Right.
    UndoBoard board(ROWS, std::vector<int32_t>{11, 0, 1});
    UndoManager& undo = board.Undo();
    undo.ShowHints(1.0f, true);
    ASSERT_EQ(undo.ActionCount(), 3);
    ASSERT_TRUE(board.Do("R"));
    // Playing the first hint does not take the mark off the others. The mark goes only when the
    // snapshots are cleared below.
    EXPECT_TRUE(undo.Actions()[1].IsSolution);
    // Drops the stored states but keeps the three plays, which from here on are ordinary entries
    // without the solution look.
    undo.ClearSnapshots();
    EXPECT_EQ(undo.CurrentSnapshotIndex(), -1);
    EXPECT_EQ(undo.SnapshotCount(), 0);
    ASSERT_EQ(undo.ActionCount(), 3);
    for (const UndoActionUI& entry : undo.Actions()) {
        EXPECT_FALSE(entry.IsSolution);
        EXPECT_FALSE(entry.IsSolutionVisualShown());
    }
    // The entries are still there, but at index -1 none of them counts as next.
    EXPECT_EQ(undo.GetNextActionUI(), nullptr);
}

TEST(UndoManagerTest, ForceSnapshotRefusesAnIndexThatIsNotStored) {
    UndoBoard board(ROWS);
    ASSERT_TRUE(board.Do("PR"));
    // One play stores snapshots 0 and 1, so 2 is just past the end. -1 is refused too, although
    // the current index uses that value when nothing is stored.
    board.Undo().ForceSnapshot(2);
    board.Undo().ForceSnapshot(-1);
    // Both calls must leave index and board alone, so the crate is still at x = 4, where Push
    // Right took it.
    EXPECT_EQ(board.Undo().CurrentSnapshotIndex(), 1);
    EXPECT_EQ(board.State().crates[0].x, 4);
    EXPECT_TRUE(board.Log().Contains(engine::LogLevel::Error, "no snapshot 2"));
    EXPECT_TRUE(board.Log().Contains(engine::LogLevel::Error, "no snapshot -1"));
}

TEST(UndoManagerTest, ObjectRegisteredAfterASnapshotIsLeftAloneByIt) {
    UndoBoard board(ROWS);
    ASSERT_TRUE(board.Do("PR"));
    // A crate added to the board after snapshots 0 and 1 were taken.
    PuzzleManager& puzzle = board.Board().Board();
    auto description = std::make_shared<CrateDescription>();
    // A free tile on the upper row, away from the player and from the first crate at (4, 0).
    description->m_position = {4, 0, 1};
    Obstacle* added = puzzle.CreateObstacle(description).obstacle;
    ASSERT_NE(added, nullptr);
    engine::Transform& transform = added->GetGameObject().GetTransform();
    // A copy of the position, taken before the jump. The transform is held by reference and shows
    // the crate's place after it.
    const engine::Vector3 where = transform.Position();
    // Snapshot 0 has no record for the new crate. Restoring must pass over it and not move it to
    // some default place.
    board.Undo().ForceSnapshot(0);
    EXPECT_EQ(transform.Position(), where);
}

TEST(UndoManagerTest, DisabledObjectsGetTheirRecordBackAndDestroyedOnesAreForgotten) {
    UndoBoard board(ROWS);
    ASSERT_TRUE(board.Do("PR"));
    // The crate is looked up under its starting tile although Push Right has taken it to x = 4.
    // The reference is kept for the rest of the test, until the object is destroyed.
    engine::GameObject& crate = board.Board().Board().PositionToObstacle().at({2, 0, 0})->GetGameObject();
    crate.SetActive(false);
    // Being inactive must not exclude an object from a restore, or it would reappear later in a
    // place that belongs to another state.
    board.Undo().ForceSnapshot(0);
    EXPECT_EQ(ExtensionMethods::ToVector3IntZeroY(crate.GetTransform().Position()).x, 2);

    crate.SetActive(true);
    board.Undo().ForceSnapshot(1);
    // Adds a third snapshot, so the destroyed crate has to be removed from several snapshots and
    // not just from the current one.
    ASSERT_TRUE(board.Do("MU"));
    ASSERT_EQ(board.Undo().SnapshotCount(), 3);
    EXPECT_EQ(ExtensionMethods::ToVector3IntZeroY(crate.GetTransform().Position()).x, 4);
    // The pointers are collected while the crate still exists. After its destruction they are
    // compared as addresses and not followed.
    const std::vector<ObjectWithState*> parts = {crate.GetComponent<Crate>(),
                                                 crate.GetComponent<MovableObject>()};
    engine::Runtime::Current().GetWorld().DestroyImmediate(&crate);
    // Each part of the crate has its own records, so each snapshot is searched for both. One left
    // behind would make a later restore reach into a destroyed object.
    for (const UndoManager::PuzzleSnapshot& snapshot : board.Undo().Snapshots())
        for (std::size_t i = 0; i < snapshot.Count(); ++i)
            for (ObjectWithState* part : parts) EXPECT_NE(snapshot.ObjectAt(i), part);
    // The other objects are still restored (the board's own maps are not
    // asked: the crate was taken away behind the board's back).
    board.Undo().ForceSnapshot(1);
    // Move Up had taken the player to row 1, so being back at the origin shows that the restore
    // ran through to the remaining objects.
    EXPECT_EQ(board.Board().GetPlayer().GetTransform().Position(), engine::Vector3(0.0f));
}

}  // namespace
}  // namespace sw::testing
