/*
 * Runs the player's online account against a cloud service: sign-in with a device key, the player
 * document and data files, the waits between submissions, queries, and reports of played puzzles.
 * Awake registers the manager and fetches the service, Start may sign in, and Authenticate leads
 * through RetrievePlayerInformation to OnPlayerDocument or CreatePlayerDocument. The user id set
 * at sign-in gives the document paths, while _playerDocumentKnown holds back played-puzzle and
 * data-file writes until the player document has been read or created. Replies arrive in
 * callbacks, so state a callback needs must be set before the request goes out. Without a service
 * the network steps are skipped and the game plays offline.
 */
#include "online/firebase_manager.h"

#include <cstdlib>
#include <random>

#include "data/game_manager.h"
#include "data/notifications_manager.h"
#include "data/player_data_manager.h"
#include "localization/localization_manager.h"
#include "online/firebase_support.h"
#include "platform/cloud/account_name.h"
#include "platform/cloud/cloud_documents.h"
#include "platform/cloud/device_key.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/world.h"
#include "puzzle/solution_code.h"

namespace sw {

using namespace std::chrono;

namespace {

using firebase_support::Exists;
using firebase_support::FieldsOf;
using firebase_support::SaveSettings;
using firebase_support::SettingsOrNull;

std::vector<cloud::Fields> DocumentsFields(const nlohmann::json& body) {
    return cloud::QueryDocumentsFields(body);
}

}  // namespace

// ---- Waiting times -------------------------------------------------------

bool FirebaseManager::WaitingTime::CanAct(std::string& timeRemaining) const {
    // The wait ends at date plus hours, and acting is allowed strictly after that moment. A date
    // of 10:00 with 24 hours, asked at 09:30 the next day, gives false and a remaining time of 30
    // minutes. The text is filled in either way, so once the wait is over it comes from a negative
    // span and callers should rely on the return value.
    const TimePoint end = date + hours * std::chrono::hours(1);
    const TimePoint now = TimeManager::UtcNow();
    timeRemaining = GetStringFromTimeSpan(duration_cast<seconds>(end - now));
    return now > end;
}

// Date and hours are taken as a pair: without settings, without the date key or with a date that
// does not parse, both keep their current values. Hours missing beside a good date count as 0.
void FirebaseManager::WaitingTime::RestoreFromSettings() {
    engine::SettingsStore* settings = SettingsOrNull();
    if (settings == nullptr || !settings->HasKey(dateKey))
        return;
    if (const auto stored = TimeManager::ParseInvariant(settings->GetString(dateKey))) {
        date = *stored;
        hours = settings->GetInt(hoursKey, 0);
    }
}

// Sets the two values only; OnPlayerDocument and ChangeUsername call SaveSettings once they have
// stored what they need.
void FirebaseManager::WaitingTime::Store() const {
    if (engine::SettingsStore* settings = SettingsOrNull()) {
        settings->SetString(dateKey, TimeManager::ToInvariantString(date));
        settings->SetInt(hoursKey, hours);
    }
}

// ---- Start ------------------------------------------------------------------

void FirebaseManager::Awake() {
    // PlayedPuzzleReporter::Current lets other code report through this object, and OnDestroy has
    // to undo both registrations.
    Instance = this;
    PlayedPuzzleReporter::Current = this;
    // Everything is allowed until a sign-in says otherwise.
    const TimePoint dayAgo = TimeManager::UtcNow() - std::chrono::hours(24);
    // A start one day back with 0 hours puts the end of the wait in the past, which is what makes
    // CanAct return true.
    _usernameWait = {dayAgo, 0, LAST_USERNAME_CHANGE_DATE_KEY, HOURS_TO_USERNAME_CHANGE_KEY};
    _puzzleWait = {dayAgo, 0, LAST_PUZZLE_SUBMISSION_DATE_KEY, HOURS_TO_PUZZLE_SUBMISSION_KEY};
    _themeWait = {dayAgo, 0, LAST_THEME_SUBMISSION_DATE_KEY, HOURS_TO_THEME_SUBMISSION_KEY};
    // The service may be null, and later methods test _service before they use it or rely on a
    // caller that did.
    _service = cloud::GetCloudService();
    if (_service)
        TimeManager::InitializeTime();
}

void FirebaseManager::Start() {
    if (_firebaseIsReady)
        return;  // a stand-in sign-in came first
    // With no service _firebaseIsReady stays false, so a later Authenticate returns at once.
    if (!_service) {
        engine::LogWarning("Online service not available (no community service configured); playing offline");
        return;
    }
    // Must be set before Authenticate, which does nothing while the service is not ready.
    _firebaseIsReady = true;
    engine::LogInfo("Online service: " + _service->Description());
    // Logout leaves a 1 under this key, which suppresses the automatic sign-in at the next start.
    // Missing settings or a missing key count as permission to sign in.
    engine::SettingsStore* settings = SettingsOrNull();
    if (settings == nullptr || settings->GetInt(DONT_LOGIN_KEY, 0) == 0)
        Authenticate();
}

void FirebaseManager::OnDestroy() {
    *_alive = false;
    // The listener callbacks work on this object, so the subscriptions end with it. The GameInfo
    // listener is held apart from _listeners and needs its own stop.
    if (_service) {
        for (int id : _listeners) _service->StopListening(id);
        if (_gameInfoListener != 0)
            _service->StopListening(_gameInfoListener);
    }
    _listeners.clear();
    // The global pointers are cleared only if they still point here; a newer manager that
    // registered itself in Awake keeps its place.
    if (Instance == this)
        Instance = nullptr;
    if (PlayedPuzzleReporter::Current == this)
        PlayedPuzzleReporter::Current = nullptr;
}

const std::string& FirebaseManager::CurrentUserId() const {
    // The static empty string gives the signed-out case something that outlives the call, since
    // the result is a reference.
    static const std::string none;
    return _currentUserId ? *_currentUserId : none;
}

// Returns an empty string while signed out, so callers that build a longer path from it must check
// the sign-in first.
std::string FirebaseManager::PlayerDocument() const {
    return _currentUserId ? std::string(PLAYERS_COLLECTION_NAME) + "/" + *_currentUserId : std::string();
}

// Marks the service ready as well, which makes a later Start return early. It does not set
// _playerDocumentKnown, so played puzzles are recorded but not sent after this call alone.
void FirebaseManager::SetSignedInUser(std::string userId) {
    _firebaseIsReady = true;
    _currentUserId = std::move(userId);
}

// Clears local state only; Logout is what tells the service and stops the listeners. Resetting
// _playerDocumentKnown keeps data of one player from being written before the next player's
// document is known.
void FirebaseManager::SignOut() {
    _currentUserId.reset();
    _playerData.reset();
    _playerDocumentKnown = false;
}

// ---- Sign-in ---------------------------------------------------------------

void FirebaseManager::Authenticate(std::function<void()> onAuthenticated,
                                   std::function<void()> onNotAuthenticated) {
    // A call made while another sign-in is running, or without a ready service, returns without
    // running either callback.
    if (!_firebaseIsReady || _isAuthenticating || !_service)
        return;
    // Asking to sign in cancels an earlier logout. The 0 is saved before the key is loaded, so if
    // that fails the next start still tries again; once the key is there the entry is removed
    // altogether.
    engine::SettingsStore* settings = SettingsOrNull();
    if (settings != nullptr) {
        settings->SetInt(DONT_LOGIN_KEY, 0);
        SaveSettings();
    }
    _isAuthenticating = true;

    std::string error;
    const std::optional<cloud::DeviceKey> key = cloud::DeviceKey::LoadOrCreate(error);
    // No device key means no identity to sign in with. The running flag is cleared before the
    // callback, so the callback may start another attempt.
    if (!key) {
        engine::LogError("Social local user authentication failed: " + error);
        _isAuthenticating = false;
        if (onNotAuthenticated)
            onNotAuthenticated();
        return;
    }
    if (settings != nullptr) {
        settings->DeleteKey(DONT_LOGIN_KEY);
        SaveSettings();
    }
    _service->SignIn(*key,
                     Guard([this, onAuthenticated = std::move(onAuthenticated),
                            onNotAuthenticated = std::move(onNotAuthenticated)](cloud::SignInResult result) {
                         if (!result.ok) {
                             if (onNotAuthenticated)
                                 onNotAuthenticated();
                             engine::LogError("SignIn encountered an error: " + result.error);
                             _isAuthenticating = false;
                             return;
                         }
                         // The id has to be set before RetrievePlayerInformation, because
                         // PlayerDocument builds its path from it. _isAuthenticating stays true
                         // until the player document read has answered.
                         _currentUserId = result.userId;
                         engine::LogInfo("Signed in as player " + result.userId);
                         RetrievePlayerInformation(onAuthenticated);
                     }));
}

void FirebaseManager::RetrievePlayerInformation(std::function<void()> onAuthenticated) {
    // A repeated sign-in would otherwise leave the previous GameInfo listener running with its id
    // overwritten and no way to stop it.
    if (_gameInfoListener != 0)
        _service->StopListening(_gameInfoListener);
    _gameInfoListener =
        _service->Listen(std::string(GAME_INFO_COLLECTION_NAME) + "/" + GAME_INFO_DOCUMENT_NAME,
                         Guard([this](cloud::CloudResult snapshot) { OnGameInfo(snapshot); }));

    _service->Get(PlayerDocument(), Guard([this, onAuthenticated](cloud::CloudResult result) {
                      // Cleared before the result is checked, so a failed read does not block the
                      // next sign-in attempt.
                      _isAuthenticating = false;
                      if (!LogTaskResult(result, "Player document read"))
                          return;
                      // A successful read without a document means this player has none yet, which
                      // is different from a failed read: only the former may create one.
                      if (Exists(result.body)) {
                          OnPlayerDocument(PlayerData::FromFields(FieldsOf(result.body)));
                      } else {
                          // No callback is handed over, so onAuthenticated below does not depend
                          // on how the creation turns out.
                          CreatePlayerDocument({});
                      }
                      if (onAuthenticated)
                          onAuthenticated();
                  }));

    // Until the document answers, the waiting times of the last session.
    _usernameWait.RestoreFromSettings();
    // All three waits are restored here and overwritten by OnPlayerDocument with the values from
    // the cloud.
    _puzzleWait.RestoreFromSettings();
    _themeWait.RestoreFromSettings();
}

// Takes the cloud's player document as the truth for this session: it replaces the waits, settles
// which side's data files are newer, announces creator score gains and then starts the clean-up of
// old events and the shorter solutions schedule.
void FirebaseManager::OnPlayerDocument(const PlayerData& data) {
    _playerData = data;
    _playerDocumentKnown = true;
    // Needed before the version comparison below, since SavePlayerDataFilesOnFirestore checks this
    // field to decide whether an upload is due.
    _dataFilesVersionOnFirestore = data.dataFilesVersion;
    // A document without a date counts its waiting hours from now, so missing dates delay the
    // player rather than let them act early.
    const TimePoint now = TimeManager::UtcNow();
    _usernameWait.date = data.lastUsernameChangeDate.value_or(now);
    _usernameWait.hours = data.hoursToUsernameChange;
    _puzzleWait.date = data.lastPuzzleSubmitDate.value_or(now);
    _puzzleWait.hours = data.hoursToPuzzleSubmission;
    _themeWait.date = data.lastThemeSubmitDate.value_or(now);
    _themeWait.hours = data.hoursToThemeSubmission;
    _usernameWait.Store();
    _puzzleWait.Store();
    _themeWait.Store();

    // The data files: the side with the higher version wins.
    const int local = PlayerDataManager::DataFilesVersion();
    // Cloud version 7 against local 5 downloads, local 7 against cloud 5 uploads, and equal
    // versions transfer nothing.
    if (local < data.dataFilesVersion)
        DownloadDataFiles(data.dataFilesVersion);
    else if (local > data.dataFilesVersion)
        SavePlayerDataFilesOnFirestore();

    // The score seen in the last session is the baseline: 12 stored and 15 in the document
    // announces a gain of 3. A lower score is not announced but still becomes the baseline, so a
    // later rise is counted from there. With nothing stored the baseline is 0 and the whole score
    // is announced.
    if (engine::SettingsStore* settings = SettingsOrNull()) {
        const int lastPuzzleScore = settings->GetInt(PUZZLE_CREATOR_SCORE_LAST_SESSION_KEY, 0);
        if (lastPuzzleScore < data.puzzleCreatorScore)
            NotificationsManager::ShowNotification(
                TextIcon::Icon::Puzzle, "Notification/Puzzle creator score increased",
                {std::to_string(data.puzzleCreatorScore - lastPuzzleScore)});
        settings->SetInt(PUZZLE_CREATOR_SCORE_LAST_SESSION_KEY, data.puzzleCreatorScore);
        const int lastThemeScore = settings->GetInt(THEME_CREATOR_SCORE_LAST_SESSION_KEY, 0);
        if (lastThemeScore < data.themeCreatorScore)
            NotificationsManager::ShowNotification(TextIcon::Icon::Theme,
                                                   "Notification/Theme creator score increased",
                                                   {std::to_string(data.themeCreatorScore - lastThemeScore)});
        settings->SetInt(THEME_CREATOR_SCORE_LAST_SESSION_KEY, data.themeCreatorScore);
        SaveSettings();
    }
    DeleteOldEvents();
    RunShorterSolutionsSchedule();
}

// Writes a fresh player document under the signed-in user's id, then fills the local state from
// the fields in the reply to the write. On failure _playerDocumentKnown is left alone and
// onCreated does not run.
void FirebaseManager::CreatePlayerDocument(std::function<void()> onCreated) {
    const std::string username = CreateUsername();
    _service->Set(PlayerDocument(), PlayerData::NewPlayerFields(username),
                  Guard([this, onCreated](cloud::CloudResult result) {
                      if (!LogTaskResult(result, "Player document creation"))
                          return;
                      _playerData = PlayerData::FromFields(FieldsOf(result.body));
                      // This flag and the 0 below must be in place before the upload:
                      // SavePlayerDataFilesOnFirestore refuses an unknown document or a cloud
                      // version that is not lower than the local one.
                      _playerDocumentKnown = true;
                      _dataFilesVersionOnFirestore = 0;
                      // A player who played before the first sign-in keeps
                      // it all: the files go up at once.
                      const int local = PlayerDataManager::DataFilesVersion();
                      // Version 0 means there are no local changes to bring along, so a new player
                      // uploads nothing.
                      if (local > 0) {
                          SavePlayerDataFilesOnFirestore();
                          // Raised as soon as the batch is sent, without waiting for its answer,
                          // so another save at the same version sends nothing.
                          _dataFilesVersionOnFirestore = local;
                      }
                      if (onCreated)
                          onCreated();
                  }));
}

// Replaces the local data files with the cloud's copy. cloudVersion is the version read from the
// player document, and it becomes the local version once the files are in.
void FirebaseManager::DownloadDataFiles(int cloudVersion) {
    const std::string path =
        PlayerDocument() + "/" + PLAYER_DATAFILES_COLLECTION_NAME + "/" + PLAYER_DATAFILES_DOCUMENT_NAME;
    _service->Get(
        path, Guard([cloudVersion](cloud::CloudResult result) {
            // A failed read or a missing files document leaves both the local files and the local
            // version untouched.
            if (!LogTaskResult(result, "Data files download") || !Exists(result.body))
                return;
            // Looked up when the reply arrives rather than when the request is sent, because the
            // data manager may have gone in the meantime.
            PlayerDataManager* data = PlayerDataManager::Instance;
            if (data == nullptr)
                return;
            // The files are matched by position, 0 for the player info up to 10 for the finished
            // tutorials. The order is the same as that of the names in
            // SavePlayerDataFilesOnFirestore; a new file has to be added in both places.
            const auto files = FirestoreData::DataFiles::FromFields(FieldsOf(result.body));
            data->m_playerInfoData.OverrideFromFirestore(files.files[0]);
            data->m_playedPuzzlesData.OverrideFromFirestore(files.files[1]);
            data->m_createdPuzzlesData.OverrideFromFirestore(files.files[2]);
            data->m_submittedPuzzlesData.OverrideFromFirestore(files.files[3]);
            data->m_libraryPuzzlesData.OverrideFromFirestore(files.files[4]);
            data->m_likedPuzzlesData.OverrideFromFirestore(files.files[5]);
            data->m_createdThemesData.OverrideFromFirestore(files.files[6]);
            data->m_submittedThemesData.OverrideFromFirestore(files.files[7]);
            data->m_libraryThemesData.OverrideFromFirestore(files.files[8]);
            data->m_likedThemesData.OverrideFromFirestore(files.files[9]);
            data->m_finishedTutorialsData.OverrideFromFirestore(files.files[10]);
            // Set after the overrides, so the local version does not claim the cloud's state
            // before the data is there.
            PlayerDataManager::SetDataFilesVersion(cloudVersion);
            // Stars and threshold were worked out from the old files and have to be calculated
            // again after the replacement.
            if (GameManager* game = GameManager::Instance) {
                game->CalculateOwnedStars();
                game->CalculateNextThreshold();
            }
            engine::LogInfo("Data files taken from the cloud at version " + std::to_string(cloudVersion));
        }));
}

void FirebaseManager::DeleteOldEvents() {
    // Selects the player's events whose eventTime is more than 24 hours back. OnPlayerDocument
    // runs this each time it handles a player document.
    const nlohmann::json query = {
        {"collection", PlayerDocument() + "/" + PLAYER_EVENTS_COLLECTION_NAME},
        {"where",
         {{{"field", "eventTime"},
           {"op", "<"},
           {"value", cloud::Timestamp(TimeManager::UtcNow() - std::chrono::hours(24))}}}}};
    _service->Query(query, Guard([this](cloud::CloudResult result) {
                        if (!LogTaskResult(result, "Player past events"))
                            return;
                        // Each event is deleted by its own request, so one failure is logged and
                        // does not hold up the others.
                        for (const std::string& path : cloud::QueryDocumentPaths(result.body))
                            _service->Delete(
                                path, [](cloud::CloudResult r) { LogTaskResult(r, "Past event deletion"); });
                    }));
}

void FirebaseManager::Logout() {
    if (!_firebaseIsReady || !_service)
        return;
    // The service is signed out first, then the listeners are stopped and the local player state
    // is dropped.
    _service->SignOut();
    if (_gameInfoListener != 0)
        _service->StopListening(_gameInfoListener);
    // Zero stands for no listener, so neither the next sign-in nor OnDestroy stops this id a
    // second time.
    _gameInfoListener = 0;
    for (int id : _listeners) _service->StopListening(id);
    _listeners.clear();
    SignOut();
    if (engine::SettingsStore* settings = SettingsOrNull()) {
        // Start reads this 1 and stays signed out until Authenticate is called explicitly.
        settings->SetInt(DONT_LOGIN_KEY, 1);
        SaveSettings();
    }
}

// ---- Username --------------------------------------------------------------

std::string FirebaseManager::UsernameFromDisplayName(const std::string& displayName) {
    // Spaces go first, so they do not use up any of the allowed length.
    std::string name;
    for (char c : displayName)
        if (c != ' ')
            name += c;
    // The first 20 characters (code points, never half of one).
    std::string cut;
    int characters = 0;
    // Here i moves in bytes and characters counts code points. "Café 7" becomes "Café7", which is
    // 5 characters in 6 bytes.
    for (size_t i = 0; i < name.size() && characters < USERNAME_MAX_LENGTH; ++characters) {
        size_t length = 1;
        const auto lead = static_cast<unsigned char>(name[i]);
        // The lead byte tells the length of a UTF-8 sequence. Bytes below 0xC0, stray continuation
        // bytes included, are taken one at a time.
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        // If the text ends in the middle of a sequence, substr returns just the bytes that are
        // left and i moves past the end, which ends the loop.
        cut += name.substr(i, length);
        i += length;
    }
    return cut;
}

// Derives the name from the desktop account and puts the result through the same validation as any
// name checked by UsernameValidationError.
std::string FirebaseManager::CreateUsername() const {
    std::string name = UsernameFromDisplayName(cloud::DesktopAccountName());
    if (!UsernameValidationError(name).empty()) {
        // An account name the rules refuse (too short, reserved) would leave
        // the player without a document: a generated one takes its place.
        std::random_device random;
        // The number lies between 100000 and 999999, so it has six digits and the whole name is 12
        // characters long.
        name = "Player" + std::to_string(100000 + random() % 900000);
    }
    return name;
}

// Returns the localization key of the first rule the name breaks, or an empty string if it passes.
// The order of the tests decides the message: a name that is too short and also contains a space
// is reported as too short.
std::string FirebaseManager::UsernameValidationError(const std::string& newUsername) {
    int units = 0;
    bool text = true;
    for (size_t i = 0; i < newUsername.size();) {
        const auto lead = static_cast<unsigned char>(newUsername[i]);
        // A length of 0 marks a continuation byte (0x80 to 0xBF) where a character should start.
        // The test below also catches a sequence that would run past the end of the string.
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > newUsername.size()) {
            // Not UTF-8: the byte counts as one unit and the name as no text.
            text = false;
            ++units;
            ++i;
            continue;
        }
        // Control characters, such as tab or line feed, and DEL are refused as text but still
        // counted in the length.
        if (lead < 0x20 || lead == 0x7F)
            text = false;
        // Length is counted in UTF-16 units, where a character of four UTF-8 bytes takes two units
        // and shorter ones take one.
        units += length == 4 ? 2 : 1;
        i += length;
    }
    if (units < USERNAME_MIN_LENGTH)
        return "UI/Invalid username - too short";
    if (newUsername.find(' ') != std::string::npos || newUsername.find("\xE3\x80\x80") != std::string::npos)
        return "UI/Invalid username - spaces";
    if (!text)
        return "UI/Invalid username - invalid characters";
    // The reserved name is refused anywhere inside the username, not just as the whole of it, and
    // the match is case-sensitive.
    if (newUsername.find(EDITOR_PLAYER_NAME) != std::string::npos)
        return "UI/Invalid username - unauthorized word";
    return "";
}

