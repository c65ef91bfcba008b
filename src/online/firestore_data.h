#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cloud/cloud_value.h"
#include "puzzle/obstacle_kinds.h"
#include "puzzle/puzzles_data.h"
#include "themes/theme_data.h"

// The records that map the community service's documents to objects. Each
// record reads a document's fields (a missing field, or one of another type,
// gives 0, false or none: documents written by older or newer copies of the
// game must still load) and writes the fields the game is allowed to write.
// Counters, scores, creator names and later dates belong to the service; the
// game only reads them.
namespace sw::FirestoreData {

using TimePoint = cloud::TimePoint;
using Fields = cloud::Fields;

// GameInfo/Info: written by the service only.
struct GameInfo {
    int32_t createdPuzzlesCount = 0;
    int32_t createdThemesCount = 0;
    int32_t daysToShorterSolutionsCheck = 0;
    int32_t hoursToPuzzleSubmission = 0;
    int32_t hoursToThemeSubmission = 0;
    int32_t hoursToUsernameChange = 0;

    static GameInfo FromFields(const Fields& fields);
};

// Players/{user id}.
struct PlayerData {
    std::optional<TimePoint> creationTime;
    int32_t dataFilesVersion = 0;
    std::string username;
    std::optional<TimePoint> lastUsernameChangeDate;
    int32_t hoursToUsernameChange = 0;
    std::optional<TimePoint> lastPuzzleSubmitDate;
    int32_t hoursToPuzzleSubmission = 0;
    std::optional<TimePoint> lastThemeSubmitDate;
    int32_t hoursToThemeSubmission = 0;
    int32_t puzzleCreatorScore = 0;
    int32_t puzzlesSubmittedCount = 0;
    int32_t puzzlesSolvedCount = 0;
    int32_t onlineStars = 0;
    int32_t themeCreatorScore = 0;
    int32_t themesSubmittedCount = 0;

    static PlayerData FromFields(const Fields& fields);
    // The document of a player's first sign-in: the four dates as the
    // server's time, the username, every number 0.
    static Fields NewPlayerFields(const std::string& username);
};

// Players/{user id}/DataFiles/DataFiles: the stored text of each of the eleven
// data files, in the order the files are opened.
struct DataFiles {
    static constexpr std::array<const char*, 11> FIELD_NAMES = {
        "playerInfo",     "playedPuzzles", "createdPuzzles",   "submittedPuzzles",
        "libraryPuzzles", "likedPuzzles",  "createdThemes",    "submittedThemes",
        "libraryThemes",  "likedThemes",   "finishedTutorials"};

    // Same order as FIELD_NAMES.
    std::array<std::string, 11> files;

    static DataFiles FromFields(const Fields& fields);
    Fields ToFields() const;
};

// Players/{id}/LikedPuzzles/{guid} and LikedThemes/{guid}.
struct Liked {
    bool like = false;
    // "eventTime" is the server's time of the write.
    Fields ToFields() const;
};

// Players/{id}/PlayedPuzzles/{guid}.
struct PlayedPuzzle {
    bool usedHints = false;
    bool solved = false;
    int32_t starsCount = 0;
    Fields ToFields() const;
};

// CreatedPuzzles/{guid} as the game writes it at submission.
struct CreatedPuzzle {
    std::optional<TimePoint> creationTime;
    std::string guid;
    std::string shortGuid;
    std::string creatorId;
    std::string jsonZipped;
    int32_t size = 0;
    std::vector<std::string> obstaclesArray;
    int32_t solutionLength = 0;
    std::vector<int32_t> solution;
    int32_t score = 0;
    int32_t started = 0;
    int32_t solved = 0;
    float solvedRatio = 0;
    int32_t oneStar = 0;
    int32_t twoStars = 0;
    int32_t threeStars = 0;

    // The submission of a puzzle by a player: every counter 0, the creation
    // time the server's.
    static CreatedPuzzle ForSubmission(const PuzzleData& puzzleData, const std::string& creatorId);
    // Every field; the creation time as the server-timestamp marker.
    Fields ToFields() const;
};

// CreatedPuzzles/{guid} as the game reads it: with the creator's username,
// which only the service writes.
struct CreatedPuzzleFromFirestore : CreatedPuzzle {
    std::string creatorName;
    static CreatedPuzzleFromFirestore FromFields(const Fields& fields);
};

// CreatedThemes/{guid}.
struct CreatedTheme {
    std::optional<TimePoint> creationTime;
    std::string guid;
    std::string shortGuid;
    std::string creatorId;
    std::string jsonZipped;
    int32_t score = 0;

    static CreatedTheme ForSubmission(const ThemeData& themeData, const std::string& creatorId);
    Fields ToFields() const;
};

struct CreatedThemeFromFirestore : CreatedTheme {
    std::string creatorName;
    static CreatedThemeFromFirestore FromFields(const Fields& fields);
};

// NormalPuzzles/{guid}: a shorter solution of a built-in puzzle.
Fields NormalPuzzleSolutionFields(const std::vector<int32_t>& solution);
// The two fields of a published puzzle that a shorter solution replaces.
Fields CreatedPuzzleSolutionFields(const std::vector<int32_t>& solution);

// "#" and the first 8 characters of a guid.
std::string ShortGuid(const std::string& guid);

// The five searchable obstacle kinds in their order, with their codes and bits.
struct SearchableKind {
    const char* code;
    int32_t bit;
};
// The kinds with a search code, in the order of the obstacle-kind table.
inline constexpr std::array<SearchableKind, SEARCHABLE_KIND_COUNT> SEARCHABLE_KINDS = [] {
    std::array<SearchableKind, SEARCHABLE_KIND_COUNT> kinds{};
    std::size_t n = 0;
    for (const ObstacleKind& kind : OBSTACLE_KINDS)
        if (!kind.searchCode.empty())
            kinds[n++] = {kind.searchCode.data(), kind.Bit()};
    return kinds;
}();
inline constexpr int32_t CRATE_BIT = OBSTACLE_KINDS[static_cast<std::size_t>(ObstacleType::Crate)].Bit();
inline constexpr size_t OBSTACLES_ARRAY_SIZE = 31;

// Every combination of the five kinds, each kind written as its code or, when
// the puzzle has none of it, "!" and its code: the singles, pairs, triples,
// quadruples and the whole five, each in kind order. A search filter of the
// same form is then one array-contains test.
std::vector<std::string> ObstaclesArray(int32_t obstaclesInfo);
// The crate bit and the bit of every kind whose bare code is an element.
int32_t ObstaclesInfoFromArray(const std::vector<std::string>& obstaclesArray);

}  // namespace sw::FirestoreData
