// A solve, end to end: the real player on the puzzle screen, the player's
// record in the data files, and what the game asks of the services that
// follow a solve.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "completion_fixture.h"
#include "menus/popup_prompt.h"
#include "menus/puzzle_ui_manager.h"
#include "menus/review_prompt.h"
#include "platform/engine/settings_store.h"
#include "puzzle/puzzle_serializer.h"
#include "ui/ui_contexts_manager.h"

namespace sw {
namespace {

using Achievement = AchievementsManager::Achievement;
using Mode = GameManager::GameMode;
using testing::CatalogueWith;
using testing::CompletionTest;
using testing::PaddedSolution;
using testing::PUSH_RIGHT;
using testing::PUSH_UP;
using testing::ReferenceOfLength;
using testing::SmallPuzzle;

// Gives null when there is no contexts manager, so a check fails as an ordinary expectation
// instead of crashing. The contexts are compared by address.
const UIContext* MainContext() {
    return UIContextsManager::Main != nullptr ? UIContextsManager::Main->GetCurrentContext() : nullptr;
}

// Every solve is judged against a reference of one code: three plays are past the two-star
// threshold of 2 and earn one star, one play earns three. All runs share one data folder, so what
// is read after a restart has been through the files.
TEST_F(CompletionTest, ASolveKeepsStarsBestScoreAndSolutionAcrossRestarts) {
    const auto puzzle = SmallPuzzle(ReferenceOfLength(1));  // two-star threshold 2
    const auto catalogue = CatalogueWith(*puzzle);
    const std::string guid = puzzle->m_guid;

    // First visit: solved in three plays, one star.
    StartApp(catalogue);
    OpenPuzzle(puzzle, Mode::NormalPuzzles);
    EXPECT_FALSE(Board().LastSolveCheckResult());
    Play(PaddedSolution(2));
    EXPECT_TRUE(Board().LastSolveCheckResult());
    EXPECT_EQ(MainContext(), &PuzzleUIManager::PuzzleClearedContext());
    EXPECT_FALSE(Board().ShorterSolutionFound);
    {
        auto record = Record(guid);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->m_solved);
        EXPECT_EQ(record->m_bestScore, 3);
        EXPECT_EQ(record->m_starsCount, 1);
        EXPECT_EQ(record->m_playerSolution, PaddedSolution(2));
        // Once solved, the plays are kept as the solution and no longer as an unfinished attempt.
        EXPECT_TRUE(record->m_playerPlays.empty());
    }
    EXPECT_EQ(Game().OwnedStars(), 1);
    EXPECT_TRUE(PuzzleUIManager::Instance->MySolutionButtonInteractable());

    // The app again: all of it comes back from the files.
    StartApp(catalogue);
    {
        auto record = Record(guid);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->m_solved);
        EXPECT_EQ(record->m_bestScore, 3);
        EXPECT_EQ(record->m_starsCount, 1);
        EXPECT_EQ(record->m_playerSolution, PaddedSolution(2));
    }
    EXPECT_EQ(Game().OwnedStars(), 1);

    // Second visit: the best solution is there to step through; a better solve.
    OpenPuzzle(puzzle, Mode::NormalPuzzles);
    EXPECT_EQ(UndoManager::Instance->GetPlayerPlays(false), PaddedSolution(2));
    // Index -1 with plays in the list means they are loaded but none is applied. The board is at
    // its start, so the single push below counts as a solve in one play, not as a fourth play.
    EXPECT_EQ(UndoManager::Instance->CurrentSnapshotIndex(), -1);
    Play({PUSH_RIGHT});
    {
        auto record = Record(guid);
        EXPECT_EQ(record->m_bestScore, 1);
        EXPECT_EQ(record->m_starsCount, 3);
        EXPECT_EQ(record->m_playerSolution, std::vector<PlayerPlay>{PUSH_RIGHT});
    }
    // The new stars replace the old ones of this puzzle: 1 becomes 3, where adding them would give
    // 4.
    EXPECT_EQ(Game().OwnedStars(), 3);