bool FirebaseManager::CanChangeUsername(std::string& timeRemainingAsString) const {
    return _usernameWait.CanAct(timeRemainingAsString);
}

bool FirebaseManager::CanSubmitPuzzle(std::string& timeToSubmissionAsString) const {
    return _puzzleWait.CanAct(timeToSubmissionAsString);
}

bool FirebaseManager::CanSubmitTheme(std::string& timeToSubmissionAsString) const {
    return _themeWait.CanAct(timeToSubmissionAsString);
}

void FirebaseManager::ChangeUsername(const std::string& newUsername) {
    // The request goes out only when signed in, while the local name and the new wait below are
    // applied in either case. The update carries the username alone.
    if (IsLoggedIn() && _service)
        SendUpdate(PlayerDocument(), {{"username", newUsername}}, "Username change");
    if (_playerData)
        _playerData->username = newUsername;
    // Starting five seconds ahead keeps CanChangeUsername false for that long even when the
    // waiting time is 0 hours.
    _usernameWait.date = TimeManager::UtcNow() + seconds(5);
    // No GameInfo yet: no waiting time rather than a guessed one.
    _usernameWait.hours = _gameInfo ? _gameInfo->hoursToUsernameChange : 0;
    _usernameWait.Store();
    SaveSettings();
}

