#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/data_records.h"
#include "data/played_puzzle_reporter.h"
#include "data/time_manager.h"
#include "online/firestore_data.h"
#include "online/waiting_for_server_ui.h"
#include "platform/cloud/cloud_service.h"
#include "platform/engine/component.h"

namespace sw {

// The game's single gateway to the community service: the sign-in with this
// device's key, the player document and its waiting times, the username, the
// mirror of the data files, and every read and write of the online features.
//
// Every call to the service is asynchronous; its answer is handled on the
// frame thread, between frames, before anything changes. Writes are sent
// without waiting (a refusal or a lost connection is logged; nothing local is
// undone or lost). Without a service (none configured, or it could not start)
// the game stays offline for the run and every online feature refuses, as
// when the platform's dependency check fails.
//
// Every write is also recorded in the lists below, so that tests can see what
// the game asked for whether or not a service is there.
class FirebaseManager : public engine::ComponentT<FirebaseManager>, public PlayedPuzzleReporter {
public:
    static constexpr const char* GAME_INFO_COLLECTION_NAME = "GameInfo";
    static constexpr const char* GAME_INFO_DOCUMENT_NAME = "Info";
    static constexpr const char* PLAYERS_COLLECTION_NAME = "Players";
    static constexpr const char* PLAYER_DATAFILES_COLLECTION_NAME = "DataFiles";
    static constexpr const char* PLAYER_DATAFILES_DOCUMENT_NAME = "DataFiles";
    static constexpr const char* PLAYER_EVENTS_COLLECTION_NAME = "Events";
    static constexpr const char* CREATED_PUZZLES_COLLECTION_NAME = "CreatedPuzzles";
    static constexpr const char* LIKED_PUZZLES_COLLECTION_NAME = "LikedPuzzles";
    static constexpr const char* PLAYED_PUZZLES_COLLECTION_NAME = "PlayedPuzzles";
    static constexpr const char* NORMAL_PUZZLES_COLLECTION_NAME = "NormalPuzzles";
    static constexpr const char* CREATED_THEMES_COLLECTION_NAME = "CreatedThemes";
    static constexpr const char* LIKED_THEMES_COLLECTION_NAME = "LikedThemes";

    static constexpr int USERNAME_MAX_LENGTH = 20;
    static constexpr int USERNAME_MIN_LENGTH = 3;
    static constexpr const char* EDITOR_PLAYER_NAME = "VelmoraGames";

    static constexpr const char* DONT_LOGIN_KEY = "DONT_LOGIN_KEY";
    static constexpr const char* LAST_USERNAME_CHANGE_DATE_KEY = "LAST_USERNAME_CHANGE_DATE_KEY";
    static constexpr const char* HOURS_TO_USERNAME_CHANGE_KEY = "HOURS_TO_USERNAME_CHANGE_KEY";
    static constexpr const char* LAST_PUZZLE_SUBMISSION_DATE_KEY = "LAST_PUZZLE_SUBMISSION_DATE_KEY";
    static constexpr const char* HOURS_TO_PUZZLE_SUBMISSION_KEY = "HOURS_TO_PUZZLE_SUBMISSION_KEY";
    static constexpr const char* LAST_THEME_SUBMISSION_DATE_KEY = "LAST_THEME_SUBMISSION_DATE_KEY";
    static constexpr const char* HOURS_TO_THEME_SUBMISSION_KEY = "HOURS_TO_THEME_SUBMISSION_KEY";
    static constexpr const char* PUZZLE_CREATOR_SCORE_LAST_SESSION_KEY =
        "PUZZLES_CREATOR_SCORE_LAST_SESSION_KEY";
    static constexpr const char* THEME_CREATOR_SCORE_LAST_SESSION_KEY =
        "THEMES_CREATOR_SCORE_LAST_SESSION_KEY";
    static constexpr const char* ONLINE_PUZZLES_LAST_SESSION_KEY = "ONLINE_PUZZLES_LAST_SESSION_KEY";
    static constexpr const char* ONLINE_THEMES_LAST_SESSION_KEY = "ONLINE_THEMES_LAST_SESSION_KEY";
    static constexpr const char* DAYS_BETWEEN_CHECK_SHORTER_SOLUTIONS_KEY =
        "DAYS_BETWEEN_CHECK_SHORTER_SOLUTIONS_KEY";
    static constexpr const char* LAST_CHECK_SHORTER_SOLUTIONS_DATE_KEY =
        "LAST_CHECK_SHORTER_SOLUTIONS_DATE_KEY";
    static constexpr int DAYS_BETWEEN_CHECK_SHORTER_SOLUTIONS_DEFAULT = 7;
    // Rapid toggling of a like sends at most one write per item this often.
    static constexpr float MIN_TIME_BETWEEN_LIKES = 5.0f;