    // Third visit: a longer solve changes nothing.
    StartApp(catalogue);
    EXPECT_EQ(Game().OwnedStars(), 3);
    OpenPuzzle(puzzle, Mode::NormalPuzzles);
    // Two plays are within the threshold of 2, yet the best score of 1 and the three stars must
    // stand. The restart before reading would also bring out a worse result written to the files.
    Play({PUSH_UP, PUSH_RIGHT});
    EXPECT_TRUE(Board().LastSolveCheckResult());
    StartApp(catalogue);
    auto record = Record(guid);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_bestScore, 1);
    EXPECT_EQ(record->m_starsCount, 3);
    EXPECT_EQ(record->m_playerSolution, std::vector<PlayerPlay>{PUSH_RIGHT});
    EXPECT_EQ(Game().OwnedStars(), 3);
}

// The reference has two codes and the solve takes one play, so the mode alone decides what
// follows. A submitted puzzle is reported but earns neither stars nor the achievement; a created
// one is not reported at all.
TEST_F(CompletionTest, AShorterSolveIsReportedToTheCloudInEveryModeButCreation) {
    struct Case {
        Mode mode;
        bool reported, masterAchievement;
        int stars;
    };
    const Case cases[] = {
        {Mode::NormalPuzzles, true, true, 3},    {Mode::OnlinePuzzles, true, true, 3},
        {Mode::PuzzlesLibrary, true, true, 3},   {Mode::SubmittedPuzzles, true, false, 0},
        {Mode::CreatedPuzzles, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The request counts are static and outlive a run; without this the second case would also
        // count the achievement of the first.
        ClearRequests();
        const auto puzzle = SmallPuzzle(std::vector<int32_t>{10, 11});
        StartApp(CatalogueWith(*puzzle));
        // Must come after StartApp: each run has its own player data, and a puzzle added earlier
        // would go with the old run.
        if (c.mode == Mode::CreatedPuzzles)
            Data().m_createdPuzzlesData.GetData().m_puzzles.push_back(puzzle);
        OpenPuzzle(puzzle, c.mode);
        Play({PUSH_RIGHT});

        const auto& sent = FirebaseManager::Instance->SentPuzzleSolutions();
        if (c.reported) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].m_puzzleGuid, puzzle->m_guid);
            EXPECT_EQ(sent[0].m_solution, std::vector<int32_t>{11});
            EXPECT_EQ(sent[0].m_gameMode, static_cast<int32_t>(c.mode));
            EXPECT_TRUE(Board().ShorterSolutionFound);
            EXPECT_EQ(Board().ShorterSolutionLength, 1);
            // The reference of a puzzle that is not the player's own stays.
            EXPECT_EQ(puzzle->m_solution, (std::vector<int32_t>{10, 11}));
        } else {
            EXPECT_TRUE(sent.empty());
            EXPECT_FALSE(Board().ShorterSolutionFound);
        }
        EXPECT_EQ(AchievementsManager::UnlockRequestCount(Achievement::PuzzleMaster),
                  c.masterAchievement ? 1u : 0u);
        EXPECT_EQ(Record(puzzle->m_guid)->m_starsCount, c.stars);
        // The cases share a data folder but each has a new catalogue, so the three stars of the
        // first case must not count in the later ones.
        EXPECT_EQ(Game().OwnedStars(), c.mode == Mode::NormalPuzzles ? 3 : 0);
    }
}

// The boundary of the rule for shorter solutions: two plays against two codes is not shorter, but
// still earns three stars.
TEST_F(CompletionTest, ASolveAsLongAsTheReferenceIsNotReported) {
    const auto puzzle = SmallPuzzle(ReferenceOfLength(2));
    StartApp(CatalogueWith(*puzzle));
    OpenPuzzle(puzzle, Mode::NormalPuzzles);
    Play(PaddedSolution(1));
    EXPECT_TRUE(FirebaseManager::Instance->SentPuzzleSolutions().empty());
    EXPECT_FALSE(Board().ShorterSolutionFound);
    EXPECT_EQ(Record(puzzle->m_guid)->m_starsCount, 3);
}