// Shows at most the two largest units and leaves out a second one that is zero. With the short
// fallback words, 3725 seconds gives "1h 2m" with the 5 seconds dropped, 125 gives "2m 5s" and
// 1800 gives "30m".
std::string FirebaseManager::GetStringFromTimeSpan(seconds timeSpan) {
    // Without a localization manager the words fall back to h, m and s. Wrapping the literals in
    // std::string makes the comparison one of text rather than of pointers.
    auto word = [](const char* key) {
        return LocalizationManager::Instance != nullptr
                   ? LocalizationManager::Instance->GetLocalizedText(key)
                   : std::string(key == std::string("Generic/Hour")     ? "h"
                                 : key == std::string("Generic/Minute") ? "m"
                                                                        : "s");
    };
    // Components as a time span has them: whole days are not shown, and a
    // negative span has negative components (shown as seconds).
    const long long total = timeSpan.count();
    // Integer division and remainder both keep the sign in C++, so -90 seconds gives 0 hours, -1
    // minutes and -30 seconds. Neither of the first two is above 0, and the result is "-30s".
    const long long h = (total / 3600) % 24;
    const long long m = (total / 60) % 60;
    const long long s = total % 60;
    if (h > 0)
        return std::to_string(h) + word("Generic/Hour") +
               (m > 0 ? " " + std::to_string(m) + word("Generic/Minute") : std::string());
    if (m > 0)
        return std::to_string(m) + word("Generic/Minute") +
               (s > 0 ? " " + std::to_string(s) + word("Generic/Second") : std::string());
    return std::to_string(s) + word("Generic/Second");
}

