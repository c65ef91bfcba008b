// Lists of plays: reading them back from the history, loading them (saved
// attempts, hints, the player's own solution) and solution codes.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "data/data_records.h"
#include "data/data_test_support.h"
#include "data/game_manager.h"
#include "data/player_data_manager.h"
#include "gameplay/player.h"
#include "gameplay/puzzle_manager.h"
#include "input/player_tools_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "puzzle/player_play.h"
#include "undo/undo_manager.h"
#include "undo/undo_test_support.h"

namespace sw::testing {
namespace {

// The last string is row z = 0 and the one before it z = 1. The player starts at (0, 0) and the
// crate at x = 2, so one Push Right sends the crate to x = 4, while the same push made from row 1
// meets nothing.
const std::vector<std::string> ROWS = {".....", "P.c.."};

// Keeps the order of the names and does not drop repeats, since a list of plays is compared entry
// by entry. The first letter is the tool (M, P or G for Move, Push or Pull), the second the
// direction.
std::vector<PlayerPlay> Plays(const std::vector<std::string>& names) {
    std::vector<PlayerPlay> plays;
    for (const std::string& name : names) plays.push_back(ParsePlay(name));
    return plays;
}

// The tools count 0 to 2 as Move, Push, Pull and the directions 0 to 3 as Up, Right, Down, Left.
// Push Down is therefore 1 * 10 + 2 = 12, and Pull Left is 2 * 10 + 3 = 23.
TEST(SolutionCodes, EncodeAndDecodeActionTimesTenPlusDirection) {
    EXPECT_EQ(PlayerPlay::FromSolutionCode(12), ParsePlay("PD"));
    EXPECT_EQ(ParsePlay("GU").ToSolutionCode(), 20);
    EXPECT_EQ(ParsePlay("GL").ToSolutionCode(), 23);
    EXPECT_EQ(ParsePlay("MU").ToSolutionCode(), 0);
    // Each value breaks one bound: -1 is negative, 4 and 9 have a direction above 3, 30 and 31
    // have action 3, and 123 has action 12. Each must come back as an empty optional, not as the
    // nearest play.
    for (int32_t bad : {-1, 4, 9, 30, 31, 123})
        EXPECT_FALSE(PlayerPlay::FromSolutionCode(bad).has_value()) << bad;
    // Decoding stops at the first code that is no play. 11 and 0 become Push Right and Move Up, 37
    // fails on its action, and the final 2 is dropped although it would be a valid Move Down.
    const DecodedSolution decoded = DecodeSolutionCodes({11, 0, 37, 2});
    EXPECT_EQ(decoded.m_plays, Plays({"PR", "MU"}));
    // This is the zero-based position of the bad code 37 in the list, not a code. That the last
    // code is also 2 is a coincidence.
    EXPECT_EQ(decoded.m_firstBadCode, 2);
    EXPECT_EQ(EncodeSolutionCodes(Plays({"PR", "GL", "MD"})), (std::vector<int32_t>{11, 23, 2}));
}

TEST(SolutionCodes, TextAsPeopleTypeItWithCommasSpacesOrBoth) {
    const struct {
        const char* text;
        std::vector<int32_t> codes;
    } good[] = {
        {"10,21 3", {10, 21, 3}},
        {"10, 21,", {10, 21}},
        {" 2\t11 ,20 ", {2, 11, 20}},
        {"", {}},
        {"023", {23}},
    };
    // Parsing is checked through encoding, so a text must survive the trip from text to plays to
    // codes. Runs of blanks, a tab and a comma after the last code are accepted, an empty text
    // gives no plays, and a leading zero is read as decimal: 023 is 23.
    for (const auto& c : good) EXPECT_EQ(EncodeSolutionCodes(ParseSolutionCodes(c.text)), c.codes) << c.text;
    // Reasons count codes from 1 and quote the text as typed. In "35" both digits are out of
    // range, and the action is the one reported. A comma with no code before it is an error,
    // unlike the comma that may end the text.
    const struct {
        const char* text;
        const char* reason;
    } bad[] = {
        {"10,x", "code 2 ('x') is not a number"},
        {"10 -1", "code 2 ('-1') is not a number"},
        {"99999999999", "code 1 ('99999999999') is not a number"},
        {"35", "code 1 ('35') is not a play: its action 3 is above 2"},
        {"2 14", "code 2 ('14') is not a play: its direction 4 is above 3"},
        {"10,,21", "code 2 is empty"},
        {",10", "code 1 is empty"},
    };
    for (const auto& c : bad) {
        try {
            ParseSolutionCodes(c.text);
            // Reached only when the parser did not throw. ADD_FAILURE records the failure and lets
            // the loop go on to the remaining texts.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const std::invalid_argument& e) {
            // Looks for the reason inside the message, so the parser may put other words around it
            // without breaking the test.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.text << ": " << e.what();
        }
    }
    // Command-line words, each with one or more codes.
    EXPECT_EQ(EncodeSolutionCodes(ParseSolutionCodes(std::vector<std::string>{"10,", "21", "3,0"})),
              (std::vector<int32_t>{10, 21, 3, 0}));
}

TEST(PlayRecords, ReadingThePlaysWholeOrUpToTheBoardAndCuttingThere) {
    UndoBoard board(ROWS);
    // Five plays give snapshots 0 to 5, and the two undos take the board from 5 back to 3. Entries
    // 3 and 4 (Move Down, Push Right) are then still in the list, ahead of the board.
    ASSERT_TRUE(board.DoAll({"MU", "MD", "MU", "MD", "PR", "U", "U"}));
    UndoManager& undo = board.Undo();
    // Leaving the puzzle keeps all five, also the two undone.
    EXPECT_EQ(undo.GetPlayerPlays(false), Plays({"MU", "MD", "MU", "MD", "PR"}));
    // Reading with false must leave the list as it was. The cutting read that follows depends on
    // it, because it needs undone entries to cut.
    EXPECT_EQ(undo.ActionCount(), 5);
    // The solved form keeps the plays up to the board and forgets the rest.
    EXPECT_EQ(undo.GetPlayerPlays(true), Plays({"MU", "MD", "MU"}));
    EXPECT_EQ(undo.ActionCount(), 3);
    // Three entries keep the start plus one snapshot for each of them. The cut has to shorten
    // entries and snapshots together, or a later redo would reach a state whose play is gone.
    EXPECT_EQ(undo.SnapshotCount(), 4);
    // The board at index 3 is now at the end of the shortened list, so redo has nothing left to go
    // to.
    EXPECT_FALSE(undo.RedoButton().m_interactable);
}

TEST(PlayRecords, ReadingUpToTheBoardBeforeAnyPlayCutsNothing) {
    UndoBoard board(ROWS);
    // Loading stores no snapshot, so the current index is -1 and no play leads up to the board.
    // The read gives an empty list, yet it must not take that as a reason to cut both loaded
    // entries.
    ASSERT_TRUE(board.Do("L:PR,MU"));
    EXPECT_TRUE(board.Undo().GetPlayerPlays(true).empty());
    EXPECT_EQ(board.Undo().ActionCount(), 2);
}

TEST(PlayRecords, LoadingNothingChangesNothingNotEvenTheBoard) {
    UndoBoard board(ROWS);
    // Leaves index 1 with two entries and three snapshots, a state in which a reset, a cut or a
    // cleared list would each change one of the numbers checked below.
    ASSERT_TRUE(board.DoAll({"PR", "MU", "U"}));
    const BoardGridState before = board.State();
    // An empty list returns the history to nobody: it is not the same as loading plays, which puts
    // the board back to its start and drops the stored snapshots.
    board.Undo().InitializeWithPlayerPlays({}, false);
    EXPECT_EQ(board.State(), before);
    EXPECT_EQ(board.Undo().CurrentSnapshotIndex(), 1);
    EXPECT_EQ(board.Undo().ActionCount(), 2);
    EXPECT_EQ(board.Undo().SnapshotCount(), 3);
}

TEST(PlayRecords, ListWithAPlayTheGameDoesNotKnowIsRefusedWhole) {
    UndoBoard board(ROWS);
    ASSERT_TRUE(board.DoAll({"PR", "MU"}));
    std::vector<PlayerPlay> plays = Plays({"MU", "PR"});
    // The first play stays valid and the second gets an action outside Move, Push and Pull. A
    // loader that checked while adding would already have replaced the history by the time it met
    // the second.
    plays[1].m_playerAction = static_cast<PlayerAction>(7);
    board.Undo().InitializeWithPlayerPlays(plays, false);
    EXPECT_TRUE(board.Log().Contains(engine::LogLevel::Error, "play 2 of the list to load (action 7"));
    EXPECT_EQ(board.Undo().ActionCount(), 2);
    EXPECT_EQ(board.Undo().CurrentSnapshotIndex(), 2);
    // The crate is still where Push Right left it, not at its start x = 2, so the refusal came
    // before the board was reset. The logged message counts plays from 1, hence "play 2".
    EXPECT_EQ(board.State().crates[0].x, 4);
}

TEST(PlayRecords, LoadingSelectsTheFirstToolAndRedoDoesNotDuplicateEntries) {
    UndoBoard board(ROWS);
    ASSERT_TRUE(board.Do("L:GL,PR"));
    // The first entry is Pull Left, so loading selects Pull before anything is played.
    EXPECT_EQ(PlayerToolsManager::Instance->m_selectedAction, PlayerAction::Pull);
    ASSERT_TRUE(board.Do("R"));
    // Redo plays the loaded entry live, and that play is recorded like one made by hand. It must
    // be matched with the entry already there, or the list would read Pull Left twice.
    EXPECT_EQ(board.Undo().GetPlayerPlays(false), Plays({"GL", "PR"}));
    EXPECT_FALSE(board.Undo().IsRedoingAction());
    // Stepping through with redo, the next recorded tool is selected.
    EXPECT_EQ(PlayerToolsManager::Instance->m_selectedAction, PlayerAction::Push);
}

// One row of the table: how many plays the solution has, the share asked for and the number of
// entries expected in the list.
struct HintShare {
    int solutionLength;
    float share;
    int entries;
};

class HintShares : public ::testing::TestWithParam<HintShare> {};

TEST_P(HintShares, GiveTheFloorOfTheShareAndAtLeastOne) {
    const HintShare& c = GetParam();
    // Move Up and Move Down one after the other, as long as asked.
    std::vector<int32_t> solution;
    for (int i = 0; i < c.solutionLength; ++i) solution.push_back(i % 2 == 0 ? 0 : 2);
    UndoBoard board(ROWS, solution);
    // With false as second argument the hints arrive as ordinary entries, so none may carry the
    // solution mark.
    board.Undo().ShowHints(c.share, false);
    EXPECT_EQ(board.Undo().ActionCount(), c.entries);
    for (const UndoActionUI& entry : board.Undo().Actions()) EXPECT_FALSE(entry.IsSolution);
}

INSTANTIATE_TEST_SUITE_P(PlayRecords, HintShares,
                         ::testing::Values(HintShare{7, 0.3f, 2}, HintShare{5, 0.1f, 1},
                                           HintShare{4, 0.5f, 2}, HintShare{6, 1.0f, 6},
                                           HintShare{3, 0.0f, 1}, HintShare{3, 2.0f, 3},
                                           HintShare{3, std::nanf(""), 1}));

TEST(PlayRecords, ForcedHintsAreMarkedShownAtTheFirstTileAndFollowedToolByTool) {
    TempDataFolder folder;
    UndoBoard board(ROWS, std::vector<int32_t>{11, 0, 21});  // Push Right, Move Up, Pull Right
    engine::CreateGameObject("PlayerData")->AddComponent<PlayerDataManager>();
    // Sound requests are counted statically, so earlier ones are cleared here to let the count of
    // 1 below stand for this call alone.
    SoundManager::ClearRequests();
    UndoManager& undo = board.Undo();

    undo.ShowHints(1.0f, true);
    ASSERT_EQ(undo.ActionCount(), 3);
    for (const UndoActionUI& entry : undo.Actions()) {
        EXPECT_TRUE(entry.IsSolution);
        EXPECT_TRUE(entry.IsSolutionVisualShown());
    }
    ASSERT_EQ(undo.HintEffectPositions().size(), 1u);
    // Three hints give a single effect, for the first play: Push Right from the player at x = 0
    // points to the tile at x = 1.
    EXPECT_EQ(undo.HintEffectPositions()[0], engine::Vector3(1.0f, 0.25f, 0.0f));
    EXPECT_EQ(SoundManager::PlayCount(sounds::OBJECTIVE_SUCCESS), 1u);
    EXPECT_EQ(PlayerToolsManager::Instance->m_selectedAction, PlayerAction::Push);
    // The record says hints were used.
    auto record = PlayerDataManager::Instance->GetPlayedPuzzleData(PuzzleManager::CurrentPuzzleData->m_guid);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->m_usedHints);