// The 98 stars and the three of this solve make 101. That passes 100 but not the next threshold of
// 105, so the threshold stays and the one notification is about submitting puzzles.
TEST_F(CompletionTest, CrossingAHundredStarsTellsThePlayerTheyCanSubmitPuzzles) {
    const auto puzzle = SmallPuzzle(ReferenceOfLength(1));
    StartApp(CatalogueWith(*puzzle, 60, 4));
    // Set after StartApp, since each run gets its own GameManager with its own count.
    Game().SetOwnedStars(98);
    Game().CalculateNextThreshold();
    ASSERT_EQ(Game().NextStarsThreshold(), 105);
    OpenPuzzle(puzzle, Mode::NormalPuzzles);
    Play({PUSH_RIGHT});
    EXPECT_EQ(Game().OwnedStars(), 101);
    EXPECT_EQ(Game().NextStarsThreshold(), 105);
    ASSERT_EQ(NotificationsManager::ShownNotifications().size(), 1u);
    EXPECT_EQ(NotificationsManager::ShownNotifications()[0].descriptionLocalizationKey,
              "Notification/Can submit puzzles");
    EXPECT_EQ(NotificationsManager::ShownNotifications()[0].icon, TextIcon::Icon::Puzzle);
    EXPECT_EQ(AchievementsManager::UnlockRequestCount(Achievement::PuzzleEnthusiast), 1u);
}

// An online puzzle gets its three stars in its record, but the owned total stays at 0 and no star
// notification follows.
TEST_F(CompletionTest, OnlyBuiltInPuzzlesCountTowardsOwnedStars) {
    const auto puzzle = SmallPuzzle(ReferenceOfLength(1));
    StartApp(CatalogueWith(*puzzle));
    OpenPuzzle(puzzle, Mode::OnlinePuzzles);
    Play({PUSH_RIGHT});
    EXPECT_EQ(Record(puzzle->m_guid)->m_starsCount, 3);
    EXPECT_EQ(Game().OwnedStars(), 0);
    EXPECT_TRUE(NotificationsManager::ShownNotifications().empty());
    // The first good solve starts the review prompt's clock.
    EXPECT_TRUE(engine::Settings().HasKey(AppReviewManager::LAST_TIME_REVIEW_PROMPTED_KEY));
    EXPECT_EQ(AppReviewManager::PromptRequestCount(), 0u);
}

// The event needs a ready service and a puzzle other than the player's own, and it carries a level
// number just for built-in puzzles. Each case solves twice to show that the second solve logs
// nothing more.
TEST_F(CompletionTest, TheFirstSolveLogsTheLevelEndWhenTheServiceIsReady) {
    struct Case {
        Mode mode;
        bool ready;
        bool logged;
        bool level;
    };
    const Case cases[] = {
        {Mode::NormalPuzzles, true, true, true},     {Mode::OnlinePuzzles, true, true, false},
        {Mode::SubmittedPuzzles, true, true, false}, {Mode::CreatedPuzzles, true, false, false},
        {Mode::NormalPuzzles, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.mode) << " ready " << c.ready);
        ClearRequests();
        const auto puzzle = SmallPuzzle(ReferenceOfLength(1));
        StartApp(CatalogueWith(*puzzle, 12, 7));
        // A signed-in user is what makes the service ready here. It is set anew in each run, so
        // the last case has no user left over from the earlier ones.
        if (c.ready)
            FirebaseManager::Instance->SetSignedInUser("me");
        if (c.mode == Mode::CreatedPuzzles)
            Data().m_createdPuzzlesData.GetData().m_puzzles.push_back(puzzle);
        OpenPuzzle(puzzle, c.mode);
        Play({PUSH_RIGHT});
        ASSERT_EQ(Analytics::Count(Analytics::EVENT_LEVEL_END), c.logged ? 1u : 0u);
        if (c.logged) {
            const Analytics::Event& event = Analytics::LoggedEvents().back();
            const Analytics::Parameter* name = event.Find(Analytics::PARAMETER_LEVEL_NAME);
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(std::get<std::string>(name->value), puzzle->m_guid);
            const Analytics::Parameter* level = event.Find(Analytics::PARAMETER_LEVEL);
            ASSERT_EQ(level != nullptr, c.level);
            if (level != nullptr) {
                // The puzzle is at index 7 of the catalogue and levels are numbered from 1, hence
                // 8.
                EXPECT_EQ(std::get<int64_t>(level->value), 8);
            }
        }
        // Solving it again is no new level end.
        OpenPuzzle(puzzle, c.mode);
        Play({PUSH_RIGHT});
        EXPECT_EQ(Analytics::Count(Analytics::EVENT_LEVEL_END), c.logged ? 1u : 0u);
    }
}

