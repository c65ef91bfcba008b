// The action list's entries: what each shows of its play and of where the
// board stands in the history, and what a tap on one does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/runtime.h"
#include "platform/engine/tween.h"
#include "undo/undo_manager.h"
#include "undo/undo_test_support.h"

namespace sw::testing {
namespace {

using Color = UndoActionUI::LocatorColor;

// The player starts at (0, 0) and the crate at x = 2 on the same row. Row z = 1 is open, so a
// change of the player's z tells whether Move Up has been played in the current state.
const std::vector<std::string> ROWS = {".....", "P.c.."};

// Lets the width and slide-in animations end.
void FinishAnimations(UndoBoard& board) {
    // Widths and slide offsets move towards their end values over several frames. Tests that
    // compare them exactly must call this first, or they would read a value from the middle of the
    // way.
    board.Board().Runtime().RunFrames(30);
}

TEST(UndoActionUITest, LoadedEntriesAreUnplayedUntilRedoneAndTheMarkerFollowsTheBoard) {
    UndoBoard board(ROWS);
    // Loading adds three entries but no snapshot, so the current index is -1 and none of the
    // entries counts as played.
    ASSERT_TRUE(board.Do("L:PR,MU,MR"));
    FinishAnimations(board);
    // A reference to the live list, not a copy: the same name shows the entries again after the
    // redos below.
    const auto& entries = board.Undo().Actions();
    ASSERT_EQ(entries.size(), 3u);
    // An entry without a stored result is small, hides its image and does not react to a tap. Its
    // marker has the plain colour, because the state it stands for does not exist yet.
    for (const UndoActionUI& entry : entries) {
        EXPECT_EQ(entry.Scale(), UndoActionUI::NOT_PLAYED_SCALE);
        EXPECT_FALSE(entry.GetActionImage().m_visible);
        EXPECT_FALSE(entry.ActionImageButton().m_interactable);
        EXPECT_EQ(entry.GetSnapshotIndexLocator().m_color, Color::Button);
    }
    // The start is where the board stands.
    EXPECT_TRUE(entries[0].GetFirstSnapshotLocator().m_shown);
    EXPECT_EQ(entries[0].GetFirstSnapshotLocator().m_color, Color::Accent);
    EXPECT_EQ(entries[0].GetFirstSnapshotLocator().m_width, UndoActionUI::SNAPSHOT_LOCATOR_ACTIVE_WIDTH);
    // Only the first entry shows a marker for the start. Each later entry begins where the one
    // before it ends, and that state already has a marker.
    EXPECT_FALSE(entries[1].GetFirstSnapshotLocator().m_shown);

    // Each redo plays one loaded entry live and stores the state after it, so the board ends at
    // index 3 with four snapshots.
    ASSERT_TRUE(board.DoAll({"R", "R", "R"}));
    FinishAnimations(board);
    for (const UndoActionUI& entry : entries) {
        EXPECT_EQ(entry.Scale(), UndoActionUI::PLAYED_SCALE);
        EXPECT_TRUE(entry.GetActionImage().m_visible);
        EXPECT_TRUE(entry.SnapshotLocatorButton().m_interactable);
    }
    // The board has left the start, so the first marker gives up both the accent colour and the
    // wider size.
    EXPECT_EQ(entries[0].GetFirstSnapshotLocator().m_color, Color::Button);
    EXPECT_EQ(entries[0].GetFirstSnapshotLocator().m_width, UndoActionUI::SNAPSHOT_LOCATOR_DEFAULT_WIDTH);
    EXPECT_EQ(entries[1].GetSnapshotIndexLocator().m_color, Color::Button);
    // The marker of entry i stands for snapshot i + 1. Entry 2 therefore marks snapshot 3, the
    // current one, and entry 1 marks snapshot 2 and stays plain.
    EXPECT_EQ(entries[2].GetSnapshotIndexLocator().m_color, Color::Accent);
    EXPECT_EQ(entries[2].GetSnapshotIndexLocator().m_width, UndoActionUI::SNAPSHOT_LOCATOR_ACTIVE_WIDTH);
    EXPECT_EQ(entries[1].GetSnapshotIndexLocator().m_width, UndoActionUI::SNAPSHOT_LOCATOR_DEFAULT_WIDTH);
}

TEST(UndoActionUITest, ShowsItsPlayAndNumber) {
    UndoBoard board(ROWS);
    ASSERT_TRUE(board.Do("L:MU,PR,GD,GL"));
    const auto& entries = board.Undo().Actions();
    // The sprite follows the tool, and the rotation is -90 degrees times the direction's number:
    // Up 0, Right -90, Down -180, Left -270.
    const struct {
        const char* sprite;
        float rotation;
    } expected[] = {
        {"MoveAction", 0.0f}, {"PushAction", -90.0f}, {"PullAction", -180.0f}, {"PullAction", -270.0f}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].GetActionImage().m_sprite, expected[i].sprite);
        EXPECT_EQ(entries[i].GetActionImage().m_rotationZ, expected[i].rotation);
        EXPECT_EQ(entries[i].ActionNumberText(), std::to_string(i + 1));
        // The corresponding snapshot is the one before the play, so entry 0 belongs to snapshot 0
        // while its number on screen is 1.
        EXPECT_EQ(entries[i].CorrespondingSnapshotIndex(), static_cast<int>(i));
    }
}

