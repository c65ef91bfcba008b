// Puzzle completion and scoring: the solve test, the player's record of a
// solve (stars, best score, best solution), the progress and the calls that
// follow a solve, and what is kept when the player leaves a puzzle.

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "data/achievements_manager.h"
#include "data/app_review_manager.h"
#include "data/data_records.h"
#include "data/game_manager.h"
#include "data/player_data_manager.h"
#include "data/time_manager.h"
#include "gameplay/crate.h"
#include "gameplay/objective.h"
#include "gameplay/obstacle.h"
#include "gameplay/play_history.h"
#include "gameplay/puzzle_completion.h"
#include "gameplay/puzzle_manager.h"
#include "gameplay/puzzle_screen.h"
#include "online/analytics.h"
#include "online/firebase_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "puzzle/extension_methods.h"
#include "puzzle/obstacle_kinds.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"

namespace sw {

namespace {

using Mode = GameManager::GameMode;

// The plays up to the current state; the list is cut after it.
std::vector<PlayerPlay> SolvingPlays() {
    // Without a play history the solving list is empty, so ApplySolvedRecord sees a solution of
    // length 0.
    if (PlayHistory::Current == nullptr)
        return {};
    // Passing true leaves out undone plays that could still be redone; OnExitingPuzzle passes
    // false to keep them.
    return PlayHistory::Current->GetPlayerPlays(true);
}

int32_t Length(const std::vector<PlayerPlay>& plays) {
    return static_cast<int32_t>(plays.size());
}

void SaveSettings(engine::SettingsStore& settings) {
    // A failed write is logged and not passed on: this runs in the middle of handling a solve, and
    // an exception would stop the record from being stored.
    try {
        settings.Save();
    } catch (const std::exception& e) {
        engine::LogError(std::string("Settings could not be saved: ") + e.what());
    }
}

}  // namespace

// --- The solve test ---------------------------------------------------------

bool PuzzleManager::IsPuzzleSolved() const {
    const size_t objectives = _objectives.size();
    const size_t crates = _objectiveCrates.size();
    // The zero tests matter: with no objectives and no crates the counts would be equal, the loop
    // below would check nothing, and an empty board would count as solved.
    if (objectives == 0 || crates == 0 || objectives != crates)
        return false;
    for (const Crate* crate : _objectiveCrates) {
        const engine::Vector3 p = crate->GetTransform().Position();
        // The comparison is exact, with no tolerance: a crate at height -0.01 is still moving or
        // sunk, so the test fails.
        if (p.y != 0.0f)
            return false;  // sinking into or lying in a hole
        Obstacle* obstacle = nullptr;
        // The position map has keys with y = 0, so the crate's position is brought to that form
        // before the lookup. Once the lookup succeeds, the obstacle pointer can be used without a
        // null check.
        if (!IsOnObstacle(ExtensionMethods::ToVector3IntZeroY(p), &obstacle))
            return false;
        const Objective* objective = obstacle->GetGameObject().GetComponent<Objective>();
        if (obstacle->Type() != ObstacleType::Objective || objective == nullptr)
            return false;
        // Equal counts are not enough: a crate on an objective of another colour fails the whole
        // test.
        if (objective->GetObjectiveType() != crate->GetObjectiveType())
            return false;
    }
    return true;
}

bool PuzzleManager::CheckForPuzzleSolved() {
    // Counts failed tests as well as solves, since it is raised before the answer is known.
    ++_solveCheckCount;
    // The answer is remembered before any consequence runs, so code called from here on already
    // reads the new result through LastSolveCheckResult.
    _lastSolveCheckResult = IsPuzzleSolved();
    if (!_lastSolveCheckResult)
        return false;

    // The created puzzle takes its new reference solution and is saved before the player's record
    // is touched, and the buttons are refreshed only after that.
    if (GameManager::CurrentGameMode() == Mode::CreatedPuzzles) {
        UpdateCreatedPuzzleInfo(true);
        SaveCreatedPuzzles();
        if (PlayHistory::Current != nullptr)
            PlayHistory::Current->RefreshButtons();
    }
    // ApplySolvedRecord only ever sets this flag to true, so it must be cleared here or an earlier
    // solve's result would show again. ShorterSolutionLength is not cleared and means something
    // only while the flag is true.
    ShorterSolutionFound = false;
    // A board built straight from a description (tools) has no record to keep.
    if (CurrentPuzzleData != nullptr)
        ModifyCurrentPlayedPuzzleData([this](PlayedPuzzleData& record) { ApplySolvedRecord(record); });
    // The screen is told last, when the record and the shorter-solution flag are final.
    if (PuzzleScreen::Current != nullptr)
        PuzzleScreen::Current->OnPuzzleSolved();
    return true;
}

// --- Reference solution -----------------------------------------------------

int32_t PuzzleManager::GetPuzzleSolutionLength() const {
    // A result of 0 stands for no reference; ApplySolvedRecord relies on it, because no solve can
    // be shorter than 0 plays.
    if (CurrentPuzzleData == nullptr || !CurrentPuzzleData->m_solution)
        return 0;
    return static_cast<int32_t>(CurrentPuzzleData->m_solution->size());
}

int32_t PuzzleManager::GetTwoStarsThreshold() const {
    return PuzzleCompletion::TwoStarsThreshold(GetPuzzleSolutionLength());
}

std::vector<PlayerPlay> PuzzleManager::GetPuzzleSolution() const {
    if (CurrentPuzzleData == nullptr || !CurrentPuzzleData->m_solution)
        return {};
    // m_firstBadCode is an index into the codes and negative when they all decode. With a bad code
    // at index 3, the warning names that code and position 3, and the plays before it are
    // returned.
    DecodedSolution decoded = DecodeSolutionCodes(*CurrentPuzzleData->m_solution);
    if (decoded.m_firstBadCode >= 0)
        engine::LogWarning("Puzzle " + CurrentPuzzleData->m_guid + ": solution code " +
                           std::to_string((*CurrentPuzzleData->m_solution)[decoded.m_firstBadCode]) + " at " +
                           std::to_string(decoded.m_firstBadCode) +
                           " is no play; the solution ends before it");
    // The plays are a member of a local object, which a plain return would copy; the explicit move
    // avoids that.
    return std::move(decoded.m_plays);
}

std::vector<PlayerPlay> PuzzleManager::GetPlayerSolution() const {
    const PlayerDataManager* data = PlayerDataManager::Instance;
    // Stays null when there is no player data, no current puzzle or no record; the three cases
    // share the error below.
    std::shared_ptr<PlayedPuzzleData> record;
    if (data != nullptr && CurrentPuzzleData != nullptr)
        record = data->GetPlayedPuzzleData(CurrentPuzzleData->m_guid);
    if (record == nullptr) {
        engine::LogError("Puzzle: the player has no record of this puzzle, so no solution of their own");
        return {};
    }
    // The caller gets its own copy of the list, so changing it does not touch the stored record.
    return record->m_playerSolution;
}

// --- The player's record ----------------------------------------------------

void PuzzleManager::ModifyCurrentPlayedPuzzleData(const std::function<void(PlayedPuzzleData&)>& modify) {
    if (CurrentPuzzleData == nullptr) {
        engine::LogError("Puzzle: there is no current puzzle whose record could change");
        return;
    }
    PlayerDataManager* data = PlayerDataManager::Instance;
    const std::shared_ptr<PlayedPuzzleData> stored =
        data != nullptr ? data->GetPlayedPuzzleData(CurrentPuzzleData->m_guid) : nullptr;
    // The change is made on a copy so that the stored record remains as it was for the comparison
    // further down. Changing the stored one directly would make the two always equal, and nothing
    // would be stored.
    std::shared_ptr<PlayedPuzzleData> record =
        stored != nullptr ? stored->GetCopy() : std::make_shared<PlayedPuzzleData>();
    // Runs even without player data, because the callback can have effects beyond the record:
    // ApplySolvedRecord also sets the shorter-solution fields.
    modify(*record);
    if (data == nullptr) {
        // Tools and tests that run a board on its own: nothing to keep it in.
        engine::LogInfo("Puzzle: no player data; the record of puzzle " + CurrentPuzzleData->m_guid +
                        " is not kept");
        return;
    }
    // An unchanged record is not stored again. A first record has nothing to be compared with, so
    // it is stored even when the callback changed nothing.
    if (stored != nullptr && record->Equals(stored))
        return;
    data->SetPlayedPuzzleData(*CurrentPuzzleData, record);
    // The data files keep a first record in memory until the file is next
    // saved; a solve or a hint must not be lost if the game stops before that.
    if (stored == nullptr)
        data->m_playedPuzzlesData.Save(true);
}

// Works on the copy made by ModifyCurrentPlayedPuzzleData, which stores it afterwards.
// CurrentPuzzleData must be set, as that method checks. The steps depend on their order: best
// score first, then the solution that matches it, then the comparison with the reference, then
// stars.
void PuzzleManager::ApplySolvedRecord(PlayedPuzzleData& record) {
    const Mode mode = GameManager::CurrentGameMode();
    const std::vector<PlayerPlay> solution = SolvingPlays();
    const int32_t n = Length(solution);

    // With a best score of 12, a solve in 10 plays lowers it to 10 and one in 14 leaves it at 12.
    // When m_solved is false, an old best score is overwritten whatever its value, which is what
    // happens after InvalidateSolution.
    if (record.m_solved) {
        record.m_bestScore = std::min(record.m_bestScore, n);
    } else {
        record.m_solved = true;
        record.m_bestScore = n;
        const FirebaseManager* firebase = FirebaseManager::Instance;
        if (firebase != nullptr && firebase->IsReady() && mode != Mode::CreatedPuzzles) {
            std::vector<Analytics::Parameter> parameters{
                {Analytics::PARAMETER_LEVEL_NAME, CurrentPuzzleData->m_guid}};
            if (mode == Mode::NormalPuzzles && GameManager::Instance != nullptr) {
                // The built-in list is the catalogue itself, in page order.
                const int index = GameManager::Instance->BuiltInPuzzleIndex(CurrentPuzzleData->m_guid);
                // The index counts from 0 and the reported level from 1, so index 0 is sent as 1.
                // A negative index leaves the level out and the event goes with the name alone.
                if (index >= 0)
                    parameters.push_back({Analytics::PARAMETER_LEVEL, static_cast<int64_t>(index) + 1});
            }
            Analytics::LogEvent(Analytics::EVENT_LEVEL_END, std::move(parameters));
        }
    }
    // The best score is already updated, so this holds for a first solve, a shorter one and an
    // equally short one: on a tie the newest solution replaces the older.
    if (n == record.m_bestScore)
        record.m_playerSolution = solution;
    // Created puzzles stop here: UpdateCreatedPuzzleInfo has already handled their reference
    // solution, and they earn no stars. Their saved attempt is not cleared either.
    if (mode == Mode::CreatedPuzzles)
        return;

    const int32_t referenceLength = GetPuzzleSolutionLength();
    // Strictly shorter: with a reference of 10, a solve in 9 counts and one in 10 does not.
    // Without a reference the length is 0 and this never holds.
    if (n < referenceLength) {
        ShorterSolutionFound = true;
        ShorterSolutionLength = n;
        if (FirebaseManager::Instance != nullptr)
            FirebaseManager::Instance->UpdateOnlinePuzzleSolution(*CurrentPuzzleData, solution);
        if (mode != Mode::SubmittedPuzzles)
            AchievementsManager::UnlockAchievement(AchievementsManager::Achievement::PuzzleMaster);
    }
    // The finished attempt is not resumed next time.
    record.m_playerPlays.clear();
    // Submitted puzzles can report a shorter solution above but earn no stars and lead to no
    // review prompt.
    if (mode == Mode::SubmittedPuzzles)
        return;

    const int32_t stars = PuzzleCompletion::Stars(referenceLength, n);
    // Stars never go down, and a solve that does not raise them ends here, so the review prompt is
    // considered only after an improvement.
    if (stars <= record.m_starsCount)
        return;
    // Read before the record is overwritten, because just the difference is earned: going from 1
    // star to 3 adds 2.
    const int32_t oldStars = record.m_starsCount;
    record.m_starsCount = stars;
    if (mode == Mode::NormalPuzzles && GameManager::Instance != nullptr)
        GameManager::Instance->EarnBuiltInPuzzleStars(stars - oldStars);
    OfferReviewPrompt(stars, n, record);
}

void PuzzleManager::OfferReviewPrompt(int32_t newStars, int32_t solutionLength,
                                      const PlayedPuzzleData& record) {
    engine::SettingsStore& settings = engine::Settings();
    const std::string key = AppReviewManager::LAST_TIME_REVIEW_PROMPTED_KEY;
    const TimeManager::TimePoint now = TimeManager::UtcNow();
    if (!settings.HasKey(key)) {
        // The first good solve only starts the clock.
        settings.SetString(key, TimeManager::ToInvariantString(now));
        SaveSettings(settings);
        return;
    }
    const PlayerDataManager* data = PlayerDataManager::Instance;
    // The record of the solve in progress is stored only after ApplySolvedRecord returns, so a
    // puzzle without an earlier record is not in this count yet.
    const size_t playedRecords = data != nullptr ? data->m_playedPuzzlesData.GetData().Count() : 0;
    if (newStars < 2 || solutionLength < AppReviewManager::MIN_SOLUTION_LENGTH || record.m_usedHints ||
        playedRecords < AppReviewManager::MIN_PLAYED_PUZZLES)
        return;
    const std::optional<TimeManager::TimePoint> last = TimeManager::ParseInvariant(settings.GetString(key));
    if (!last)
        return;
    if (now - *last < std::chrono::hours(24 * AppReviewManager::MIN_DAYS_BETWEEN_PROMPTS))
        return;
    AppReviewManager::PromptReview();
    // Restarts the waiting time from this prompt, so the next one must again wait for
    // MIN_DAYS_BETWEEN_PROMPTS.
    settings.SetString(key, TimeManager::ToInvariantString(now));
    SaveSettings(settings);
}

// --- Created puzzles --------------------------------------------------------

void PuzzleManager::UpdateCreatedPuzzleInfo(bool puzzleWasJustSolved) {
    if (CurrentPuzzleData == nullptr) {
        engine::LogError("Puzzle: there is no current puzzle to store");
        return;
    }
    PuzzleData& puzzle = *CurrentPuzzleData;
    if (puzzleWasJustSolved) {
        // The reference is updated before the checks below, so it is kept even when the board
        // cannot be described or its compact form cannot be written.
        const std::vector<PlayerPlay> solution = SolvingPlays();
        // A longer solution never replaces a shorter reference; an equal one does.
        if (!puzzle.HasSolution() || Length(solution) <= static_cast<int32_t>(puzzle.m_solution->size()))
            puzzle.m_solution = EncodeSolutionCodes(solution);
    }
    // Must come before the description is read: removing the half pair also takes it out of the
    // description, so a teleporter without a partner is not written to the stored form.
    DeleteUnpairedTeleporter();
    if (_currentPuzzleDescription == nullptr) {
        // Without a board there is nothing to describe; the stored puzzle
        // keeps what it had rather than becoming an empty one.
        engine::LogError("Puzzle " + puzzle.m_guid +
                         ": no board was built, so its stored form is left as it was");
        return;
    }
    const PuzzleDescription& description = *_currentPuzzleDescription;
    // The new values are first computed into locals. The puzzle's fields are assigned together
    // only after the compact form has been written, so a failure cannot leave a new obstacle mask
    // beside an old board string.
    const int32_t obstaclesInfo = ObstaclesInfo(description);
    std::string zipped;
    try {
        zipped = StringZipper::ZipString(PuzzleSerializer::GetShortSerialization(description));
    } catch (const std::exception& e) {
        engine::LogError("Puzzle " + puzzle.m_guid + ": its compact form cannot be written (" + e.what() +
                         "); the stored form is left as it was");
        OnCreatedPuzzleNotStored.Invoke(e.what());
        return;
    }
    puzzle.m_obstaclesInfo = obstaclesInfo;
    // Counts the tile descriptions, holes as well as ground.
    puzzle.m_size = static_cast<int32_t>(description.m_tileDescriptions.size());
    puzzle.m_jsonZipped = std::move(zipped);
}

void PuzzleManager::SaveCreatedPuzzles() {
    PlayerDataManager* data = PlayerDataManager::Instance;
    if (data == nullptr) {
        engine::LogInfo("Puzzle: no player data; the created puzzle is not saved");
        return;
    }
    PuzzlesCollection& created = data->m_createdPuzzlesData.GetData();
    // The search compares shared pointers, not contents: a different object with the same guid
    // does not count as found and goes to the branch below.
    if (CurrentPuzzleData != nullptr && std::find(created.m_puzzles.begin(), created.m_puzzles.end(),
                                                  CurrentPuzzleData) == created.m_puzzles.end()) {
        // The puzzle screen changes the very record of the collection; one
        // that is not there would be saved nowhere.
        std::shared_ptr<PuzzleData> sameGuid;
        // A record with the same guid is overwritten in place, which keeps its position in the
        // collection and avoids a second entry for one puzzle.
        if (created.TryGetPuzzle(CurrentPuzzleData->m_guid, sameGuid)) {
            *sameGuid = *CurrentPuzzleData;
        } else {
            engine::LogWarning("Puzzle " + CurrentPuzzleData->m_guid +
                               " was not among the created puzzles; it is added so that it is saved");
            created.m_puzzles.push_back(CurrentPuzzleData);
        }
    }
    // (A run without a data folder keeps its puzzles in memory on purpose.)
    if (!data->m_createdPuzzlesData.Save(true) && !data->m_createdPuzzlesData.Path().empty())
        OnCreatedPuzzleNotStored.Invoke("the created puzzles' file could not be written");
}

// --- Opening and leaving ----------------------------------------------------

void PuzzleManager::RestorePlayedPuzzleProgress() {
    const PlayerDataManager* data = PlayerDataManager::Instance;
    if (data == nullptr || CurrentPuzzleData == nullptr || PlayHistory::Current == nullptr)
        return;
    const std::shared_ptr<PlayedPuzzleData> record = data->GetPlayedPuzzleData(CurrentPuzzleData->m_guid);
    if (record == nullptr)
        return;
    // The unfinished attempt comes first. ApplySolvedRecord empties it on a solve outside created
    // puzzles, so after such a solve the best solution is loaded instead.
    if (!record->m_playerPlays.empty())
        PlayHistory::Current->InitializeWithPlayerPlays(record->m_playerPlays, false);
    else if (!record->m_playerSolution.empty())
        PlayHistory::Current->InitializeWithPlayerPlays(record->m_playerSolution, false);
}

void PuzzleManager::OnExitingPuzzle() {
    const PlayerDataManager* data = PlayerDataManager::Instance;
    // Leaving does not create a record: a puzzle that was merely opened and has none stays without
    // one.
    if (data != nullptr && CurrentPuzzleData != nullptr && PlayHistory::Current != nullptr &&
        data->GetPlayedPuzzleData(CurrentPuzzleData->m_guid) != nullptr) {
        // Every entry, also those undone that could still be redone.
        const std::vector<PlayerPlay> plays = PlayHistory::Current->GetPlayerPlays(false);
        // If the plays equal those already in the record, ModifyCurrentPlayedPuzzleData stores
        // nothing.
        ModifyCurrentPlayedPuzzleData([&plays](PlayedPuzzleData& record) { record.m_playerPlays = plays; });
    }
    if (GameManager::CurrentGameMode() == Mode::CreatedPuzzles) {
        // Passing false leaves the reference solution alone and refreshes just what is derived
        // from the board. It must run before the save, which writes the record as it then stands.
        UpdateCreatedPuzzleInfo(false);
        SaveCreatedPuzzles();
    }
}

}  // namespace sw
