/*
 * Holds the player's records in memory, saves them to local files and lends two of those files to
 * the themes and the tutorials through small store adapters. Awake fixes the order: instance and
 * version first, then the writer, then the files, and the stores last, once there is data behind
 * them. The adapters reach the manager only through Instance, so a store call made while there is
 * none reads as empty and changes nothing. Saves travel from a holder to the shared m_writer, and
 * FlushSaves is where the manager waits for them.
 */
#include "data/player_data_manager.h"

#include <algorithm>
#include <exception>

#include "data/game_manager.h"
#include "data/played_puzzle_reporter.h"
#include "platform/engine/background_file_writer.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/runtime.h"
#include "platform/engine/settings_store.h"
#include "themes/applied_theme_store.h"
#include "tutorial/finished_tutorials_store.h"

namespace sw {

namespace {

// The applied theme lives in the player-info file; the themes reach it
// through this store while the data files are loaded.
class PlayerInfoAppliedTheme : public AppliedThemeStore {
public:
    // Null means either that no manager is alive or that no theme has been applied; the caller
    // cannot tell which.
    std::shared_ptr<ThemeData> GetAppliedThemeData() const override {
        const PlayerDataManager* data = PlayerDataManager::Instance;
        return data != nullptr ? data->m_playerInfoData.GetData().m_appliedThemeData : nullptr;
    }
    void SetAppliedThemeData(std::shared_ptr<ThemeData> themeData) override {
        PlayerDataManager* data = PlayerDataManager::Instance;
        if (data == nullptr)
            return;
        // The record changes before the save, so the theme stays applied in memory even if Save
        // returns false.
        data->m_playerInfoData.GetData().m_appliedThemeData = std::move(themeData);
        if (!data->m_playerInfoData.Save(true))
            engine::LogError("The applied theme could not be saved in the player info file");
    }
};

// Holds no state and looks Instance up on each call, so its registered address stays valid
// whichever manager comes or goes.
PlayerInfoAppliedTheme s_appliedThemeStore;

// The tutorials remember what they have taught in the finished-tutorials file.
class FinishedTutorialsFile : public FinishedTutorialsStore {
public:
    std::vector<std::string> FinishedTutorials() const override {
        const PlayerDataManager* data = PlayerDataManager::Instance;
        // Returns a copy, so tutorials finished later do not show up in a list taken earlier.
        return data != nullptr ? data->m_finishedTutorialsData.GetData().m_guids : std::vector<std::string>{};
    }
    void AddFinishedTutorial(const std::string& guid) override {
        PlayerDataManager* data = PlayerDataManager::Instance;
        if (data == nullptr)
            return;
        std::vector<std::string>& guids = data->m_finishedTutorialsData.GetData().m_guids;
        // Keeps each guid once: adding "a" to {a, b} leaves the list alone, though the save below
        // still runs and raises the version.
        if (std::find(guids.begin(), guids.end(), guid) == guids.end())
            guids.push_back(guid);
        if (!data->m_finishedTutorialsData.Save(true))
            engine::LogError("The finished tutorials could not be saved");
    }
};

FinishedTutorialsFile s_finishedTutorialsStore;

}  // namespace

void PlayerDataManager::SetDataFilesVersion(int version) {
    // Set before the settings are tried, so the count goes on in memory without a runtime or after
    // a failed store.
    s_dataFilesVersion = version;
    if (!engine::Runtime::HasCurrent()) {
        engine::LogWarning("Data files version " + std::to_string(version) +
                           " not stored: no settings store is running");
        return;
    }
    engine::SettingsStore& settings = engine::Settings();
    settings.SetInt(DATA_FILES_VERSION_KEY, version);
    try {
        settings.Save();
    } catch (const std::exception& e) {
        engine::LogError(std::string("Data files version could not be stored: ") + e.what());
    }
}

void PlayerDataManager::Awake() {
    Instance = this;
    // Read back before any counted save, since such a save stores DataFilesVersion() + 1. With 41
    // stored the next one gives 42; without this read it would give 1.
    const int stored =
        engine::Runtime::HasCurrent() ? engine::Settings().GetInt(DATA_FILES_VERSION_KEY, 0) : 0;
    SetDataFilesVersion(stored);
    // Must exist before LoadDataFiles, which passes it to the holders: one given a null writer
    // saves on the calling thread instead.
    m_writer = std::make_shared<engine::files::BackgroundFileWriter>(
        engine::Runtime::HasCurrent() ? engine::MainThread() : nullptr);
    LoadDataFiles();
    AppliedThemeStore::SetCurrent(&s_appliedThemeStore);
    FinishedTutorialsStore::SetCurrent(&s_finishedTutorialsStore);
}

void PlayerDataManager::OnDestroy() {
    FlushSaves();
    // If another manager has taken over Instance, it and the registered stores are left alone.
    if (Instance == this) {
        Instance = nullptr;
        AppliedThemeStore::SetCurrent(nullptr);
        FinishedTutorialsStore::SetCurrent(nullptr);
    }
}

void PlayerDataManager::LoadDataFiles() {
    // Saves queued by the holders about to be replaced must land before new holders read the same
    // paths.
    FlushSaves();
    const auto& w = m_writer;
    // Each constructor reads or creates its file, and the assignment then swaps the whole record.
    // A shared_ptr taken from the old record is no longer part of what gets saved.
    m_playerInfoData = PlayerDataSaveLoad<PlayerInfoData>(PLAYER_INFO_DATAFILE_NAME, true, w);
    m_playedPuzzlesData =
        PlayerDataSaveLoad<PlayedPuzzlesDataDictionary>(PLAYER_PLAYED_PUZZLES_DATAFILE_NAME, true, w);
    m_createdPuzzlesData =
        PlayerDataSaveLoad<PuzzlesCollection>(PLAYER_CREATED_PUZZLES_DATAFILE_NAME, true, w);
    m_submittedPuzzlesData =
        PlayerDataSaveLoad<PuzzlesCollection>(PLAYER_SUBMITTED_PUZZLES_DATAFILE_NAME, true, w);
    m_libraryPuzzlesData =
        PlayerDataSaveLoad<PuzzlesCollection>(PLAYER_LIBRARY_PUZZLES_DATAFILE_NAME, true, w);
    m_likedPuzzlesData = PlayerDataSaveLoad<Guids>(PLAYER_LIKED_PUZZLES_DATAFILE_NAME, true, w);
    m_createdThemesData = PlayerDataSaveLoad<ThemesCollection>(PLAYER_CREATED_THEMES_DATAFILE_NAME, true, w);
    m_submittedThemesData =
        PlayerDataSaveLoad<ThemesCollection>(PLAYER_SUBMITTED_THEMES_DATAFILE_NAME, true, w);
    m_libraryThemesData = PlayerDataSaveLoad<ThemesCollection>(PLAYER_LIBRARY_THEMES_DATAFILE_NAME, true, w);
    m_likedThemesData = PlayerDataSaveLoad<Guids>(PLAYER_LIKED_THEMES_DATAFILE_NAME, true, w);
    m_finishedTutorialsData = PlayerDataSaveLoad<Guids>(FINISHED_TUTORIALS_DATAFILE_NAME, true, w);
}

void PlayerDataManager::FlushSaves() {
    // Before Awake there is no writer and so nothing to wait for.
    if (m_writer)
        m_writer->Flush();
}

std::shared_ptr<PlayedPuzzleData> PlayerDataManager::GetPlayedPuzzleData(std::string_view guid) const {
    const auto* found = m_playedPuzzlesData.GetData().Find(std::string(guid));
    // Find gives a pointer to the stored shared_ptr, so null comes back both for an unknown guid
    // and for an entry that holds no record.
    return found != nullptr ? *found : nullptr;
}

void PlayerDataManager::SetPlayedPuzzleData(const PuzzleData& puzzleData,
                                            std::shared_ptr<PlayedPuzzleData> newPlayedPuzzleData) {
    if (!newPlayedPuzzleData) {
        engine::LogError("SetPlayedPuzzleData: no record given for puzzle " + puzzleData.m_guid);
        return;
    }
    PlayedPuzzlesDataDictionary& played = m_playedPuzzlesData.GetData();
    const std::shared_ptr<PlayedPuzzleData>* found = played.Find(puzzleData.m_guid);
    const bool existed = found != nullptr;
    // Progress is judged against this object. A caller that edits the stored record in place and
    // passes it back compares it with itself, and neither stars nor hints count as news.
    const std::shared_ptr<PlayedPuzzleData> old = existed ? *found : nullptr;

    const GameManager::GameMode mode = GameManager::CurrentGameMode();
    PlayedPuzzleReporter* cloud = PlayedPuzzleReporter::Current;
    // Plays of the player's own puzzles are not reported, nor are plays in other modes; they are
    // still stored below.
    if ((mode == GameManager::GameMode::OnlinePuzzles || mode == GameManager::GameMode::PuzzlesLibrary) &&
        cloud != nullptr && cloud->IsLoggedIn() && puzzleData.m_creatorID != cloud->CurrentUserId()) {
        // An entry without a record counts as a first one. Going from 2 stars to 3 is reported,
        // while 3 to 2 is not, unless hints were used for the first time.
        const bool firstRecord = !existed || !old;
        const bool hintsNowUsed = old && !old->m_usedHints && newPlayedPuzzleData->m_usedHints;
        const bool moreStars = old && old->m_starsCount < newPlayedPuzzleData->m_starsCount;
        if (firstRecord || hintsNowUsed || moreStars)
            cloud->SetPlayedPuzzleData(puzzleData.m_guid, *newPlayedPuzzleData);
    }

    // Comes after the report, because the move empties the pointer that the report dereferences.
    played.Set(puzzleData.m_guid, std::move(newPlayedPuzzleData));
    if (existed)
        m_playedPuzzlesData.Save(true);
}

bool PlayerDataManager::AddPuzzleToLibrary(std::shared_ptr<PuzzleData> puzzleData) {
    if (!puzzleData)
        return false;
    PuzzlesCollection& library = m_libraryPuzzlesData.GetData();
    std::shared_ptr<PuzzleData> existing;
    // Looked up before the insert, which moves puzzleData away. A known guid keeps the entry
    // already there, in its old place.
    if (library.TryGetPuzzle(puzzleData->m_guid, existing))
        return false;
    library.m_puzzles.insert(library.m_puzzles.begin(), std::move(puzzleData));
    m_libraryPuzzlesData.Save(true);
    return true;
}

bool PlayerDataManager::LastWriteFailed(const std::filesystem::path& path) const {
    // Without a writer no background write can have failed, so the answer is false.
    return m_writer != nullptr && m_writer->HasFailed(path);
}

bool PlayerDataManager::AddThemeToLibrary(std::shared_ptr<ThemeData> themeData) {
    if (!themeData)
        return false;
    ThemesCollection& library = m_libraryThemesData.GetData();
    std::shared_ptr<ThemeData> existing;
    // Same rule as for puzzles: a known guid returns before the list, the file or the version is
    // touched.
    if (library.TryGetTheme(themeData->m_guid, existing))
        return false;
    library.m_themes.insert(library.m_themes.begin(), std::move(themeData));
    m_libraryThemesData.Save(true);
    return true;
}

}  // namespace sw