TEST(UndoActionUITest, TapGoesToTheStateAfterTheEntryOnlyWhenItWasPlayed) {
    UndoBoard board(ROWS);
    ASSERT_TRUE(board.DoAll({"PR", "MU", "L:PR,MU,MR"}));  // loaded: nothing stored
    UndoManager& undo = board.Undo();
    // Entry 0 has the same play as the one made before loading, but its old snapshot went with the
    // load. The click reports that nothing was done and the index stays at -1.
    EXPECT_FALSE(undo.GetActionUI(0)->ActionImageButton().Click());
    EXPECT_EQ(undo.CurrentSnapshotIndex(), -1);

    ASSERT_TRUE(board.DoAll({"R", "R", "R"}));
    // A tap leads to the state after the entry, index i + 1. From index 3, entry 0 leads to
    // snapshot 1: the crate already pushed to x = 4, the player still on row 0.
    EXPECT_TRUE(undo.GetActionUI(0)->ActionImageButton().Click());
    EXPECT_EQ(undo.CurrentSnapshotIndex(), 1);
    EXPECT_EQ(board.State().crates[0].x, 4);
    EXPECT_EQ(board.State().player.z, 0);
    // The marker is a second button to the same state as the image. Entry 1 leads to snapshot 2,
    // after Move Up.
    EXPECT_TRUE(undo.GetActionUI(1)->SnapshotLocatorButton().Click());
    EXPECT_EQ(undo.CurrentSnapshotIndex(), 2);
    EXPECT_EQ(board.State().player.z, 1);
}

TEST(UndoActionUITest, NewEntriesSlideInAndCutOnesStopAnimating) {
    UndoBoard board(ROWS);
    ASSERT_TRUE(board.Do("PR"));
    const UndoActionUI& first = board.Undo().Actions()[0];
    // Lets the first entry come to rest, so the offsets checked next are end values.
    FinishAnimations(board);
    EXPECT_EQ(first.ActionImageScalerSlideOffset(), 0.0f);
    EXPECT_EQ(first.GetSnapshotIndexLocator().m_slideOffset, 0.0f);

    ASSERT_TRUE(board.Do("MU"));
    // This reference is used only until the entry is cut. Afterwards the place is read again
    // through Actions(), as a reference to a removed element must not be followed.
    const UndoActionUI& second = board.Undo().Actions()[1];
    // Half way through its slide the entry is cut off by another play.
    ASSERT_TRUE(board.Do("U"));
    EXPECT_GT(second.ActionImageScalerSlideOffset(), 0.0f);
    // The board is at index 1 and the recorded next play is Move Up. Move Right differs, so the
    // old entry goes and the new one takes its place, leaving two in the list.
    ASSERT_TRUE(board.Do("MR"));  // cuts entry 1 and adds a new one
    EXPECT_EQ(board.Undo().ActionCount(), 2);
    // The replacement starts its own slide and does not take over a finished or half-finished one.
    EXPECT_GT(board.Undo().Actions()[1].ActionImageScalerSlideOffset(), 0.0f);
    FinishAnimations(board);
    EXPECT_EQ(board.Undo().Actions()[1].ActionImageScalerSlideOffset(), 0.0f);
}

