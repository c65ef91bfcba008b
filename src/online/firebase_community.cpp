// The community side of the gateway: publishing, likes, theme queries and
// listeners, the game-info badges and the shorter-solution checks.
#include <algorithm>

#include "data/game_manager.h"
#include "data/notifications_manager.h"
#include "data/player_data_manager.h"
#include "online/firebase_manager.h"
#include "online/firebase_support.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/time.h"

namespace sw {

using namespace std::chrono;

namespace {

using firebase_support::Exists;
using firebase_support::FieldsOf;
using firebase_support::SaveSettings;
using firebase_support::SettingsOrNull;

// A missing key counts as 0, and without a settings store the change is dropped.
void AddToSetting(const char* key, int delta) {
    if (engine::SettingsStore* settings = SettingsOrNull()) {
        settings->SetInt(key, settings->GetInt(key, 0) + delta);
        SaveSettings();
    }
}

}  // namespace

// The verdict arrives through onChecked. With no check installed the answer is false, so a
// solution is refused rather than taken unverified.
void FirebaseManager::CheckSolutionReplay(const std::string& compactPuzzle, const std::vector<int32_t>& codes,
                                          std::function<void(bool)> onChecked) {
    if (!ReplayCheck) {
        engine::LogWarning("No replay check installed: a solution from outside is not taken");
        if (onChecked)
            onChecked(false);
        return;
    }
    ReplayCheck(compactPuzzle, codes, std::move(onChecked));
}

// ---- Submissions -------------------------------------------------------------

FirebaseManager::SubmissionCheck FirebaseManager::CheckPuzzleSubmission(std::string& timeRemaining) const {
    // The order of the tests decides which reason the player sees: stars first, then the sign-in,
    // then the waiting time. Without a GameManager the stars count as 0. timeRemaining is handed
    // only to the last test, so the earlier results leave it untouched.
    const int stars = GameManager::Instance != nullptr ? GameManager::Instance->OwnedStars() : 0;
    if (stars < GameManager::STARS_TO_SUBMIT_PUZZLES)
        return SubmissionCheck::NotEnoughStars;
    if (!IsLoggedIn())
        return SubmissionCheck::NotConnected;
    if (!CanSubmitPuzzle(timeRemaining))
        return SubmissionCheck::TooEarly;
    return SubmissionCheck::Confirm;
}

FirebaseManager::SubmissionCheck FirebaseManager::CheckThemeSubmission(std::string& timeRemaining) const {
    // Same order of tests as for puzzles, with the star threshold and the waiting time of themes.
    const int stars = GameManager::Instance != nullptr ? GameManager::Instance->OwnedStars() : 0;
    if (stars < GameManager::STARS_TO_SUBMIT_THEMES)
        return SubmissionCheck::NotEnoughStars;
    if (!IsLoggedIn())
        return SubmissionCheck::NotConnected;
    if (!CanSubmitTheme(timeRemaining))
        return SubmissionCheck::TooEarly;
    return SubmissionCheck::Confirm;
}

// Sends the puzzle, moves it from the created to the submitted list, and starts the waiting time.
// When a precondition fails it returns without calling onPuzzleSubmitted, so a caller can't rely
// on the callback to end a waiting state. The callback follows the local changes and says nothing
// about the service's answer.
void FirebaseManager::SubmitPuzzle(const std::shared_ptr<PuzzleData>& puzzleData,
                                   std::function<void()> onPuzzleSubmitted) {
    if (!IsLoggedIn() || !_service || puzzleData == nullptr)
        return;
    // _currentUserId may be dereferenced only because IsLoggedIn was checked above.
    const auto document = FirestoreData::CreatedPuzzle::ForSubmission(*puzzleData, *_currentUserId);
    SendSet(std::string(CREATED_PUZZLES_COLLECTION_NAME) + "/" + puzzleData->m_guid, document.ToFields(),
            "Puzzle submission");

    if (PlayerDataManager* data = PlayerDataManager::Instance) {
        auto& created = data->m_createdPuzzlesData.GetData().m_puzzles;
        // Matched by guid rather than by pointer, so another object holding the same puzzle is
        // removed as well; null entries are kept.
        std::erase_if(created, [&](const auto& p) { return p && p->m_guid == puzzleData->m_guid; });
        data->m_createdPuzzlesData.Save(true);
        data->m_submittedPuzzlesData.GetData().m_puzzles.push_back(puzzleData);
        data->m_submittedPuzzlesData.Save(true);
    }

    _puzzleWait.date = TimeManager::UtcNow() + seconds(5);
    // No GameInfo yet: no waiting time rather than a guessed one.
    _puzzleWait.hours = _gameInfo ? _gameInfo->hoursToPuzzleSubmission : 0;
    // Stored after both fields are set, so that the date and the hours are saved as a pair.
    _puzzleWait.Store();
    // The player's own puzzle is not news to them.
    AddToSetting(ONLINE_PUZZLES_LAST_SESSION_KEY, 1);
    SaveSettings();

    if (onPuzzleSubmitted)
        onPuzzleSubmitted();

    // The reminder is for the moment a new submission is allowed: with 24 hours it is scheduled a
    // day from now. With 0 hours there is nothing to wait for and none is scheduled.
    if (_puzzleWait.hours > 0)
        NotificationsManager::ScheduleNotification(
            NotificationsManager::CREATION_CHANNEL, TextIcon::Icon::Puzzle,
            "Notification/Submit new puzzle - title", "Notification/Submit new puzzle - description",
            TimeManager::UtcNow() + hours(_puzzleWait.hours));
}

// Follows the same steps as SubmitPuzzle, with the theme lists, the theme waiting time and the
// theme counter. Here too a failed precondition means that the callback isn't called.
void FirebaseManager::SubmitTheme(const std::shared_ptr<ThemeData>& themeData,
                                  std::function<void()> onThemeSubmitted) {
    if (!IsLoggedIn() || !_service || themeData == nullptr)
        return;
    const auto document = FirestoreData::CreatedTheme::ForSubmission(*themeData, *_currentUserId);
    SendSet(std::string(CREATED_THEMES_COLLECTION_NAME) + "/" + themeData->m_guid, document.ToFields(),
            "Theme submission");

    if (PlayerDataManager* data = PlayerDataManager::Instance) {
        auto& created = data->m_createdThemesData.GetData().m_themes;
        std::erase_if(created, [&](const auto& t) { return t && t->m_guid == themeData->m_guid; });
        data->m_createdThemesData.Save(true);
        data->m_submittedThemesData.GetData().m_themes.push_back(themeData);
        data->m_submittedThemesData.Save(true);
    }

    _themeWait.date = TimeManager::UtcNow() + seconds(5);
    _themeWait.hours = _gameInfo ? _gameInfo->hoursToThemeSubmission : 0;
    _themeWait.Store();
    // Raises the seen count along with the published one: from 40 seen and 40 published both
    // become 41, so OnGameInfo finds nothing new.
    AddToSetting(ONLINE_THEMES_LAST_SESSION_KEY, 1);
    SaveSettings();

    if (onThemeSubmitted)
        onThemeSubmitted();

    if (_themeWait.hours > 0)
        NotificationsManager::ScheduleNotification(
            NotificationsManager::CREATION_CHANNEL, TextIcon::Icon::Theme,
            "Notification/Submit new theme - title", "Notification/Submit new theme - description",
            TimeManager::UtcNow() + hours(_themeWait.hours));
}

bool FirebaseManager::IsMyTheme(const ThemeData& themeData) const {
    // The sign-in test must stay first, since the right side dereferences the user id.
    return IsLoggedIn() && themeData.m_creatorID == *_currentUserId;
}

// ---- Likes -------------------------------------------------------------------

void FirebaseManager::LikePuzzle(const std::string& puzzleGuid, std::function<void()> onSuccess) {
    Like(puzzleGuid, false, std::move(onSuccess));
}

void FirebaseManager::LikeTheme(const std::string& themeGuid, std::function<void()> onSuccess) {
    Like(themeGuid, true, std::move(onSuccess));
}

bool FirebaseManager::HasPendingLike(const std::string& guid, bool theme) const {
    // True from the tap in Like until Update takes the entry out to send it.
    return (theme ? _pendingThemeLikes : _pendingPuzzleLikes).contains(guid);
}

// Toggles the like. The list in memory changes at once and onSuccess runs right after, so the
// screen needn't wait for the service; saving and sending are left to SendLike.
void FirebaseManager::Like(const std::string& guid, bool theme, std::function<void()> onSuccess) {
    if (!IsLoggedIn() || PlayerDataManager::Instance == nullptr)
        return;
    auto& list = (theme ? PlayerDataManager::Instance->m_likedThemesData
                        : PlayerDataManager::Instance->m_likedPuzzlesData)
                     .GetData()
                     .m_guids;
    const auto found = std::find(list.begin(), list.end(), guid);
    // Kept in a variable because the erase or push_back below invalidates the iterator; the state
    // to send is the opposite of this one.
    const bool liked = found != list.end();
    if (liked)
        list.erase(found);
    else
        list.push_back(guid);
    if (onSuccess)
        onSuccess();

    // One pending send per item, which carries the newest state; it waits
    // until MIN_TIME_BETWEEN_LIKES after the last one sent.
    const auto& lastSent = theme ? _themeGuidToLikeTime : _puzzleGuidToLikeTime;
    const float now = engine::Time::UnscaledTimeSinceStart();
    float wait = 0;
    // An item not sent before has no wait. If the minimum gap were 5 seconds and the last send was
    // at 100, a tap at 102 would wait 100 - 102 + 5 = 3 seconds, and one at 110 would be clamped
    // to 0. Another tap during the wait overwrites the pending entry, so only the last state goes
    // out.
    if (const auto it = lastSent.find(guid); it != lastSent.end())
        wait = std::max(0.0f, it->second - now + MIN_TIME_BETWEEN_LIKES);
    (theme ? _pendingThemeLikes : _pendingPuzzleLikes)[guid] = {!liked, now + wait};
    // Sends at once through the same path as delayed likes instead of waiting for the next regular
    // call.
    if (wait <= 0)
        Update(0);
}

// Must be called repeatedly, or likes that are waiting never leave. The elapsed time passed in is
// ignored: due times are compared with the unscaled clock, the same one Like used to set them.
void FirebaseManager::Update(float /*dt*/) {
    const float now = engine::Time::UnscaledTimeSinceStart();
    for (const bool theme : {false, true}) {
        auto& pending = theme ? _pendingThemeLikes : _pendingPuzzleLikes;
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->second.dueTime > now) {
                ++it;
                continue;
            }
            // Both values are copied first, because erase destroys the entry they live in. Erasing
            // before the send also means that HasPendingLike is already false while SendLike runs.
            const std::string guid = it->first;
            const bool like = it->second.like;
            it = pending.erase(it);
            SendLike(guid, theme, like);
        }
    }
}