    using TimePoint = TimeManager::TimePoint;
    using PlayerData = FirestoreData::PlayerData;

    // One played-puzzle document as written to
    // Players/{user id}/PlayedPuzzles/{guid}.
    struct PlayedPuzzleReport {
        std::string m_userId;
        std::string m_puzzleGuid;
        bool m_usedHints = false;
        bool m_solved = false;
        int32_t m_starsCount = 0;
    };

    // One shorter solution as stored on the puzzle's document:
    // NormalPuzzles/{guid} replaced in NormalPuzzles mode, the two solution
    // fields of CreatedPuzzles/{guid} otherwise.
    struct OnlinePuzzleSolutionReport {
        std::string m_userId;
        std::string m_puzzleGuid;
        int32_t m_gameMode = 0;
        // Solution codes, action * 10 + direction.
        std::vector<int32_t> m_solution;
    };

    // One upload of the data files: the player document's version and the
    // DataFiles document's eleven fields.
    struct DataFilesUpload {
        int m_dataFilesVersion = 0;
        std::map<std::string, std::string> m_fields;
    };

    static inline thread_local FirebaseManager* Instance = nullptr;

    // The screens that show what the game-info listener learns, set by each
    // screen while it is open (the gateway sits below the screens and calls
    // up through these): the main menu's two badges, the puzzle selection's
    // and the theme browser's online counts when they list online items.
    struct CommunityScreens {
        std::function<void(int)> refreshNewOnlinePuzzlesBadges;
        std::function<void(int)> refreshNewOnlineThemesBadges;
        std::function<void()> refreshOnlinePuzzlesCount;
        std::function<void()> refreshOnlineThemesCount;
    };
    static inline thread_local CommunityScreens Screens;

    // Replays solution codes on a board of the game's own and says whether
    // they solve the puzzle after exactly their last play; onChecked runs on
    // the frame thread. The program installs it (the board lives above this
    // layer); without one, no solution from outside is adopted.
    using SolutionReplayCheck =
        std::function<void(const std::string& compactPuzzle, const std::vector<int32_t>& codes,
                           std::function<void(bool solves)> onChecked)>;
    static inline thread_local SolutionReplayCheck ReplayCheck;
    // Runs the installed check; false at once without one.
    static void CheckSolutionReplay(const std::string& compactPuzzle, const std::vector<int32_t>& codes,
                                    std::function<void(bool solves)> onChecked);

    // Instance; the network time request starts (when the program has a
    // service, so that offline runs and tests open no connection).
    void Awake() override;
    // First run: the service is taken; a player who did not log out is
    // signed in.
    void Start() override;
    void OnDestroy() override;

    // The online service has started.
    bool IsReady() const { return _firebaseIsReady; }
    // Ready and a player is signed in.
    bool IsLoggedIn() const override { return _firebaseIsReady && _currentUserId.has_value(); }
    bool IsSignedIn() const { return IsLoggedIn(); }
    bool IsAuthenticating() const { return _isAuthenticating; }
    // The signed-in player's id, or "" when nobody is signed in.
    const std::string& CurrentUserId() const override;