// ---- Waiting overlay ---------------------------------------------------------

void FirebaseManager::ShowWaitingForServerUI() {
    // Counts the requests in progress, so overlapping ones share one overlay. Every call needs a
    // matching HideWaitingForServerUI.
    ++_waitingForServerStatus;
    if (_waitingForServerStatus <= 1 && engine::Runtime::HasCurrent()) {
        // An overlay still held from earlier is hidden before its pointer is replaced.
        if (_waitingForServerUI != nullptr)
            _waitingForServerUI->Hide();
        engine::GameObject* overlay = engine::CreateGameObject("WaitingForServerUI");
        // The overlay has to survive a scene change, because the request it stands for does not
        // end with the scene.
        engine::DontDestroyOnLoad(overlay);
        _waitingForServerUI = overlay->AddComponent<WaitingForServerUI>();
    }
}

void FirebaseManager::HideWaitingForServerUI() {
    // With two requests running, the first answer lowers the count to 1 and the overlay stays; the
    // second lowers it to 0 and hides it. The count also moves when no overlay could be created,
    // which keeps the pairs matched.
    --_waitingForServerStatus;
    if (_waitingForServerStatus <= 0 && _waitingForServerUI != nullptr) {
        _waitingForServerUI->Hide();
        _waitingForServerUI = nullptr;
    }
}