// Notes the send time, which Like measures the next wait from, then saves the list and writes the
// record.
void FirebaseManager::SendLike(const std::string& guid, bool theme, bool like) {
    (theme ? _themeGuidToLikeTime : _puzzleGuidToLikeTime)[guid] = engine::Time::UnscaledTimeSinceStart();
    // The list that Like changed in memory is saved here, so several quick taps on one item cost a
    // single save.
    if (PlayerDataManager* data = PlayerDataManager::Instance)
        (theme ? data->m_likedThemesData : data->m_likedPuzzlesData).Save(true);
    if (!IsLoggedIn() || !_service)
        return;  // signed out meanwhile: the list keeps the state, nothing is sent
    // Taking a like back writes the same document with false instead of deleting it.
    const FirestoreData::Liked record{like};
    SendSet(PlayerDocument() + "/" + (theme ? LIKED_THEMES_COLLECTION_NAME : LIKED_PUZZLES_COLLECTION_NAME) +
                "/" + guid,
            record.ToFields(), theme ? "Theme like" : "Puzzle like");
}

// ---- Themes ------------------------------------------------------------------

int FirebaseManager::GetCreatedThemesListener(
    const std::string& themeGuid,
    std::function<void(std::optional<FirestoreData::CreatedThemeFromFirestore>)> onDataUpdated) {
    // Without a ready service no listener is registered: the result is 0 and onDataUpdated isn't
    // called from here.
    if (!IsReady() || !_service)
        return 0;
    return ListenRecord<FirestoreData::CreatedThemeFromFirestore>(
        std::string(CREATED_THEMES_COLLECTION_NAME) + "/" + themeGuid, "Published theme",
        std::move(onDataUpdated));
}