    // Signs this device's player in, then reads (or, the first time, creates)
    // the player document. onAuthenticated runs once the document is known;
    // onNotAuthenticated when the sign-in fails. Neither runs when the service
    // is not ready or a sign-in is already under way.
    void Authenticate(std::function<void()> onAuthenticated = {},
                      std::function<void()> onNotAuthenticated = {});
    // Ends the session; the next start does not sign in by itself.
    void Logout();

    // "Players/{user id}", or "" while nobody is signed in.
    std::string PlayerDocument() const;
    // The player document as last read, or none.
    const std::optional<PlayerData>& LastPlayerData() const { return _playerData; }

    // The desktop account's name without blanks, at most USERNAME_MAX_LENGTH
    // characters; a generated name when that gives nothing usable.
    std::string CreateUsername() const;
    // The same rule on a given display name ("" when nothing usable is left).
    static std::string UsernameFromDisplayName(const std::string& displayName);

    bool CanChangeUsername(std::string& timeRemainingAsString) const;
    // Stores the new name (sent without waiting) and starts its waiting time.
    void ChangeUsername(const std::string& newUsername);
    // The localization key of the first rule the name breaks, "" when it is
    // acceptable: too short, blanks, characters that are no text, the
    // reserved name. The service applies these and its word lists again.
    static std::string UsernameValidationError(const std::string& newUsername);

    bool CanSubmitPuzzle(std::string& timeToSubmissionAsString) const;
    bool CanSubmitTheme(std::string& timeToSubmissionAsString) const;

    // The checks before a submission, in their order: enough owned stars
    // (STARS_TO_SUBMIT_PUZZLES or _THEMES), signed in, the waiting time over
    // (its remaining time then in timeRemaining); Confirm when all pass.
    enum class SubmissionCheck { NotEnoughStars, NotConnected, TooEarly, Confirm };
    SubmissionCheck CheckPuzzleSubmission(std::string& timeRemaining) const;
    SubmissionCheck CheckThemeSubmission(std::string& timeRemaining) const;

    // Publishes a created puzzle (its document sent without waiting), moves
    // its record from the created to the submitted puzzles, starts the
    // waiting time and the reminder. Nothing unless signed in.
    void SubmitPuzzle(const std::shared_ptr<PuzzleData>& puzzleData, std::function<void()> onPuzzleSubmitted);
    void SubmitTheme(const std::shared_ptr<ThemeData>& themeData, std::function<void()> onThemeSubmitted);

    // Toggles the like at once in the local list; the write follows at most
    // every MIN_TIME_BETWEEN_LIKES seconds per item, with the last state.
    void LikePuzzle(const std::string& puzzleGuid, std::function<void()> onSuccess = {});
    void LikeTheme(const std::string& themeGuid, std::function<void()> onSuccess = {});
    bool HasPendingLike(const std::string& guid, bool theme) const;

    // "3h 20m", "5m", "0s": hours (0-23) and minutes, or minutes and
    // seconds, or seconds, with the localized unit words.
    static std::string GetStringFromTimeSpan(std::chrono::seconds timeSpan);

    // The waiting overlay, counted: overlapping requests show one overlay,
    // which goes when the last of them ends.
    void ShowWaitingForServerUI();
    void HideWaitingForServerUI();
    int WaitingForServerStatus() const { return _waitingForServerStatus; }
    WaitingForServerUI* GetWaitingForServerUI() const { return _waitingForServerUI; }

    // Logs "<taskAction> task completed successfully" or "<taskAction> task
    // failed: <error>"; true on success.
    static bool LogTaskResult(const cloud::CloudResult& result, const std::string& taskAction);