// Logs the outcome and passes on result.ok, so callers can use it directly as the test for going
// on.
bool FirebaseManager::LogTaskResult(const cloud::CloudResult& result, const std::string& taskAction) {
    if (result.ok) {
        engine::LogInfo(taskAction + " task completed successfully");
        return true;
    }
    engine::LogError(taskAction + " task failed: " + result.ErrorText());
    return false;
}

// ---- Listeners and queries ---------------------------------------------------

int FirebaseManager::GetPlayerDataListener(std::function<void(std::optional<PlayerData>)> onDataUpdated) {
    // Signed out, the callback hears at once that there is no data, and the returned 0 is accepted
    // by StopListener as nothing to stop.
    if (!IsLoggedIn() || !_service) {
        if (onDataUpdated)
            onDataUpdated(std::nullopt);
        return 0;
    }
    return ListenRecord<PlayerData>(PlayerDocument(), "Player document",
                                    [this, onDataUpdated](std::optional<PlayerData> data) {
                                        // An absent document is passed on to the callback but does
                                        // not wipe the last known player data.
                                        if (data)
                                            _playerData = data;
                                        if (onDataUpdated)
                                            onDataUpdated(data);
                                    });
}

// Sorts snapshots into three cases: an error is logged and not passed on, a missing document
// arrives as null, and an existing one as its fields. Callers must have checked _service and must
// pass a callable onSnapshot.
int FirebaseManager::ListenDocument(const std::string& path, const std::string& what,
                                    std::function<void(const cloud::Fields* fields)> onSnapshot) {
    const int id = _service->Listen(path, Guard([what, onSnapshot](cloud::CloudResult snapshot) {
                                        if (!snapshot.ok) {
                                            engine::LogWarning(what + " listener: " + snapshot.ErrorText());
                                            return;
                                        }
                                        if (!Exists(snapshot.body)) {
                                            onSnapshot(nullptr);
                                            return;
                                        }
                                        const cloud::Fields fields = FieldsOf(snapshot.body);
                                        // The pointer refers to a local variable and is valid only
                                        // during the call; a callback that wants to keep the
                                        // fields has to copy them.
                                        onSnapshot(&fields);
                                    }));
    // Recording the id is what lets Logout and OnDestroy end listeners that nobody stopped.
    _listeners.push_back(id);
    return id;
}