// ---- Game info and badges ------------------------------------------------------

void FirebaseManager::OnGameInfo(const cloud::CloudResult& snapshot) {
    // A failed snapshot leaves the last good _gameInfo in place.
    if (!snapshot.ok) {
        engine::LogWarning("GameInfo listener: " + snapshot.ErrorText());
        return;
    }
    // Has to be read before the assignment below, which makes has_value() true for good in this
    // method.
    const bool first = !_gameInfo.has_value();
    _gameInfo = FirestoreData::GameInfo::FromFields(FieldsOf(snapshot.body));
    engine::SettingsStore* settings = SettingsOrNull();
    if (settings == nullptr)
        return;

    // One row for puzzles and one for themes, so that both go through the same steps. fresh is a
    // reference, so writing it in the loop changes the manager's own counter.
    struct Kind {
        const char* seenKey;
        int count;
        int& fresh;
        const std::function<void(int)>& badge;
        const std::function<void()>& listCount;
    };
    for (const Kind& kind :
         {Kind{ONLINE_PUZZLES_LAST_SESSION_KEY, _gameInfo->createdPuzzlesCount, m_newCreatedPuzzles,
               Screens.refreshNewOnlinePuzzlesBadges, Screens.refreshOnlinePuzzlesCount},
          Kind{ONLINE_THEMES_LAST_SESSION_KEY, _gameInfo->createdThemesCount, m_newCreatedThemes,
               Screens.refreshNewOnlineThemesBadges, Screens.refreshOnlineThemesCount}}) {
        const int seen = settings->GetInt(kind.seenKey, 0);
        // With 12 published and 9 seen, 3 are new. A key that was never stored reads as 0, which
        // makes everything published count as new.
        if (seen < kind.count)
            kind.fresh = kind.count - seen;
        // An installed badge callback takes precedence; the list count is refreshed only when
        // there is none.
        if (kind.badge) {
            kind.badge(kind.fresh);
        } else if (kind.listCount) {
            kind.listCount();
            // The player is looking at the list: everything counts as seen.
            if (first)
                settings->SetInt(kind.seenKey, kind.count);
        }
    }
    // Kept in the settings because RunShorterSolutionsSchedule reads its interval from there, not
    // from _gameInfo.
    settings->SetInt(DAYS_BETWEEN_CHECK_SHORTER_SOLUTIONS_KEY, _gameInfo->daysToShorterSolutionsCheck);
    SaveSettings();
}