    // Listens to the signed-in player's document; onDataUpdated gets each new
    // record, or none at once when nobody is signed in (and then 0 is
    // returned). Stop with StopListener.
    int GetPlayerDataListener(std::function<void(std::optional<PlayerData>)> onDataUpdated);
    // Listens to one published puzzle: each snapshot, none when it does not
    // exist.
    int GetCreatedPuzzlesListener(
        const std::string& puzzleGuid,
        std::function<void(std::optional<FirestoreData::CreatedPuzzleFromFirestore>)> onDataUpdated);
    int GetCreatedThemesListener(
        const std::string& themeGuid,
        std::function<void(std::optional<FirestoreData::CreatedThemeFromFirestore>)> onDataUpdated);
    void StopListener(int listenerId);

    // Runs a query ({"collection": ..., "where": ..., ...}) with the waiting
    // overlay; onSuccess gets the documents' fields in query order. Refused
    // (onFailed) when not signed in.
    void GetCreatedPuzzles(const nlohmann::json& query,
                           std::function<void(std::vector<cloud::Fields>)> onSuccess,
                           std::function<void()> onFailed);
    void GetCreatedThemes(const nlohmann::json& query,
                          std::function<void(std::vector<cloud::Fields>)> onSuccess,
                          std::function<void()> onFailed);
    // One document of a query's answer: its path (a player's id is no field
    // of theirs) and its fields.
    struct QueryDocument {
        std::string path;
        cloud::Fields fields;
    };
    void GetPlayersRanking(const nlohmann::json& query,
                           std::function<void(std::vector<QueryDocument>)> onSuccess,
                           std::function<void()> onFailed);

    // Published puzzles and themes according to GameInfo; -1 until it came.
    int CreatedPuzzlesCount() const { return _gameInfo ? _gameInfo->createdPuzzlesCount : -1; }
    int CreatedThemesCount() const { return _gameInfo ? _gameInfo->createdThemesCount : -1; }
    const std::optional<FirestoreData::GameInfo>& GetGameInfo() const { return _gameInfo; }

    // Published puzzles and themes the player has not seen yet.
    int m_newCreatedPuzzles = 0;
    int m_newCreatedThemes = 0;
    // The player opened the online list from the main menu: everything
    // published so far counts as seen.
    void MarkOnlinePuzzlesSeen();
    void MarkOnlineThemesSeen();

    // Every few days (GameInfo's interval), at sign-in: the stored solutions
    // of the player's library and submitted puzzles are compared with their
    // documents, and shorter ones are taken after a local replay.
    void RunShorterSolutionsSchedule();
    void CheckForShorterSolutions();

    // Ready, signed in, and the puzzle's creator is the signed-in player.
    bool IsMyPuzzle(const PuzzleData& puzzleData) const;
    bool IsMyTheme(const ThemeData& themeData) const;

    // Reports a played record as the puzzle's played-puzzle document.
    void SetPlayedPuzzleData(const std::string& puzzleGuid,
                             const PlayedPuzzleData& newPlayedPuzzleData) override;
    const std::vector<PlayedPuzzleReport>& SentPlayedPuzzles() const { return _sentPlayedPuzzles; }

    // Stores a solution shorter than the puzzle's on its cloud document.
    void UpdateOnlinePuzzleSolution(const PuzzleData& puzzleData, const std::vector<PlayerPlay>& newSolution);
    const std::vector<OnlinePuzzleSolutionReport>& SentPuzzleSolutions() const {
        return _sentPuzzleSolutions;
    }

    // Uploads the data files (the player document's "dataFilesVersion" and
    // the DataFiles document, in one batch) when signed in and the cloud's
    // version is behind the local one. The app calls it when it goes to the
    // background; sign-in calls it when the cloud is behind.
    void SavePlayerDataFilesOnFirestore();
    const std::vector<DataFilesUpload>& DataFilesUploads() const { return _dataFilesUploads; }
    int DataFilesVersionOnFirestore() const { return _dataFilesVersionOnFirestore; }

    // Stands in for a completed sign-in without a service (tests of the
    // game's side of each exchange): ready, that user, no player document.
    void SetSignedInUser(std::string userId);
    void SignOut();