int FirebaseManager::GetCreatedPuzzlesListener(
    const std::string& puzzleGuid,
    std::function<void(std::optional<FirestoreData::CreatedPuzzleFromFirestore>)> onDataUpdated) {
    // A ready service is enough here, no signed-in player is required. Unlike
    // GetPlayerDataListener, this returns 0 without running the callback.
    if (!IsReady() || !_service)
        return 0;
    return ListenRecord<FirestoreData::CreatedPuzzleFromFirestore>(
        std::string(CREATED_PUZZLES_COLLECTION_NAME) + "/" + puzzleGuid, "Published puzzle",
        std::move(onDataUpdated));
}

void FirebaseManager::StopListener(int listenerId) {
    if (listenerId == 0 || !_service)
        return;
    _service->StopListening(listenerId);
    // Forgetting the id keeps Logout and OnDestroy from stopping the same listener again.
    std::erase(_listeners, listenerId);
}

void FirebaseManager::RunQuery(const nlohmann::json& query, const std::string& taskAction,
                               std::function<void(const nlohmann::json&)> onSuccess,
                               std::function<void()> onFailed) {
    // This failure is reported before the method returns and before the overlay is shown, so there
    // is nothing to hide.
    if (!IsLoggedIn() || !_service) {
        if (onFailed)
            onFailed();
        return;
    }
    ShowWaitingForServerUI();
    _service->Query(query, Guard([this, taskAction, onSuccess, onFailed](cloud::CloudResult result) {
                        // Comes before the result check so that both outcomes close the overlay,
                        // and before the callbacks so that one starting another query is counted
                        // afresh.
                        HideWaitingForServerUI();
                        if (LogTaskResult(result, taskAction)) {
                            if (onSuccess)
                                onSuccess(result.body);
                        } else if (onFailed) {
                            onFailed();
                        }
                    }));
}

