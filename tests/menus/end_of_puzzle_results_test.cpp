// The results screen after a solve, on the puzzle screen with its interface:
// the bar's end and the stars for a table of play counts, the input held
// while it fills, and a puzzle without a reference solution.

#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/completion_fixture.h"
#include "gameplay/end_of_puzzle_star.h"
#include "input/input_manager.h"
#include "localization/localization_manager.h"
#include "menus/end_of_puzzle_result_manager.h"
#include "menus/popup_prompt.h"
#include "menus/puzzle_fireworks.h"
#include "menus/puzzle_hud.h"
#include "menus/puzzle_ui_manager.h"
#include "online/firebase_manager.h"
#include "platform/engine/particle_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "themes/theme_listeners.h"

namespace sw {
namespace {

using testing::CatalogueWith;
using testing::PaddedSolution;
using testing::ReferenceOfLength;
using testing::SmallPuzzle;

// Shared steps for the tests on a running game. SolveIn stops at the solved screen before any star
// is lit, and RunSeconds then moves the game on, so a test picks the moment at which it looks at
// the bar.
class ResultsTest : public testing::CompletionTest {
protected:
    // The puzzle opened with its interface, then solved in `plays` plays.
    EndOfPuzzleResultManager& SolveIn(int reference, int plays,
                                      GameManager::GameMode mode = GameManager::GameMode::NormalPuzzles) {
        auto puzzle = SmallPuzzle(ReferenceOfLength(reference));
        StartApp(CatalogueWith(*puzzle));
        // This has to come before OpenPuzzle: the screen that opens must carry the interface,
        // since the solved context and the results manager read below belong to it.
        m_runtime->Scenes().Register(SceneLoader::PUZZLE_SCENE, [] {
            PuzzleScene::Build();
            PuzzleHud::Build();
        });
        OpenPuzzle(puzzle, mode);
        // The argument counts the plays added to the solving one, so 7 plays pass 6. The total may
        // be below the reference length: 7 plays against 8 is the new-best case.
        Play(PaddedSolution(plays - 1));
        // A fatal ASSERT would not compile here, because gtest allows it only in functions that
        // return void.
        EXPECT_EQ(UIContextsManager::Main->GetCurrentContext(), &PuzzleUIManager::PuzzleClearedContext());
        // The reference stands for the screen just solved. After a second SolveIn in the same
        // test, use the one that call returns.
        return *EndOfPuzzleResultManager::Instance;
    }
    void RunSeconds(float seconds) {
        // Sixty frames count as one second and the cast drops a part of a frame: 0.5 gives 30
        // frames, 2.5 gives 150.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) m_runtime->RunFrame();
    }
};

// FillTarget is static, so the table needs no running game. Between 8 and 12 plays each further
// play costs a quarter of the bar: 9 plays give 1 - 0.25 = 0.75, and the two-star mark at 10 falls
// on the middle, 0.5. Fewer plays than the reference stay at 1, and 40 plays stay at 0. A negative
// length counts as no reference, like zero.
TEST(EndOfPuzzleResultsFill, TargetFollowsThePlayCountAgainstTheMarks) {
    struct Case {
        int plays, length, threshold;
        float target;
    };
    // Length 8: the two-star mark is 10 and the bar is empty from 12 plays on.
    const Case cases[] = {{7, 8, 10, 1.0f},
                          {8, 8, 10, 1.0f},
                          {9, 8, 10, 0.75f},
                          {10, 8, 10, 0.5f},
                          {11, 8, 10, 0.25f},
                          {12, 8, 10, 0.0f},
                          {40, 8, 10, 0.0f},
                          // No reference solution: nothing to divide by, the bar is full.
                          {1, 0, 1, 1.0f},
                          {5, 0, 1, 1.0f},
                          {3, -2, 1, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.plays << " plays against " << c.length);
        EXPECT_FLOAT_EQ(EndOfPuzzleResultManager::FillTarget(c.plays, c.length, c.threshold), c.target);
    }
}

// One solve and what its results screen must show once the fill has ended. A reference of 0 stands
// for a puzzle without a reference solution; newBest is expected where the plays are fewer than a
// real reference.
struct StarsCase {
    int reference, plays;
    float bar;
    int stars;
    bool newBest;
};

// TEST_P needs a fixture that also carries the parameter; ResultsTest already brings the gtest
// base class, so the parameter interface alone is added.
class ResultsStarsTest : public ResultsTest, public ::testing::WithParamInterface<StarsCase> {};

TEST_P(ResultsStarsTest, TheBarFillsToTheRightStarsAndInputIsHeldUntilItEnds) {
    const StarsCase c = GetParam();
    EndOfPuzzleResultManager& results = SolveIn(c.reference, c.plays);
    // Checked before another frame is run: input is held from the solve on, not from the first
    // movement of the bar.
    EXPECT_FALSE(InputManager::Instance->IsInputAllowed());
    EXPECT_EQ(results.LitStars(), 0);
    RunSeconds(0.5f);
    EXPECT_GE(results.LitStars(), 1);  // the first star as the fill starts
    // A short fill may already be over after half a second, so the middle of the fill is checked
    // only for higher targets with a reference. Of the cases below, those with 7, 8 and 9 plays
    // against 8 get here.
    if (c.bar > 0.25f && c.reference > 0) {
        EXPECT_TRUE(results.IsFilling());
        EXPECT_FALSE(InputManager::Instance->IsInputAllowed());
    }
    // With the half second above this makes 2.5 seconds, by which even a full bar must have
    // stopped and given the input back.
    RunSeconds(2.0f);
    EXPECT_FALSE(results.IsFilling());
    EXPECT_TRUE(InputManager::Instance->IsInputAllowed());
    EXPECT_FLOAT_EQ(results.SliderValue(), c.bar);
    EXPECT_EQ(results.LitStars(), c.stars);
    EXPECT_EQ(results._newBestScoreBar->ActiveSelf(), c.newBest);
    if (c.newBest) {
        EXPECT_EQ(results._newBestScoreText->GetText(),
                  LocalizationManager::Text("HUD/New best", {std::to_string(c.plays)}));
    }
    // Fireworks only for three stars.
    EXPECT_EQ(PuzzleFireworks::Instance->_rockets->IsEmitting(), c.stars == 3);
    // The marks show the play counts; a puzzle without a reference has none.
    EXPECT_EQ(results._twoStarsThresholdImage->GetGameObject().ActiveSelf(), c.reference > 0);
    // The stars lit agree with the stars the record keeps.
    EXPECT_EQ(Record(PuzzleManager::CurrentPuzzleData->m_guid)->m_starsCount, c.stars);
}

// The last two cases show that the stars do not follow from the bar alone: without a reference it
// is full both times, yet one play earns two stars and three plays earn one. Neither counts as a
// new best, as there is no length to beat.
INSTANTIATE_TEST_SUITE_P(PlayCounts, ResultsStarsTest,
                         ::testing::Values(StarsCase{8, 7, 1.0f, 3, true}, StarsCase{8, 8, 1.0f, 3, false},
                                           StarsCase{8, 9, 0.75f, 2, false}, StarsCase{8, 12, 0.0f, 1, false},
                                           StarsCase{0, 1, 1.0f, 2, false}, StarsCase{0, 3, 1.0f, 1, false}));

TEST_F(ResultsTest, LeavingTheSolvedScreenBeforeTheFillEndsStopsItAndAllowsInput) {
    // Eight plays against 8 aim at a full bar, the longest fill, which leaves room to interrupt
    // it.
    EndOfPuzzleResultManager& results = SolveIn(8, 8);
    RunSeconds(0.6f);
    // Fatal, because with the fill already over the rest of the test would prove nothing about
    // stopping it.
    ASSERT_TRUE(results.IsFilling());
    UIContextsManager::Main->ChangeContext(&PuzzleUIManager::BeforePlayContext());
    EXPECT_FALSE(results.IsFilling());
    EXPECT_TRUE(InputManager::Instance->IsInputAllowed());
    // An uninterrupted fill would have ended within this time. A slider still below 1 shows that
    // the bar itself stopped, not just that IsFilling turned false, and the rockets show that the
    // three-star ending did not run later.
    RunSeconds(2.0f);
    EXPECT_LT(results.SliderValue(), 1.0f);
    EXPECT_FALSE(PuzzleFireworks::Instance->_rockets->IsEmitting());
}

TEST_F(ResultsTest, TheLikeButtonStaysHiddenOfflineAndTheOwnPuzzlesShowNoResults) {
    EndOfPuzzleResultManager& online = SolveIn(8, 8, GameManager::GameMode::OnlinePuzzles);
    RunSeconds(2.5f);
    // Nobody has signed in here, so the panel stays hidden although the mode is online; the stars
    // are awarded all the same.
    EXPECT_FALSE(online._likeButtonPanel->ActiveSelf());
    EXPECT_EQ(online.LitStars(), 3);

    // The same solve that has just earned three stars online, so the mode alone accounts for the
    // missing panel and stars. Input must be free too, as no fill is there to release it.
    EndOfPuzzleResultManager& own = SolveIn(8, 8, GameManager::GameMode::CreatedPuzzles);
    RunSeconds(2.5f);
    EXPECT_FALSE(own._endOfPuzzleResultPanel->ActiveSelf());
    EXPECT_EQ(own.LitStars(), 0);
    EXPECT_TRUE(InputManager::Instance->IsInputAllowed());
}

TEST_F(ResultsTest, SignedInTheLikeButtonLikesSomeoneElsesPuzzleAndShowsIt) {
    // Someone else's published puzzle, solved by a signed-in player.
    auto puzzle = SmallPuzzle(ReferenceOfLength(8));
    // The creator must differ from the user signed in below, or this would be the player's own
    // puzzle. SolveIn is not used because it leaves no room to set this or to sign in before the
    // puzzle opens.
    puzzle->m_creatorID = "player-a";
    StartApp(CatalogueWith(*puzzle));
    m_runtime->Scenes().Register(SceneLoader::PUZZLE_SCENE, [] {
        PuzzleScene::Build();
        PuzzleHud::Build();
    });
    ASSERT_NE(FirebaseManager::Instance, nullptr);
    // Signed in after StartApp, once the manager exists, and before the results appear, which
    // decide whether the like button is shown.
    FirebaseManager::Instance->SetSignedInUser("player-b");
    OpenPuzzle(puzzle, GameManager::GameMode::OnlinePuzzles);
    // Seven added plays and the solving one make 8, the reference length.
    Play(PaddedSolution(7));
    EndOfPuzzleResultManager& results = *EndOfPuzzleResultManager::Instance;
    RunSeconds(2.5f);
    ASSERT_TRUE(results._likeButtonPanel->ActiveSelf());
    results.LikePuzzle();
    // A reference to the stored list, not a copy: the search after the second LikePuzzle reads it
    // again and must see the guid gone.
    const auto& liked = PlayerDataManager::Instance->m_likedPuzzlesData.GetData().m_guids;
    EXPECT_NE(std::find(liked.begin(), liked.end(), PuzzleManager::CurrentPuzzleData->m_guid), liked.end());
    const auto* themed = results._likePuzzleButtonBackground->GetGameObject().GetComponent<ThemeUiElement>();
    ASSERT_NE(themed, nullptr);
    EXPECT_EQ(themed->_themeColor, ThemeUiElement::ThemeColor::Accent);
    // Liked again: taken back.
    results.LikePuzzle();
    EXPECT_EQ(std::find(liked.begin(), liked.end(), PuzzleManager::CurrentPuzzleData->m_guid), liked.end());
    EXPECT_EQ(themed->_themeColor, ThemeUiElement::ThemeColor::Button);
    // Signed out again so that the user does not stay signed in past this test; others here expect
    // a player who is offline.
    FirebaseManager::Instance->SignOut();
}

// Three built-in puzzles "a", "b", "c" of the small board.
std::shared_ptr<PuzzlesData> ThreePuzzles() {
    // The catalogue holds copies, so each guid is set before its puzzle is pushed. The order
    // matters as well: the puzzle after "a" is "b", and "c" has none after it.
    auto catalogue = std::make_shared<PuzzlesData>();
    for (const char* guid : {"a", "b", "c"}) {
        auto puzzle = SmallPuzzle(ReferenceOfLength(1));
        puzzle->m_guid = guid;
        catalogue->m_puzzlesData.push_back(*puzzle);
    }
    return catalogue;
}

// The mode and the record of the following puzzle decide the action. The puzzle at index 2 has no
// follower, so it offers Exit even though nothing was played.
TEST_F(ResultsTest, TheSolvedScreenOffersTheNextPuzzleOnlyWhenItWasNeverPlayed) {
    using Action = PuzzleUIManager::SolvedAction;
    struct Case {
        const char* name;
        std::size_t index;
        bool nextPlayed;
        GameManager::GameMode mode;
        Action action;
    };
    const Case cases[] = {
        {"next never played", 0, false, GameManager::GameMode::NormalPuzzles, Action::NextPuzzle},
        {"next played", 0, true, GameManager::GameMode::NormalPuzzles, Action::Exit},
        {"the last one", 2, false, GameManager::GameMode::NormalPuzzles, Action::Exit},
        {"a library puzzle", 0, false, GameManager::GameMode::PuzzlesLibrary, Action::Exit},
        {"a created puzzle", 0, false, GameManager::GameMode::CreatedPuzzles, Action::Publish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto catalogue = ThreePuzzles();
        StartApp(catalogue);
        m_runtime->Scenes().Register(SceneLoader::PUZZLE_SCENE, [] {
            PuzzleScene::Build();
            PuzzleHud::Build();
        });
        // Each case starts without records, so a puzzle counts as played only if the case itself
        // says so.
        Data().m_playedPuzzlesData.GetData().Clear();
        const auto puzzle = std::make_shared<PuzzleData>(catalogue->m_puzzlesData[c.index]);
        // An empty record is enough to make the next puzzle count as played. The index + 1 needs a
        // puzzle after the chosen one, so a case with nextPlayed must not use the last index.
        if (c.nextPlayed)
            Data().SetPlayedPuzzleData(catalogue->m_puzzlesData[c.index + 1],
                                       std::make_shared<PlayedPuzzleData>());
        OpenPuzzle(puzzle, c.mode);
        Play(PaddedSolution(0));
        EXPECT_EQ(PuzzleUIManager::Instance->CurrentSolvedAction(), c.action);
        EXPECT_TRUE(PuzzleUIManager::Instance->_solvedPanel->ActiveSelf());
        if (c.action != Action::NextPuzzle)
            continue;
        // Lets the fill end before the action runs; the second after it gives the next puzzle time
        // to open. Instance is then read anew, as the screen may have been replaced.
        RunSeconds(2.5f);
        PuzzleUIManager::Instance->OnActionPuzzleSolvedUI();
        RunSeconds(1.0f);
        ASSERT_NE(PuzzleManager::CurrentPuzzleData, nullptr);
        EXPECT_EQ(PuzzleManager::CurrentPuzzleData->m_guid, "b");
        ASSERT_NE(PuzzleUIManager::Instance, nullptr);
        EXPECT_EQ(PuzzleManager::Instance->CurrentPuzzleData->m_guid, "b");
    }
}

TEST_F(ResultsTest, LeavingFromTheOptionsKeepsTheAttemptAndPublishingOfflineSaysSo) {
    auto puzzle = SmallPuzzle(ReferenceOfLength(1));
    StartApp(CatalogueWith(*puzzle));
    m_runtime->Scenes().Register(SceneLoader::PUZZLE_SCENE, [] {
        PuzzleScene::Build();
        PuzzleHud::Build();
    });
    OpenPuzzle(puzzle, GameManager::GameMode::NormalPuzzles);
    // Two plays that leave the puzzle unsolved; both must still be in the record after the screen
    // has gone.
    Play({testing::PUSH_UP, testing::PUSH_UP});
    // The record exists from the first play on.
    ASSERT_NE(Record(puzzle->m_guid), nullptr);
    PuzzleUIManager::Instance->ExitPuzzle();
    RunSeconds(0.5f);
    EXPECT_EQ(PuzzleUIManager::Instance, nullptr);  // the puzzle screen is gone
    EXPECT_EQ(Record(puzzle->m_guid)->m_playerPlays.size(), 2u);

    SolveIn(1, 1, GameManager::GameMode::CreatedPuzzles);
    // Fatal, since the action run next depends on it: only the publish action leads to the popup
    // about the missing connection.
    ASSERT_EQ(PuzzleUIManager::Instance->CurrentSolvedAction(), PuzzleUIManager::SolvedAction::Publish);
    PuzzleUIManager::Instance->OnActionPuzzleSolvedUI();
    RunSeconds(1.0f);
    ASSERT_TRUE(PopupPrompt::HasVisiblePopup());
    EXPECT_EQ(PopupPrompt::VisiblePopup()->_promptText->GetText(),
              LocalizationManager::Text("Gameplay/Not connected"));
}

}  // namespace
}  // namespace sw