    // Following the hints by hand: after each play the next hint's tool.
    ASSERT_TRUE(board.Do("PR"));
    // Hints are followed tool by tool, unlike ordinary plays, after which the tool stays as
    // chosen. Move Up is next, so Move is selected without a tap by the player.
    EXPECT_EQ(PlayerToolsManager::Instance->m_selectedAction, PlayerAction::Move);
    ASSERT_TRUE(board.Do("MU"));
    EXPECT_EQ(PlayerToolsManager::Instance->m_selectedAction, PlayerAction::Pull);
    // Plays that match the hints move along the list without adding to it or cutting it.
    EXPECT_EQ(undo.ActionCount(), 3);
}

TEST(PlayRecords, NoHintsWithoutASolutionAndNoMarkOfHintsUsed) {
    TempDataFolder folder;
    UndoBoard board(ROWS);
    engine::CreateGameObject("PlayerData")->AddComponent<PlayerDataManager>();
    // Even a forced request ends with an error when the puzzle has no solution. It must end before
    // the record is touched, so the lookup below still finds none.
    board.Undo().ShowHints(0.5f, true);
    EXPECT_EQ(board.Undo().ActionCount(), 0);
    EXPECT_TRUE(board.Log().Contains(engine::LogLevel::Error, "no solution to give hints from"));
    EXPECT_EQ(PlayerDataManager::Instance->GetPlayedPuzzleData(PuzzleManager::CurrentPuzzleData->m_guid),
              nullptr);
}

TEST(PlayRecords, HintsOfTheirOwnPuzzleDoNotCountAsUsed) {
    TempDataFolder folder;
    UndoBoard board(ROWS, std::vector<int32_t>{11});
    engine::CreateGameObject("PlayerData")->AddComponent<PlayerDataManager>();
    // Hints still load in this mode, but a puzzle of the player's own gets no played record for
    // them.
    GameManager::Instance->m_currentGameMode = GameManager::GameMode::CreatedPuzzles;
    board.Undo().ShowHints(1.0f, false);
    EXPECT_EQ(board.Undo().ActionCount(), 1);
    EXPECT_EQ(PlayerDataManager::Instance->GetPlayedPuzzleData(PuzzleManager::CurrentPuzzleData->m_guid),
              nullptr);
    // Puts the mode back so the change does not outlast the test. The checks above are EXPECTs,
    // which do not return on failure, so this line is reached even when one of them fails.
    GameManager::Instance->m_currentGameMode = GameManager::GameMode::NormalPuzzles;
}

TEST(PlayRecords, MySolutionIsLoadedAsOrdinaryEntries) {
    TempDataFolder folder;
    UndoBoard board(ROWS);
    engine::CreateGameObject("PlayerData")->AddComponent<PlayerDataManager>();
    auto record = std::make_shared<PlayedPuzzleData>();
    // The order matters: after Move Up the player is on row 1, so Push Right finds no crate and
    // the crate stays at x = 2. Played in the other order the crate would end at x = 4.
    record->m_playerSolution = Plays({"MU", "PR"});
    PlayerDataManager::Instance->SetPlayedPuzzleData(*PuzzleManager::CurrentPuzzleData, record);
    board.Undo().ShowMySolution();
    ASSERT_EQ(board.Undo().ActionCount(), 2);
    EXPECT_FALSE(board.Undo().Actions()[0].IsSolution);
    // Loading only fills the list, and the two redos play it on the board.
    ASSERT_TRUE(board.DoAll({"R", "R"}));
    EXPECT_EQ(board.State().player.z, 1);
    EXPECT_EQ(board.State().crates[0].x, 2);  // pushed along row 1: nothing there
}

}  // namespace
}  // namespace sw::testing
