#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/serializable_dictionary.h"
#include "puzzle/player_play.h"
#include "puzzle/puzzles_data.h"
#include "themes/theme_data.h"

namespace sw {

// The records of the eleven player data files. Records that other screens keep
// hold of (a puzzle or theme chosen in a browser, the played record being
// updated) are shared pointers, so that the screen and the file talk about the
// very same object: changing it in place and saving its file is how the game
// updates the player's data.

struct PlayerInfoData {
    // None, or a record with an empty m_jsonZipped: the default theme is shown.
    std::shared_ptr<ThemeData> m_appliedThemeData;
};

// The player's record of one puzzle.
class PlayedPuzzleData {
public:
    static constexpr int32_t MAX_STARS = 3;

    bool m_solved = false;
    bool m_usedHints = false;
    int32_t m_starsCount = 0;
    int32_t m_bestScore = 0;
    // The plays of the current attempt, kept between visits.
    std::vector<PlayerPlay> m_playerPlays;
    // The player's best solution.
    std::vector<PlayerPlay> m_playerSolution;

    // A copy with its own two lists.
    std::shared_ptr<PlayedPuzzleData> GetCopy() const;

    // Field by field and play by play; false when other is absent.
    bool Equals(const PlayedPuzzleData* other) const;
    bool Equals(const std::shared_ptr<PlayedPuzzleData>& other) const { return Equals(other.get()); }
};

// Keyed by puzzle guid, in the order the player first met each puzzle.
using PlayedPuzzlesDataDictionary = SerializableDictionary<std::string, std::shared_ptr<PlayedPuzzleData>>;

class PuzzlesCollection {
public:
    std::vector<std::shared_ptr<PuzzleData>> m_puzzles;

    // The first record with that guid (exact, ordinal comparison).
    bool TryGetPuzzle(std::string_view puzzleGuid, std::shared_ptr<PuzzleData>& puzzleData) const;
};

class ThemesCollection {
public:
    std::vector<std::shared_ptr<ThemeData>> m_themes;

    // The first record with that guid (exact, ordinal comparison).
    bool TryGetTheme(std::string_view themeGuid, std::shared_ptr<ThemeData>& themeData) const;
};

struct Guids {
    std::vector<std::string> m_guids;
};

// A data file's text that is not one of our records: bad JSON, a value of the
// wrong type, an integer outside 32 bits, key and value arrays of different
// lengths. The message says where.
class PlayerDataFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Compact JSON of each record: keys in field order, no blanks, "" for a missing
// string, a record of empty strings for a missing theme record, [] for a
// missing list (a puzzle without a reference solution included).
std::string ToJson(const PlayerInfoData& data);
std::string ToJson(const PlayedPuzzlesDataDictionary& data);
std::string ToJson(const PuzzlesCollection& data);
std::string ToJson(const ThemesCollection& data);
std::string ToJson(const Guids& data);

// Parses into a new record. Unknown keys are ignored and missing (or null)
// values keep the field's default; anything else that does not fit throws
// PlayerDataFormatError. Values out of the game's range are mended with a
// logged warning rather than refused: stars are clamped to 0..3, and a list of
// plays holding an action other than 0..2 or a direction other than 0..3 is
// emptied, since a sequence with a gap is no longer the player's sequence.
void FromJson(std::string_view json, PlayerInfoData& data);
void FromJson(std::string_view json, PlayedPuzzlesDataDictionary& data);
void FromJson(std::string_view json, PuzzlesCollection& data);
void FromJson(std::string_view json, ThemesCollection& data);
void FromJson(std::string_view json, Guids& data);

// The built-in catalogue file: a JSON list of catalogue records (the puzzle
// list of a puzzles file). Throws std::runtime_error saying what is wrong.
std::shared_ptr<PuzzlesData> PuzzlesDataFromJson(std::string_view text);

}  // namespace sw
