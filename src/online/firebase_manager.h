#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/data_records.h"
#include "platform/engine/component.h"

namespace sw {

// The app's single gateway to the online service.
//
// This first form has no network behind it: the service is never ready by
// itself and nobody is signed in. A sign-in can be stood in for with
// SetSignedInUser, and every write the game asks for is recorded (and logged)
// instead of sent, so that the game's side of each exchange can be built and
// checked now.
class FirebaseManager : public engine::ComponentT<FirebaseManager> {
public:
    // One played-puzzle document as it would be written to
    // Players/{user id}/PlayedPuzzles/{guid}.
    struct PlayedPuzzleReport {
        std::string m_userId;
        std::string m_puzzleGuid;
        bool m_usedHints = false;
        bool m_solved = false;
        int32_t m_starsCount = 0;
    };

    // One shorter solution as it would be stored on the puzzle's document:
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

    void Awake() override;
    void OnDestroy() override;

    // The online service has started.
    bool IsReady() const { return _firebaseIsReady; }
    // Ready and a user is signed in.
    bool IsLoggedIn() const { return _firebaseIsReady && _currentUserId.has_value(); }
    bool IsSignedIn() const { return IsLoggedIn(); }
    // The signed-in user's id, or "" when nobody is signed in.
    const std::string& CurrentUserId() const;

    // Stands in for a completed sign-in (the service counts as ready).
    void SetSignedInUser(std::string userId);
    void SignOut();

    // Ready, signed in, and the puzzle's creator is the signed-in user.
    bool IsMyPuzzle(const PuzzleData& puzzleData) const;

    // Reports a played record as the puzzle's played-puzzle document. Recorded
    // and logged, not sent.
    void SetPlayedPuzzleData(const std::string& puzzleGuid, const PlayedPuzzleData& newPlayedPuzzleData);
    const std::vector<PlayedPuzzleReport>& SentPlayedPuzzles() const { return _sentPlayedPuzzles; }

    // Stores a solution shorter than the puzzle's on its cloud document.
    // Recorded and logged, not sent.
    void UpdateOnlinePuzzleSolution(const PuzzleData& puzzleData, const std::vector<PlayerPlay>& newSolution);
    const std::vector<OnlinePuzzleSolutionReport>& SentPuzzleSolutions() const {
        return _sentPuzzleSolutions;
    }

    // Uploads the data files (the player document's "dataFilesVersion" and the
    // DataFiles document). The conditions on versions and the calls at pause and
    // sign-in come with the account; this records what would be written.
    void SavePlayerDataFilesOnFirestore();
    const std::vector<DataFilesUpload>& DataFilesUploads() const { return _dataFilesUploads; }

private:
    bool _firebaseIsReady = false;
    std::optional<std::string> _currentUserId;
    std::vector<PlayedPuzzleReport> _sentPlayedPuzzles;
    std::vector<DataFilesUpload> _dataFilesUploads;
    std::vector<OnlinePuzzleSolutionReport> _sentPuzzleSolutions;
};

}  // namespace sw