TEST(UndoActionUITest, StripScrollsToKeepTheCurrentMarkerInView) {
    UndoBoard board(ROWS);
    UndoManager& undo = board.Undo();
    // The viewport shows three entries and the list will have ten, so the strip really has to
    // scroll.
    undo.ActionsDoneScrollRect().m_viewportHeight = 3.0f * UndoActionUI::HEIGHT;
    std::string plays = "L:MU";
    // Adds nine plays to the first Move Up. Up and Down alternate, so the player goes back and
    // forth between the two rows and each play has room to move.
    for (int i = 0; i < 9; ++i) plays += i % 2 == 0 ? ",MD" : ",MU";
    ASSERT_TRUE(board.Do(plays));
    // Nothing is stored yet, so the current marker is the one of the start, at the bottom end of
    // the strip.
    EXPECT_EQ(undo.ScrollTarget(), 0.0f);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(board.Do("R"));
    // The marker of the last state is at the top of the content.
    EXPECT_EQ(undo.ScrollTarget(), 1.0f);
    // The target is set at once but the strip moves there over the following frames, so position
    // and target differ until it has arrived.
    EXPECT_TRUE(undo.IsPositioningScrollView());
    board.Board().Runtime().RunFrames(120);
    EXPECT_FALSE(undo.IsPositioningScrollView());
    // The tolerance is one unit of height out of the height of ten entries, because the glide may
    // stop just short of its target.
    EXPECT_NEAR(undo.ActionsDoneScrollRect().m_verticalNormalizedPosition, 1.0f,
                1.0f / (10 * UndoActionUI::HEIGHT));
    // Back at the start the strip goes back to its bottom end.
    undo.ResetPuzzle(UndoManager::ResetMode::DontClearActions);
    EXPECT_EQ(undo.ScrollTarget(), 0.0f);
}

// Every entry shows exactly what its place, the current snapshot and the
// stored snapshots say, after any walk through the history; the list only
// sets again the entries whose look changed, so this holds it to the rule.
TEST(UndoActionUITest, EveryEntryAgreesWithTheHistoryAfterEveryOperation) {
    // The walks mix the ways the history can change: plays that extend or cut it, undo, redo, taps
    // (T), resets (X), loading (L) and clearing the snapshots (CS). In the second walk the last X
    // empties the list.
    const std::vector<std::vector<std::string>> walks = {
        {"MR", "MU", "ML", "U", "U", "R", "T0", "R", "R", "MD", "U", "U", "U", "MR", "X", "R"},
        {"L:PR,MU,MR", "R", "R", "U", "U", "R", "R", "R", "CS", "R", "T1", "X", "X"},
        {"MR", "U", "MU", "MD", "T0", "L:MU,MD", "R", "U", "R", "R", "MR", "U", "T1"},
    };
    for (const auto& walk : walks) {
        UndoBoard board(ROWS);
        // Checks after each step and not just at the end, since an entry left with an old look
        // could be put right by a later step and go unnoticed.
        for (std::size_t step = 0; step < walk.size(); ++step) {
            ASSERT_TRUE(board.Do(walk[step])) << walk[step];
            const UndoManager& undo = board.Undo();
            const int current = undo.CurrentSnapshotIndex();
            const int count = undo.SnapshotCount();
            const auto& entries = undo.Actions();
            for (std::size_t k = 0; k < entries.size(); ++k) {
                const auto i = static_cast<int>(k);
                const UndoActionUI& entry = entries[k];
                const std::string where =
                    "step " + std::to_string(step) + " (" + walk[step] + "), entry " + std::to_string(i);
                // Entry i is played when snapshot i + 1 is stored. With three snapshots, entries 0
                // and 1 are played and entry 2 is not; with none, the right side is -1 and no
                // entry is.
                const bool played = i < count - 1;
                EXPECT_EQ(entry.CorrespondingSnapshotIndex(), i) << where;
                EXPECT_EQ(entry.ActionNumberText(), std::to_string(i + 1)) << where;
                EXPECT_EQ(entry.Scale(), played ? UndoActionUI::PLAYED_SCALE : UndoActionUI::NOT_PLAYED_SCALE)
                    << where;
                EXPECT_EQ(entry.ActionImageButton().m_interactable, played) << where;
                EXPECT_EQ(entry.GetSnapshotIndexLocator().m_color,
                          current == i + 1 && count > 0 ? Color::Accent : Color::Button)
                    << where;
                // The start marker is accented at index 0 and also at -1, where nothing is stored
                // and the board counts as standing before the first entry.
                if (i == 0) {
                    EXPECT_EQ(entry.GetFirstSnapshotLocator().m_color,
                              current <= 0 ? Color::Accent : Color::Button)
                        << where;
                }
            }
        }
    }
}

}  // namespace
}  // namespace sw::testing