void FirebaseManager::MarkOnlinePuzzlesSeen() {
    m_newCreatedPuzzles = 0;
    // A count of 0 must not be stored: it would make everything published look new at the next
    // GameInfo.
    if (CreatedPuzzlesCount() > 0)
        if (engine::SettingsStore* settings = SettingsOrNull()) {
            settings->SetInt(ONLINE_PUZZLES_LAST_SESSION_KEY, CreatedPuzzlesCount());
            SaveSettings();
        }
}

void FirebaseManager::MarkOnlineThemesSeen() {
    m_newCreatedThemes = 0;
    // As for puzzles, a count of 0 leaves the stored number alone.
    if (CreatedThemesCount() > 0)
        if (engine::SettingsStore* settings = SettingsOrNull()) {
            settings->SetInt(ONLINE_THEMES_LAST_SESSION_KEY, CreatedThemesCount());
            SaveSettings();
        }
}

// ---- Shorter solutions -----------------------------------------------------------

void FirebaseManager::RunShorterSolutionsSchedule() {
    engine::SettingsStore* settings = SettingsOrNull();
    if (settings == nullptr)
        return;
    const TimePoint now = TimeManager::UtcNow();
    std::optional<TimePoint> last;
    if (settings->HasKey(LAST_CHECK_SHORTER_SOLUTIONS_DATE_KEY))
        last = TimeManager::ParseInvariant(settings->GetString(LAST_CHECK_SHORTER_SOLUTIONS_DATE_KEY));
    // Only the date is written here; the first check comes after a full interval.
    if (!last) {
        // The first sign-in starts the schedule; an unreadable date too.
        settings->SetString(LAST_CHECK_SHORTER_SOLUTIONS_DATE_KEY, TimeManager::ToInvariantString(now));
        SaveSettings();
        return;
    }
    const int interval = settings->GetInt(DAYS_BETWEEN_CHECK_SHORTER_SOLUTIONS_KEY,
                                          DAYS_BETWEEN_CHECK_SHORTER_SOLUTIONS_DEFAULT);
    // Whole days, rounded down twice: 47 hours and 59 minutes become 47 hours and then 1 day, so
    // an interval of 2 is reached at 48 hours.
    if (duration_cast<hours>(now - *last).count() / 24 >= interval) {
        // The date is stored before the checks start, so a check that fails isn't repeated until
        // the next interval has passed.
        settings->SetString(LAST_CHECK_SHORTER_SOLUTIONS_DATE_KEY, TimeManager::ToInvariantString(now));
        SaveSettings();
        CheckForShorterSolutions();
    }
}