// Each other case changes one thing from "good solve", which meets every condition: four days
// since the last prompt, ten plays, three stars, 21 records with its own, no hints. A missing
// prompt therefore points to that one condition.
TEST_F(CompletionTest, TheReviewPromptComesAfterAGoodHintFreeSolveAtMostEveryThreeDays) {
    using std::chrono::hours;
    const TimeManager::TimePoint now = *TimeManager::ParseInvariant("06/10/2026 12:00:00");
    struct Case {
        const char* name;
        std::optional<std::string> stored;  // none: no key
        int padding;                        // plays before the solving push
        int reference;
        int otherRecords;
        bool usedHints;
        bool prompted;
    };
    // The limit is 72 hours: 96 is past it, 71 just short of it, and the table adds exactly 72,
    // which is enough.
    const std::string fourDaysAgo = TimeManager::ToInvariantString(now - hours(96));
    const std::string justUnderThreeDays = TimeManager::ToInvariantString(now - hours(71));
    // A solve takes the padding plus one play, so 6 gives seven, too few, and 7 gives eight,
    // enough. Ten plays earn three stars against a reference of 10, two against 8 and one against
    // 1. Nothing in the loop removes the stored time, so the case without a key goes first.
    const Case cases[] = {
        {"first good solve", std::nullopt, 9, 10, 20, false, false},
        {"good solve", fourDaysAgo, 9, 10, 20, false, true},
        {"exactly three days", TimeManager::ToInvariantString(now - hours(72)), 9, 10, 20, false, true},
        {"too soon", justUnderThreeDays, 9, 10, 20, false, false},
        {"hints", fourDaysAgo, 9, 10, 20, true, false},
        // The puzzle's own record exists from its first play: it counts too.
        {"fourteen records", fourDaysAgo, 9, 10, 13, false, false},
        {"fifteen records", fourDaysAgo, 9, 10, 14, false, true},
        {"seven plays", fourDaysAgo, 6, 10, 20, false, false},
        {"eight plays", fourDaysAgo, 7, 10, 20, false, true},
        {"one star", fourDaysAgo, 9, 1, 20, false, false},
        {"two stars", fourDaysAgo, 9, 8, 20, false, true},
        {"stored text unreadable", std::string("not a date"), 9, 10, 20, false, false},
    };
    // The clock stands still, or the case of exactly three days would depend on how long the test
    // takes to run.
    TimeManager::SetDeviceClock([now] { return now; });
    // The game's own prompt stands for the review flow.
    ReviewPrompt::Install();
    // The hook is static and would stay set for later tests. A destructor clears it even when an
    // ASSERT leaves the test early.
    struct Uninstall {
        ~Uninstall() { AppReviewManager::s_showReviewPrompt = nullptr; }
    } uninstall;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRequests();
        const auto puzzle = SmallPuzzle(ReferenceOfLength(c.reference));
        StartApp(CatalogueWith(*puzzle));
        Data().m_playedPuzzlesData.GetData().Clear();  // earlier cases' records
        AddOtherRecords(c.otherRecords);
        if (c.usedHints) {
            auto hinted = std::make_shared<PlayedPuzzleData>();
            hinted->m_usedHints = true;
            Data().SetPlayedPuzzleData(*puzzle, hinted);
        }
        engine::SettingsStore& settings = engine::Settings();
        const std::string key = AppReviewManager::LAST_TIME_REVIEW_PROMPTED_KEY;
        if (c.stored)
            settings.SetString(key, *c.stored);
        OpenPuzzle(puzzle, Mode::PuzzlesLibrary);
        Play(PaddedSolution(c.padding));
        ASSERT_TRUE(Board().LastSolveCheckResult());
        EXPECT_EQ(AppReviewManager::PromptRequestCount(), c.prompted ? 1u : 0u);
        // The request is counted at once, but the popup gets two frames to come up. Its name is
        // checked because another popup could be the visible one.
        m_runtime->RunFrames(2);
        const PopupPrompt* shown = PopupPrompt::VisiblePopup();
        EXPECT_EQ(shown != nullptr && shown->GetGameObject().Name() == ReviewPrompt::NAME, c.prompted);
        // The stored time becomes now after a prompt or when there was none before. Otherwise it
        // stays as it was, even when it is no date.
        const std::string expected =
            c.prompted || !c.stored ? TimeManager::ToInvariantString(now) : *c.stored;
        EXPECT_EQ(settings.GetString(key), expected);
    }
}

