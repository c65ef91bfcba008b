#include "online/firebase_manager.h"

#include "data/game_manager.h"
#include "data/player_data_manager.h"
#include "platform/engine/log.h"
#include "puzzle/solution_code.h"

namespace sw {

void FirebaseManager::Awake() {
    Instance = this;
}

void FirebaseManager::OnDestroy() {
    if (Instance == this)
        Instance = nullptr;
}

const std::string& FirebaseManager::CurrentUserId() const {
    static const std::string none;
    return _currentUserId ? *_currentUserId : none;
}

void FirebaseManager::SetSignedInUser(std::string userId) {
    _firebaseIsReady = true;
    _currentUserId = std::move(userId);
}

void FirebaseManager::SignOut() {
    _currentUserId.reset();
}

bool FirebaseManager::IsMyPuzzle(const PuzzleData& puzzleData) const {
    return IsLoggedIn() && puzzleData.m_creatorID == *_currentUserId;
}

void FirebaseManager::SetPlayedPuzzleData(const std::string& puzzleGuid,
                                          const PlayedPuzzleData& newPlayedPuzzleData) {
    // Every call is recorded, also one made while signed out (the real service
    // would drop it), so that a caller that skips the sign-in test shows up.
    PlayedPuzzleReport report;
    report.m_userId = CurrentUserId();
    report.m_puzzleGuid = puzzleGuid;
    report.m_usedHints = newPlayedPuzzleData.m_usedHints;
    report.m_solved = newPlayedPuzzleData.m_solved;
    report.m_starsCount = newPlayedPuzzleData.m_starsCount;
    _sentPlayedPuzzles.push_back(report);
    engine::LogInfo("FirebaseManager (offline form): played puzzle " + puzzleGuid + " reported (usedHints " +
                    (report.m_usedHints ? "true" : "false") + ", solved " +
                    (report.m_solved ? "true" : "false") + ", starsCount " +
                    std::to_string(report.m_starsCount) + ")");
}

void FirebaseManager::UpdateOnlinePuzzleSolution(const PuzzleData& puzzleData,
                                                 const std::vector<PlayerPlay>& newSolution) {
    // Recorded whatever the sign-in state, as the played-puzzle reports are.
    OnlinePuzzleSolutionReport report;
    report.m_userId = CurrentUserId();
    report.m_puzzleGuid = puzzleData.m_guid;
    report.m_gameMode = static_cast<int32_t>(GameManager::CurrentGameMode());
    report.m_solution.reserve(newSolution.size());
    for (const PlayerPlay& play : newSolution)
        report.m_solution.push_back(EncodeSolutionCode(play.m_playerAction, play.m_playDirection));
    const bool normal = GameManager::CurrentGameMode() == GameManager::GameMode::NormalPuzzles;
    engine::LogInfo("FirebaseManager (offline form): solution of " + std::to_string(newSolution.size()) +
                    " actions for " + (normal ? "NormalPuzzles/" : "CreatedPuzzles/") + puzzleData.m_guid +
                    " recorded");
    _sentPuzzleSolutions.push_back(std::move(report));
}

void FirebaseManager::SavePlayerDataFilesOnFirestore() {
    DataFilesUpload upload;
    upload.m_dataFilesVersion = PlayerDataManager::DataFilesVersion();
    if (PlayerDataManager* data = PlayerDataManager::Instance) {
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
    _dataFilesUploads.push_back(std::move(upload));
    engine::LogInfo("FirebaseManager (offline form): data files upload recorded at version " +
                    std::to_string(PlayerDataManager::DataFilesVersion()));
}

}  // namespace sw