void FirebaseManager::CheckForShorterSolutions() {
    // Both flags are cleared before the requests go out, because the reply callbacks read them:
    // each run may notify once per collection.
    _libraryShorterNotified = false;
    _submittedShorterNotified = false;
    CheckShorterSolutionsPass(true);
    CheckShorterSolutionsPass(false);
}

// Asks the service for the published form of each suitable puzzle and takes over a solution that
// is shorter than the local one and passes the replay. A solution has to get through the length
// tests, the replay and a second length test before it is stored.
void FirebaseManager::CheckShorterSolutionsPass(bool library) {
    PlayerDataManager* data = PlayerDataManager::Instance;
    if (data == nullptr || !IsLoggedIn() || !_service)
        return;
    auto& collection = library ? data->m_libraryPuzzlesData : data->m_submittedPuzzlesData;
    // The guids are gathered first, so the requests don't depend on iterators into a collection
    // that the callbacks can change.
    std::vector<std::string> guids;
    for (const auto& puzzle : collection.GetData().m_puzzles) {
        if (puzzle == nullptr)
            continue;
        const auto played = data->GetPlayedPuzzleData(puzzle->m_guid);
        if (played == nullptr)
            continue;
        // Library puzzles qualify only when solved with full stars. For submitted puzzles a played
        // record is enough.
        if (library && (!played->m_solved || played->m_starsCount != PlayedPuzzleData::MAX_STARS))
            continue;
        guids.push_back(puzzle->m_guid);
    }
    for (const std::string& guid : guids) {
        _service->Get(
            std::string(CREATED_PUZZLES_COLLECTION_NAME) + "/" + guid,
            Guard([this, guid, library](cloud::CloudResult result) {
                if (!LogTaskResult(result, "Shorter solution check of " + guid) || !Exists(result.body))
                    return;
                const auto document =
                    FirestoreData::CreatedPuzzleFromFirestore::FromFields(FieldsOf(result.body));
                // Looked up again rather than captured, since the manager may be gone when the
                // reply arrives. The puzzle is found again by guid for the same reason.
                PlayerDataManager* data = PlayerDataManager::Instance;
                if (data == nullptr)
                    return;
                auto& collection = library ? data->m_libraryPuzzlesData : data->m_submittedPuzzlesData;
                std::shared_ptr<PuzzleData> local;
                if (!collection.GetData().TryGetPuzzle(guid, local) || local == nullptr)
                    return;
                // A puzzle without a local solution has length 0, so no document can be shorter
                // and it is left alone.
                const size_t localLength = local->m_solution ? local->m_solution->size() : 0;
                // The solution must be non-empty, strictly shorter, and as long as the document
                // says. Against 12 local moves, 9 codes with a solutionLength of 9 go on to the
                // replay; 12 codes, or 9 codes with a solutionLength of 8, are dropped.
                if (document.solution.empty() || document.solution.size() >= localLength ||
                    static_cast<size_t>(document.solutionLength) != document.solution.size())
                    return;
                // The document is another program's word: the solution is
                // taken only once our own board has seen it solve the puzzle.
                CheckSolutionReplay(
                    local->m_jsonZipped, document.solution,
                    Guard([this, guid, library, solution = document.solution](bool solves) {
                        if (!solves) {
                            engine::LogWarning("Shorter solution of " + guid + " refused: it does not solve");
                            return;
                        }
                        PlayerDataManager* data = PlayerDataManager::Instance;
                        if (data == nullptr)
                            return;
                        auto& collection =
                            library ? data->m_libraryPuzzlesData : data->m_submittedPuzzlesData;
                        std::shared_ptr<PuzzleData> local;
                        // Compared again because the local solution may have changed during the
                        // replay: if 9 moves were offered against 12 but the local one is down to
                        // 8 by now, the shorter local one stays.
                        if (!collection.GetData().TryGetPuzzle(guid, local) || local == nullptr ||
                            (local->m_solution && local->m_solution->size() <= solution.size()))
                            return;
                        local->m_solution = solution;
                        collection.Save(true);
                        // A reference to the member, so setting it holds for later replies too:
                        // three shorter solutions in the library are all stored but show one
                        // notification.
                        bool& notified = library ? _libraryShorterNotified : _submittedShorterNotified;
                        if (!notified) {
                            notified = true;
                            NotificationsManager::ShowNotification(
                                library ? TextIcon::Icon::Library : TextIcon::Icon::Submit,
                                library ? "Notification/Library shorter solutions"
                                        : "Notification/Submitted shorter solutions");
                        }
                    }));
            }));
    }
}

}  // namespace sw
