// The undo history on a live board: plays, undo, redo, resets, cancels and
// jumps, as sequences of operations with the history and the board they
// must leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/player.h"
#include "gameplay/puzzle_manager.h"
#include "input/player_tools_manager.h"
#include "undo/undo_manager.h"
#include "undo/undo_test_support.h"

namespace sw::testing {
namespace {

// Row z = 1 is open; on row z = 0 the player starts at x = 0 and a crate at
// x = 2. Push Right sends the crate to the far end (x = 4); Move Up takes the
// player to (0, 1); Move Right takes it to x = 3, or to x = 1 while the crate
// still stands at x = 2.
const std::vector<std::string> ROWS = {".....", "P.c.."};

// One sequence and what it must leave. In OtherPlayCutsTheFuture, the undo after Push Right and
// Move Up returns to index 1. Move Right differs from the recorded Move Up, so entry 1 is
// replaced: index 2, two entries, three snapshots. The player reaches x = 3, next to the crate at
// x = 4.
struct HistoryCase {
    const char* name;
    // Plays are written as tool and direction. U is undo, R redo, X the reset, C cancel, CS clears
    // the snapshots, T0 taps entry 0 and L: loads a list. A leading ~ starts a play and leaves it
    // running for the next operation.
    std::vector<std::string> operations;
    // -1 when no snapshot is stored, 0 at the start, otherwise the number of plays made up to the
    // board.
    int currentIndex;
    int entries;
    // One more than the entries when the whole list was played. Loaded entries have none until
    // they are redone.
    int snapshots;
    int playerX, playerZ;
    // The crate's z is not listed, as these sequences move it along its own row at most.
    int crateX;
};

void PrintTo(const HistoryCase& c, std::ostream* os) {
    *os << c.name;
}

class UndoHistoryTable : public ::testing::TestWithParam<HistoryCase> {};

// Runs a sequence on a fresh board. After CS, redo plays the first entry on the board as it
// stands: Push Right from (0, 1) meets nothing, the player stays on row 1, and the state before
// that play becomes the new snapshot 0.
TEST_P(UndoHistoryTable, LeavesTheHistoryAndTheBoard) {
    const HistoryCase& c = GetParam();
    UndoBoard board(ROWS);
    // Stops here if an operation fails, because the numbers expected below belong to the complete
    // sequence.
    ASSERT_TRUE(board.DoAll(c.operations));
    UndoManager& undo = board.Undo();
    EXPECT_EQ(undo.CurrentSnapshotIndex(), c.currentIndex);
    EXPECT_EQ(undo.ActionCount(), c.entries);
    EXPECT_EQ(undo.SnapshotCount(), c.snapshots);
    const BoardGridState state = board.State();
    EXPECT_EQ(state.player.x, c.playerX);
    EXPECT_EQ(state.player.z, c.playerZ);
    EXPECT_EQ(state.player.y, 0.0f);
    // An ASSERT, because the next check reads the first crate and must not do so on an empty list.
    ASSERT_EQ(state.crates.size(), 1u);
    EXPECT_EQ(state.crates[0].x, c.crateX);
    // Nothing is left running, and the history's invariants hold.
    EXPECT_FALSE(board.Board().GetPlayer().IsPlayInProgress());
    // There can be at most the start and one state for each entry. After loading two plays and one
    // redo it is 2 <= 3, as the second play has no result yet.
    EXPECT_LE(undo.SnapshotCount(), undo.ActionCount() + 1);
    // Both sides must agree: an index of -1 with snapshots stored, or a valid index with none,
    // would make undo and redo work from a state that does not match the history.
    EXPECT_EQ(undo.CurrentSnapshotIndex() == -1, undo.SnapshotCount() == 0);
    EXPECT_FALSE(board.Log().Contains(engine::LogLevel::Error, ""));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sequences, UndoHistoryTable, ::testing::Values(
    //            name                                 operations                              idx ent snp  px pz  cx
    HistoryCase{"OnePlay",                            {"PR"},                                  1,  1,  2,  0, 0,  4},
    HistoryCase{"TwoPlays",                           {"PR", "MU"},                            2,  2,  3,  0, 1,  4},
    HistoryCase{"Undo",                               {"PR", "MU", "U"},                       1,  2,  3,  0, 0,  4},
    HistoryCase{"UndoToTheStart",                     {"PR", "MU", "U", "U"},                  0,  2,  3,  0, 0,  2},
    HistoryCase{"UndoAtTheStartDoesNothing",          {"PR", "U", "U"},                        0,  1,  2,  0, 0,  2},
    HistoryCase{"RedoAfterUndoJumps",                 {"PR", "MU", "U", "U", "R"},             1,  2,  3,  0, 0,  4},
    HistoryCase{"RedoAtTheEndDoesNothing",            {"PR", "R"},                             1,  1,  2,  0, 0,  4},
    HistoryCase{"RecordedNextPlayByHandKeepsFuture",  {"PR", "MU", "U", "U", "PR"},            1,  2,  3,  0, 0,  4},
    HistoryCase{"OtherPlayCutsTheFuture",             {"PR", "MU", "U", "MR"},                 2,  2,  3,  3, 0,  4},
    HistoryCase{"OtherPlayAtTheStartCutsAll",         {"PR", "MU", "U", "U", "MR"},            1,  1,  2,  1, 0,  2},
    HistoryCase{"ResetKeepsTheList",                  {"PR", "MU", "X"},                       0,  2,  3,  0, 0,  2},
    HistoryCase{"ResetAtTheStartEmptiesTheList",      {"PR", "MU", "X", "X"},                  -1, 0,  0,  0, 0,  2},
    HistoryCase{"RedoAfterResetJumpsBack",            {"PR", "MU", "X", "R", "R"},             2,  2,  3,  0, 1,  4},
    HistoryCase{"UndoDuringAPlayGoesBeforeThePrevious",{"PR", "~MU", "U"},                     0,  1,  2,  0, 0,  2},
    HistoryCase{"CancelDuringAPlay",                  {"PR", "~MU", "C"},                      1,  1,  2,  0, 0,  4},
    HistoryCase{"CancelOfTheFirstPlay",               {"~MR", "C"},                            0,  0,  1,  0, 0,  2},
    HistoryCase{"PlayAfterACancel",                   {"~MR", "C", "PR"},                      1,  1,  2,  0, 0,  4},
    HistoryCase{"RedoDuringAPlayCancelsItFirst",      {"PR", "MU", "U", "U", "~MR", "R"},      1,  2,  3,  0, 0,  4},
    HistoryCase{"TapOnAnEntry",                       {"PR", "MU", "T0"},                      1,  2,  3,  0, 0,  4},
    HistoryCase{"TapOnTheLastEntry",                  {"PR", "MU", "U", "U", "T1"},            2,  2,  3,  0, 1,  4},
    HistoryCase{"LoadedPlaysAreRedoneLive",           {"L:PR,MU", "R", "R"},                   2,  2,  3,  0, 1,  4},
    HistoryCase{"LoadedPlaysOneRedo",                 {"L:PR,MU", "R"},                        1,  2,  2,  0, 0,  4},
    HistoryCase{"LoadedFirstPlayByHandMatches",       {"L:PR,MU", "PR"},                       1,  2,  2,  0, 0,  4},
    HistoryCase{"LoadedOtherPlayCuts",                {"L:PR,MU", "MU"},                       1,  1,  2,  0, 1,  2},
    HistoryCase{"LoadingResetsTheBoard",              {"PR", "MU", "L:MR"},                    -1, 1,  0,  0, 0,  2},
    HistoryCase{"RedoPastStoredIntoLoaded",           {"L:PR,MU", "R", "U", "R", "R"},         2,  2,  3,  0, 1,  4},
    HistoryCase{"ClearSnapshotsKeepsEntries",         {"PR", "MU", "CS"},                      -1, 2,  0,  0, 1,  4},
    HistoryCase{"RedoAfterClearSnapshotsPlaysOnThisBoard",{"PR", "MU", "CS", "R"},             1,  2,  2,  0, 1,  4},
    HistoryCase{"PlayAfterClearSnapshotsMatchingFirst",{"PR", "MU", "CS", "PR"},               1,  2,  2,  0, 1,  4}
), [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace sw::testing