// Ten plays, three stars, 21 records, no hints and a prompt long ago would satisfy the rest of the
// rule. The record already has three stars, so the rule is not run: no prompt, and the stored time
// stays.
TEST_F(CompletionTest, TheReviewRuleRunsOnlyWhenTheStarsImprove) {
    const TimeManager::TimePoint now = *TimeManager::ParseInvariant("06/10/2026 12:00:00");
    TimeManager::SetDeviceClock([now] { return now; });
    const auto puzzle = SmallPuzzle(ReferenceOfLength(10));
    StartApp(CatalogueWith(*puzzle));
    AddOtherRecords(20);
    auto solved = std::make_shared<PlayedPuzzleData>();
    solved->m_solved = true;
    solved->m_starsCount = 3;
    solved->m_bestScore = 9;
    Data().SetPlayedPuzzleData(*puzzle, solved);
    const std::string longAgo = "01/01/2020 00:00:00";
    engine::Settings().SetString(AppReviewManager::LAST_TIME_REVIEW_PROMPTED_KEY, longAgo);
    OpenPuzzle(puzzle, Mode::NormalPuzzles);
    Play(PaddedSolution(9));
    EXPECT_EQ(AppReviewManager::PromptRequestCount(), 0u);
    EXPECT_EQ(engine::Settings().GetString(AppReviewManager::LAST_TIME_REVIEW_PROMPTED_KEY), longAgo);
}

// A created puzzle takes its creator's solve as its reference when it has none, an empty one or
// one of four codes. A reference of two codes is shorter than the three plays and stays.
TEST_F(CompletionTest, SolvingACreatedPuzzleStoresItWithItsNewReference) {
    struct Case {
        std::optional<int> stored;  // length of the stored reference; none: null
        bool replaced;
    };
    // The solve takes three plays.
    const Case cases[] = {{std::nullopt, true}, {0, true}, {2, false}, {3, true}, {4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "none");
        ClearRequests();
        std::optional<std::vector<int32_t>> reference;
        if (c.stored)
            reference = ReferenceOfLength(*c.stored);
        const auto puzzle = SmallPuzzle(reference);
        // Cleared so that the bits expected below have to be worked out by the game.
        puzzle->m_obstaclesInfo = 0;
        StartApp(std::make_shared<PuzzlesData>());
        Data().m_createdPuzzlesData.GetData().m_puzzles.push_back(puzzle);
        OpenPuzzle(puzzle, Mode::CreatedPuzzles);
        Play(PaddedSolution(2));
        ASSERT_TRUE(Board().LastSolveCheckResult());

        const std::vector<int32_t> solved{10, 10, 11};
        // The reference is read just where it is kept, so the case without one never dereferences
        // an empty optional.
        const std::vector<int32_t> expected = c.replaced ? solved : *reference;
        EXPECT_EQ(puzzle->m_solution, expected);
        EXPECT_EQ(puzzle->m_obstaclesInfo, (1 << 1) | (1 << 4));  // a crate and an objective
        EXPECT_EQ(puzzle->m_size, 6);
        EXPECT_EQ(PuzzleSerializer::DecodeZippedShortPuzzleDescription(puzzle->m_jsonZipped)
                      ->m_tileDescriptions.size(),
                  6u);
        EXPECT_EQ(AchievementsManager::UnlockRequestCount(Achievement::PuzzleCreator), 1u);
        EXPECT_TRUE(FirebaseManager::Instance->SentPuzzleSolutions().empty());
        EXPECT_EQ(Record(puzzle->m_guid)->m_starsCount, 0);  // no stars for one's own puzzles
        EXPECT_TRUE(Record(puzzle->m_guid)->m_solved);
        // Storing the puzzle must not reset the attempt: its three plays are still in the undo
        // history.
        EXPECT_EQ(UndoManager::Instance->ActionCount(), 3);

        // Saved: the next run reads it back.
        StartApp(std::make_shared<PuzzlesData>());
        // The check needs the object read back from the file; the test's own puzzle still holds
        // the values of the previous run.
        std::shared_ptr<PuzzleData> stored;
        ASSERT_TRUE(Data().m_createdPuzzlesData.GetData().TryGetPuzzle(puzzle->m_guid, stored));
        EXPECT_EQ(stored->m_solution, expected);
        EXPECT_EQ(stored->m_size, 6);
    }
}