void FirebaseManager::GetCreatedPuzzles(const nlohmann::json& query,
                                        std::function<void(std::vector<cloud::Fields>)> onSuccess,
                                        std::function<void()> onFailed) {
    RunQuery(
        query, "GetCreatedPuzzles query.GetSnapshotAsync()",
        [onSuccess](const nlohmann::json& body) {
            if (onSuccess)
                onSuccess(DocumentsFields(body));
        },
        std::move(onFailed));
}

void FirebaseManager::GetCreatedThemes(const nlohmann::json& query,
                                       std::function<void(std::vector<cloud::Fields>)> onSuccess,
                                       std::function<void()> onFailed) {
    RunQuery(
        query, "GetCreatedThemes query.GetSnapshotAsync()",
        [onSuccess](const nlohmann::json& body) {
            if (onSuccess)
                onSuccess(DocumentsFields(body));
        },
        std::move(onFailed));
}

void FirebaseManager::GetPlayersRanking(const nlohmann::json& query,
                                        std::function<void(std::vector<QueryDocument>)> onSuccess,
                                        std::function<void()> onFailed) {
    // Unlike the puzzle and theme queries, this one keeps the path next to the fields, so the
    // caller can tell which document an entry came from.
    RunQuery(
        query, "GetPlayersRanking query.GetSnapshotAsync()",
        [onSuccess](const nlohmann::json& body) {
            std::vector<QueryDocument> documents;
            // Entries without a string path are skipped, and a reply without a documents array
            // counts as success with an empty list.
            if (body.is_object() && body.contains("documents") && body["documents"].is_array())
                for (const auto& document : body["documents"])
                    if (document.is_object() && document.contains("path") && document["path"].is_string())
                        documents.push_back({document["path"].get<std::string>(), FieldsOf(document)});
            if (onSuccess)
                onSuccess(std::move(documents));
        },
        std::move(onFailed));
}

// ---- Writes -----------------------------------------------------------------

void FirebaseManager::SendSet(const std::string& path, const cloud::Fields& fields, const std::string& what) {
    // The callback holds a copy of the label and nothing of this object, so the answer can still
    // be logged after the manager is gone. SendUpdate works the same way.
    _service->Set(path, fields, [what](cloud::CloudResult result) { LogTaskResult(result, what); });
}

void FirebaseManager::SendUpdate(const std::string& path, const cloud::Fields& fields,
                                 const std::string& what) {
    _service->Update(path, fields, [what](cloud::CloudResult result) { LogTaskResult(result, what); });
}

bool FirebaseManager::IsMyPuzzle(const PuzzleData& puzzleData) const {
    // The sign-in test has to come first, since _currentUserId is dereferenced after it.
    return IsLoggedIn() && puzzleData.m_creatorID == *_currentUserId;
}

void FirebaseManager::SetPlayedPuzzleData(const std::string& puzzleGuid,
                                          const PlayedPuzzleData& newPlayedPuzzleData) {
    // Every call is recorded, also one made while signed out (which sends
    // nothing), so that a caller that skips the sign-in test shows up.
    PlayedPuzzleReport report;
    // Empty when signed out, which is how such a report can be told apart in the record.
    report.m_userId = CurrentUserId();
    report.m_puzzleGuid = puzzleGuid;
    report.m_usedHints = newPlayedPuzzleData.m_usedHints;
    report.m_solved = newPlayedPuzzleData.m_solved;
    report.m_starsCount = newPlayedPuzzleData.m_starsCount;
    _sentPlayedPuzzles.push_back(report);
    engine::LogInfo("FirebaseManager: played puzzle " + puzzleGuid + " reported (usedHints " +
                    (report.m_usedHints ? "true" : "false") + ", solved " +
                    (report.m_solved ? "true" : "false") + ", starsCount " +
                    std::to_string(report.m_starsCount) + ")");
    // The record lies below the player document, so it is held back until that document has been
    // read or created.
    if (!IsLoggedIn() || !_service || !_playerDocumentKnown)
        return;
    FirestoreData::PlayedPuzzle record{report.m_usedHints, report.m_solved, report.m_starsCount};
    // The puzzle's guid is the document name, so a later report on the same puzzle goes to the
    // same place instead of adding another one.
    SendSet(PlayerDocument() + "/" + PLAYED_PUZZLES_COLLECTION_NAME + "/" + puzzleGuid, record.ToFields(),
            "Played puzzle report");
}

