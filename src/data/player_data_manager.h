#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "data/data_records.h"
#include "data/player_data_save_load.h"
#include "platform/engine/component.h"

namespace sw {

namespace engine::files {
class BackgroundFileWriter;
}

extern template class PlayerDataSaveLoad<PlayerInfoData>;
extern template class PlayerDataSaveLoad<PlayedPuzzlesDataDictionary>;
extern template class PlayerDataSaveLoad<PuzzlesCollection>;
extern template class PlayerDataSaveLoad<ThemesCollection>;
extern template class PlayerDataSaveLoad<Guids>;

// Everything the player owns or has done, in eleven local files that are read
// once at creation and rewritten whole whenever their record changes. One for
// the whole run. Other components change a record in place and ask its holder
// to save, reaching the record through the holder at every use: a cloud
// download replaces the records.
//
// Saves are written on a background writer of the manager's own, so a solve
// with a long played-puzzles file does not stop the frame; what is still on
// its way is written before the files are read again and when the manager
// goes (the end of the run).
class PlayerDataManager : public engine::ComponentT<PlayerDataManager> {
public:
    using PlayedPuzzleData = sw::PlayedPuzzleData;
    using PlayedPuzzlesDataDictionary = sw::PlayedPuzzlesDataDictionary;
    using PuzzlesCollection = sw::PuzzlesCollection;
    using ThemesCollection = sw::ThemesCollection;
    using PlayerInfoData = sw::PlayerInfoData;
    using Guids = sw::Guids;

    static constexpr const char* PLAYER_INFO_DATAFILE_NAME = "PlayerInfo";
    static constexpr const char* PLAYER_PLAYED_PUZZLES_DATAFILE_NAME = "PlayedPuzzles";
    static constexpr const char* PLAYER_CREATED_PUZZLES_DATAFILE_NAME = "CreatedPuzzles";
    static constexpr const char* PLAYER_SUBMITTED_PUZZLES_DATAFILE_NAME = "SubmittedPuzzles";
    static constexpr const char* PLAYER_LIBRARY_PUZZLES_DATAFILE_NAME = "LibraryPuzzles";
    static constexpr const char* PLAYER_LIKED_PUZZLES_DATAFILE_NAME = "LikedPuzzles";
    static constexpr const char* PLAYER_CREATED_THEMES_DATAFILE_NAME = "CreatedThemes";
    static constexpr const char* PLAYER_SUBMITTED_THEMES_DATAFILE_NAME = "SubmittedThemes";
    static constexpr const char* PLAYER_LIBRARY_THEMES_DATAFILE_NAME = "LibraryThemes";
    static constexpr const char* PLAYER_LIKED_THEMES_DATAFILE_NAME = "LikedThemes";
    static constexpr const char* FINISHED_TUTORIALS_DATAFILE_NAME = "FinishedTutorials";

    static constexpr const char* DATA_FILES_VERSION_KEY = "DATA_FILES_VERSION_KEY";

    static inline thread_local PlayerDataManager* Instance = nullptr;

    // Counts the local changes of the data files; compared with the cloud's at
    // sign-in. Every assignment writes the settings key at once.
    static int DataFilesVersion() { return s_dataFilesVersion; }
    static void SetDataFilesVersion(int version);

    // In the order the files are opened.
    PlayerDataSaveLoad<PlayerInfoData> m_playerInfoData;
    PlayerDataSaveLoad<PlayedPuzzlesDataDictionary> m_playedPuzzlesData;
    PlayerDataSaveLoad<PuzzlesCollection> m_createdPuzzlesData;
    PlayerDataSaveLoad<PuzzlesCollection> m_submittedPuzzlesData;
    PlayerDataSaveLoad<PuzzlesCollection> m_libraryPuzzlesData;
    PlayerDataSaveLoad<Guids> m_likedPuzzlesData;
    PlayerDataSaveLoad<ThemesCollection> m_createdThemesData;
    PlayerDataSaveLoad<ThemesCollection> m_submittedThemesData;
    PlayerDataSaveLoad<ThemesCollection> m_libraryThemesData;
    PlayerDataSaveLoad<Guids> m_likedThemesData;
    PlayerDataSaveLoad<Guids> m_finishedTutorialsData;

    // Start-up: Instance, the version from the settings, then the files.
    void Awake() override;
    void OnDestroy() override;

    // Opens (or creates) the eleven files in table order, once every save
    // still on its way has been written.
    void LoadDataFiles();

    // Returns once every save handed over so far is on disk (or has failed,
    // logged); failed ones are tried once more first.
    void FlushSaves();

    // The player's record for that puzzle, or none.
    std::shared_ptr<PlayedPuzzleData> GetPlayedPuzzleData(std::string_view guid) const;

    // Stores newPlayedPuzzleData itself (not a copy) as the record of the
    // puzzle, reports it to the cloud when it qualifies, and saves the played
    // puzzles when the puzzle already had a record. A first record stays in
    // memory until the next save of the file.
    void SetPlayedPuzzleData(const PuzzleData& puzzleData,
                             std::shared_ptr<PlayedPuzzleData> newPlayedPuzzleData);

    // Newest first; a record whose guid is already there changes nothing.
    // True when added (and saved).
    bool AddPuzzleToLibrary(std::shared_ptr<PuzzleData> puzzleData);
    bool AddThemeToLibrary(std::shared_ptr<ThemeData> themeData);

    // Whether the last background write of that file failed (it waits for
    // another try; the file holds its old bytes).
    bool LastWriteFailed(const std::filesystem::path& path) const;

private:
    static inline thread_local int s_dataFilesVersion = 0;

    std::shared_ptr<engine::files::BackgroundFileWriter> m_writer;
};

}  // namespace sw