// An unfinished attempt is saved whole, undone plays included: two plays and one undo still leave
// two plays in the record. The next visit loads both with none applied.
TEST_F(CompletionTest, LeavingKeepsTheWholeAttemptForTheNextVisit) {
    const auto puzzle = SmallPuzzle(ReferenceOfLength(1));
    const auto catalogue = CatalogueWith(*puzzle);
    StartApp(catalogue);
    Data().SetPlayedPuzzleData(*puzzle, std::make_shared<PlayedPuzzleData>());  // as the first play makes it
    OpenPuzzle(puzzle, Mode::NormalPuzzles);
    Play({PUSH_UP, PUSH_UP});
    UndoManager::Instance->Undo();
    Board().OnExitingPuzzle();
    EXPECT_EQ(Record(puzzle->m_guid)->m_playerPlays, (std::vector<PlayerPlay>{PUSH_UP, PUSH_UP}));

    StartApp(catalogue);
    EXPECT_EQ(Record(puzzle->m_guid)->m_playerPlays, (std::vector<PlayerPlay>{PUSH_UP, PUSH_UP}));
    OpenPuzzle(puzzle, Mode::NormalPuzzles);
    EXPECT_EQ(UndoManager::Instance->GetPlayerPlays(false), (std::vector<PlayerPlay>{PUSH_UP, PUSH_UP}));
    EXPECT_EQ(UndoManager::Instance->CurrentSnapshotIndex(), -1);
}

// Opening and leaving must not add a record, as the number of records is part of the rule for the
// review prompt.
TEST_F(CompletionTest, LeavingAPuzzleNeverPlayedMakesNoRecord) {
    const auto puzzle = SmallPuzzle(ReferenceOfLength(1));
    StartApp(CatalogueWith(*puzzle));
    OpenPuzzle(puzzle, Mode::NormalPuzzles);
    Board().OnExitingPuzzle();
    EXPECT_EQ(Record(puzzle->m_guid), nullptr);
}

// Leaving is enough to save a created puzzle, without a solve. The obstacle bits start at 0 and
// come back filled in, while the absent reference stays absent.
TEST_F(CompletionTest, LeavingACreatedPuzzleStoresIt) {
    const auto puzzle = SmallPuzzle(std::nullopt);
    puzzle->m_obstaclesInfo = 0;
    puzzle->m_size = 6;
    StartApp(std::make_shared<PuzzlesData>());
    Data().m_createdPuzzlesData.GetData().m_puzzles.push_back(puzzle);
    OpenPuzzle(puzzle, Mode::CreatedPuzzles);
    Board().OnExitingPuzzle();
    StartApp(std::make_shared<PuzzlesData>());
    std::shared_ptr<PuzzleData> stored;
    ASSERT_TRUE(Data().m_createdPuzzlesData.GetData().TryGetPuzzle(puzzle->m_guid, stored));
    EXPECT_EQ(stored->m_obstaclesInfo, (1 << 1) | (1 << 4));
    EXPECT_FALSE(stored->HasSolution());
}