// Records a shorter solution and, when signed in, sends it to the collection that fits the current
// game mode.
void FirebaseManager::UpdateOnlinePuzzleSolution(const PuzzleData& puzzleData,
                                                 const std::vector<PlayerPlay>& newSolution) {
    OnlinePuzzleSolutionReport report;
    report.m_userId = CurrentUserId();
    report.m_puzzleGuid = puzzleData.m_guid;
    report.m_gameMode = static_cast<int32_t>(GameManager::CurrentGameMode());
    report.m_solution.reserve(newSolution.size());
    // Each play becomes one code made from its action and direction, in the order of play.
    for (const PlayerPlay& play : newSolution)
        report.m_solution.push_back(EncodeSolutionCode(play.m_playerAction, play.m_playDirection));
    // Built-in puzzles are written with a set in their own collection. Every other game mode goes
    // through an update of the published puzzle, which sends just the solution fields.
    const bool normal = GameManager::CurrentGameMode() == GameManager::GameMode::NormalPuzzles;
    if (IsLoggedIn() && _service) {
        if (normal)
            SendSet(std::string(NORMAL_PUZZLES_COLLECTION_NAME) + "/" + puzzleData.m_guid,
                    FirestoreData::NormalPuzzleSolutionFields(report.m_solution),
                    "Built-in puzzle shorter solution");
        else
            SendUpdate(std::string(CREATED_PUZZLES_COLLECTION_NAME) + "/" + puzzleData.m_guid,
                       FirestoreData::CreatedPuzzleSolutionFields(report.m_solution),
                       "Published puzzle shorter solution");
    }
    // Kept even when nothing was sent. The move has to stay last, because the requests above still
    // read the report.
    _sentPuzzleSolutions.push_back(std::move(report));
}

// Gathers the text of all data files together with their version and uploads them if the cloud is
// behind. Without a data manager the upload has a version and no fields.
void FirebaseManager::SavePlayerDataFilesOnFirestore() {
    PlayerDataManager* data = PlayerDataManager::Instance;
    const int local = PlayerDataManager::DataFilesVersion();
    DataFilesUpload upload;
    upload.m_dataFilesVersion = local;
    if (data != nullptr) {
        // These names are the field names in the cloud document, and their order matches the
        // positions used by DownloadDataFiles.
        upload.m_fields = {
            {"playerInfo", data->m_playerInfoData.FileContent()},
            {"playedPuzzles", data->m_playedPuzzlesData.FileContent()},
            {"createdPuzzles", data->m_createdPuzzlesData.FileContent()},
            {"submittedPuzzles", data->m_submittedPuzzlesData.FileContent()},
            {"libraryPuzzles", data->m_libraryPuzzlesData.FileContent()},
            {"likedPuzzles", data->m_likedPuzzlesData.FileContent()},
            {"createdThemes", data->m_createdThemesData.FileContent()},
            {"submittedThemes", data->m_submittedThemesData.FileContent()},
            {"libraryThemes", data->m_libraryThemesData.FileContent()},
            {"likedThemes", data->m_likedThemesData.FileContent()},
            {"finishedTutorials", data->m_finishedTutorialsData.FileContent()},
        };
    }
    if (!_service) {
        // The stand-in sign-in of tests: what would be written.
        _dataFilesUploads.push_back(std::move(upload));
        return;
    }
    // An upload needs a local version above the cloud's: cloud 3 and local 4 goes up, 4 and 4 does
    // not.
    if (!IsLoggedIn() || !_playerDocumentKnown || _dataFilesVersionOnFirestore >= local)
        return;
    cloud::Fields files = cloud::Fields::object();
    for (const auto& [name, text] : upload.m_fields) files[name] = text;
    const std::string player = PlayerDocument();
    // The version in the player document and the files themselves go out in one batch, because the
    // next sign-in trusts that number when it chooses between download and upload.
    const nlohmann::json batch = {
        {"writes",
         {{{"op", "update"}, {"path", player}, {"fields", {{"dataFilesVersion", local}}}},
          {{"op", "set"},
           {"path", player + "/" + PLAYER_DATAFILES_COLLECTION_NAME + "/" + PLAYER_DATAFILES_DOCUMENT_NAME},
           {"fields", files}}}}};
    _service->Batch(batch, [local](cloud::CloudResult result) {
        LogTaskResult(result, "Data files upload at version " + std::to_string(local));
    });
    // Only uploads that were really sent get this far. The fields were copied into the batch
    // above, so the record can be moved.
    _dataFilesUploads.push_back(std::move(upload));
}

}  // namespace sw