    void Update(float dt) override;

private:
    struct PendingLike {
        bool like = false;
        float dueTime = 0;
    };
    void Like(const std::string& guid, bool theme, std::function<void()> onSuccess);
    void SendLike(const std::string& guid, bool theme, bool like);
    void CheckShorterSolutionsPass(bool library);

    struct WaitingTime {
        TimePoint date;
        int hours = 0;
        const char* dateKey;
        const char* hoursKey;
        bool CanAct(std::string& timeRemaining) const;
        void RestoreFromSettings();
        void Store() const;
    };

    void RetrievePlayerInformation(std::function<void()> onAuthenticated);
    void OnPlayerDocument(const PlayerData& data);
    void CreatePlayerDocument(std::function<void()> onCreated);
    void DownloadDataFiles(int cloudVersion);
    void DeleteOldEvents();
    void OnGameInfo(const cloud::CloudResult& snapshot);
    void RunQuery(const nlohmann::json& query, const std::string& taskAction,
                  std::function<void(const nlohmann::json& body)> onSuccess, std::function<void()> onFailed);
    // Sends a write without waiting; a refusal is logged.
    void SendSet(const std::string& path, const cloud::Fields& fields, const std::string& what);
    void SendUpdate(const std::string& path, const cloud::Fields& fields, const std::string& what);
    // Listens to one document until StopListener; onSnapshot gets its fields,
    // or null while it does not exist. A failed snapshot is logged as
    // "<what> listener: <error>" and not passed on.
    int ListenDocument(const std::string& path, const std::string& what,
                       std::function<void(const cloud::Fields* fields)> onSnapshot);
    // ListenDocument with each snapshot read as a Record.
    template <class Record>
    int ListenRecord(const std::string& path, const std::string& what,
                     std::function<void(std::optional<Record>)> onDataUpdated) {
        return ListenDocument(path, what,
                              [onDataUpdated = std::move(onDataUpdated)](const cloud::Fields* fields) {
                                  std::optional<Record> record;
                                  if (fields)
                                      record = Record::FromFields(*fields);
                                  if (onDataUpdated)
                                      onDataUpdated(record);
                              });
    }
    // Runs fn on the frame thread only while this component still exists.
    template <class F>
    auto Guard(F fn) {
        return [alive = std::weak_ptr<bool>(_alive), fn = std::move(fn)](auto&&... args) mutable {
            if (alive.lock())
                fn(std::forward<decltype(args)>(args)...);
        };
    }

    bool _firebaseIsReady = false;
    bool _isAuthenticating = false;
    std::shared_ptr<cloud::CloudService> _service;
    std::optional<std::string> _currentUserId;
    std::optional<PlayerData> _playerData;
    int _dataFilesVersionOnFirestore = 0;
    bool _playerDocumentKnown = false;
    std::optional<FirestoreData::GameInfo> _gameInfo;
    int _gameInfoListener = 0;
    WaitingTime _usernameWait;
    WaitingTime _puzzleWait;
    WaitingTime _themeWait;
    int _waitingForServerStatus = 0;
    WaitingForServerUI* _waitingForServerUI = nullptr;
    std::vector<int> _listeners;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    // Per guid: the game time of the last like sent, and the send waiting.
    std::map<std::string, float> _puzzleGuidToLikeTime;
    std::map<std::string, float> _themeGuidToLikeTime;
    std::map<std::string, PendingLike> _pendingPuzzleLikes;
    std::map<std::string, PendingLike> _pendingThemeLikes;
    // Whether each pass of a shorter-solution check has told the player.
    bool _libraryShorterNotified = false;
    bool _submittedShorterNotified = false;

    std::vector<PlayedPuzzleReport> _sentPlayedPuzzles;
    std::vector<DataFilesUpload> _dataFilesUploads;
    std::vector<OnlinePuzzleSolutionReport> _sentPuzzleSolutions;
};

}  // namespace sw