// There is no record yet, so ModifyCurrentPlayedPuzzleData has to make one. The app restarts
// without OnExitingPuzzle, so the mark cannot owe its survival to the saving done on leaving.
TEST_F(CompletionTest, ARecordMadeByAChangeIsSavedAtOnce) {
    const auto puzzle = SmallPuzzle(ReferenceOfLength(1));
    const auto catalogue = CatalogueWith(*puzzle);
    StartApp(catalogue);
    OpenPuzzle(puzzle, Mode::NormalPuzzles);
    Board().ModifyCurrentPlayedPuzzleData([](PlayedPuzzleData& record) { record.m_usedHints = true; });
    StartApp(catalogue);
    ASSERT_NE(Record(puzzle->m_guid), nullptr);
    EXPECT_TRUE(Record(puzzle->m_guid)->m_usedHints);
}

// Clearing a list that is already empty leaves the record equal to what it was, and that must cost
// no write.
TEST_F(CompletionTest, AnUnchangedRecordIsNotWrittenAgain) {
    const auto puzzle = SmallPuzzle(ReferenceOfLength(1));
    StartApp(CatalogueWith(*puzzle));
    Data().SetPlayedPuzzleData(*puzzle, std::make_shared<PlayedPuzzleData>());
    OpenPuzzle(puzzle, Mode::NormalPuzzles);
    // Taken after OpenPuzzle, so anything written while opening is not counted.
    const int version = PlayerDataManager::DataFilesVersion();
    const auto before = Record(puzzle->m_guid);
    Board().ModifyCurrentPlayedPuzzleData([](PlayedPuzzleData& record) { record.m_playerPlays.clear(); });
    EXPECT_EQ(PlayerDataManager::DataFilesVersion(), version);
    EXPECT_EQ(Record(puzzle->m_guid), before);  // the same object: nothing was stored
}

// The tens of a code give the action (0 move, 1 push, 2 pull) and the units the direction (0 up, 1
// right, 2 down, 3 left): 23 is Pull Left. The test shares the puzzle object with the manager, so
// changing the reference in place changes the next answers.
TEST_F(CompletionTest, SolutionQueriesOfTheCurrentPuzzle) {
    const auto puzzle = SmallPuzzle(std::vector<int32_t>{0, 11, 23, 2});
    StartApp(CatalogueWith(*puzzle));
    OpenPuzzle(puzzle, Mode::NormalPuzzles);
    EXPECT_EQ(Board().GetPuzzleSolutionLength(), 4);
    EXPECT_EQ(Board().GetTwoStarsThreshold(), 5);
    const std::vector<PlayerPlay> expected{testing::MakePlay(PlayerAction::Move, Direction::Up), PUSH_RIGHT,
                                           testing::MakePlay(PlayerAction::Pull, Direction::Left),
                                           testing::MakePlay(PlayerAction::Move, Direction::Down)};
    EXPECT_EQ(Board().GetPuzzleSolution(), expected);

    // A code that is no play ends the list, with a warning.
    puzzle->m_solution = std::vector<int32_t>{11, 37, 0};
    engine::LogCapture log;
    // The 0 after 37 is a valid Move Up; its absence shows that reading stops at the bad code and
    // does not skip it.
    EXPECT_EQ(Board().GetPuzzleSolution(), std::vector<PlayerPlay>{PUSH_RIGHT});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "37"));

    puzzle->m_solution.reset();
    EXPECT_EQ(Board().GetPuzzleSolutionLength(), 0);
    EXPECT_EQ(Board().GetTwoStarsThreshold(), 1);
    EXPECT_TRUE(Board().GetPuzzleSolution().empty());

    // The player's own solution needs their record.
    EXPECT_TRUE(Board().GetPlayerSolution().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no record"));
}

}  // namespace
}  // namespace sw
