/*
 * Converts between the fields of cloud documents and the game's typed records. On the way out,
 * ForSubmission picks what a local puzzle or theme publishes and ToFields turns that record into
 * document fields. On the way in, FromFields reads a document into a record, and the constructors
 * at the end build local puzzle and theme data from it. Both directions match fields by literal
 * name, so a name changed on one side must change on the other. Obstacle bits travel as strings,
 * written by ObstaclesArray and read back by ObstaclesInfoFromArray.
 */
#include "online/firestore_data.h"

#include "data/time_manager.h"

namespace sw {

namespace FirestoreData {

using cloud::ReadBool;
using cloud::ReadFloat;
using cloud::ReadInt;
using cloud::ReadString;
using cloud::ReadTimestampField;

namespace {

// Gives an empty list when fields is no object, the name is missing or its value is no array, so
// callers need no check of their own.
std::vector<int32_t> ReadIntArray(const Fields& fields, const char* name) {
    std::vector<int32_t> values;
    const auto found = fields.is_object() ? fields.find(name) : fields.end();
    if (found == fields.end() || !found->is_array())
        return values;
    for (const Fields& element : *found) {
        // ReadInt looks a value up by field name, so each bare element is wrapped in a one-field
        // object first.
        const Fields wrapped{{"v", element}};
        values.push_back(ReadInt(wrapped, "v"));
    }
    return values;
}

std::vector<std::string> ReadStringArray(const Fields& fields, const char* name) {
    std::vector<std::string> values;
    const auto found = fields.is_object() ? fields.find(name) : fields.end();
    if (found == fields.end() || !found->is_array())
        return values;
    // An element that is no string becomes an empty one instead of being dropped, so the later
    // elements keep their positions.
    for (const Fields& element : *found)
        values.push_back(element.is_string() ? element.get<std::string>() : std::string());
    return values;
}

// Without a time the field gets the server's timestamp marker. Neither ForSubmission sets
// creationTime, so the clock of the player's device does not enter there.
Fields TimestampOrServer(const std::optional<TimePoint>& time) {
    return time ? cloud::Timestamp(*time) : cloud::ServerTimestamp();
}

// A published puzzle and a published theme carry the same identity fields
// and score; these write and read them for either record.
template <class Published>
Fields PublishedFields(const Published& record) {
    return Fields{
        {"creationTime", TimestampOrServer(record.creationTime)},
        {"guid", record.guid},
        {"shortGuid", record.shortGuid},
        {"creatorId", record.creatorId},
        {"jsonZipped", record.jsonZipped},
        {"score", record.score},
    };
}

template <class Published>
void ReadPublishedFields(const Fields& fields, Published& record) {
    record.creationTime = ReadTimestampField(fields, "creationTime");
    record.guid = ReadString(fields, "guid");
    record.shortGuid = ReadString(fields, "shortGuid");
    record.creatorId = ReadString(fields, "creatorId");
    record.jsonZipped = ReadString(fields, "jsonZipped");
    record.score = ReadInt(fields, "score");
    // PublishedFields does not write this name, so a record sent through ToFields and read back
    // does not carry creatorName along.
    record.creatorName = ReadString(fields, "creatorName");
}

}  // namespace

GameInfo GameInfo::FromFields(const Fields& fields) {
    GameInfo info;
    info.createdPuzzlesCount = ReadInt(fields, "createdPuzzlesCount");
    info.createdThemesCount = ReadInt(fields, "createdThemesCount");
    info.daysToShorterSolutionsCheck = ReadInt(fields, "daysToShorterSolutionsCheck");
    info.hoursToPuzzleSubmission = ReadInt(fields, "hoursToPuzzleSubmission");
    info.hoursToThemeSubmission = ReadInt(fields, "hoursToThemeSubmission");
    info.hoursToUsernameChange = ReadInt(fields, "hoursToUsernameChange");
    return info;
}

PlayerData PlayerData::FromFields(const Fields& fields) {
    PlayerData data;
    data.creationTime = ReadTimestampField(fields, "creationTime");
    data.dataFilesVersion = ReadInt(fields, "dataFilesVersion");
    data.username = ReadString(fields, "username");
    data.lastUsernameChangeDate = ReadTimestampField(fields, "lastUsernameChangeDate");
    data.hoursToUsernameChange = ReadInt(fields, "hoursToUsernameChange");
    data.lastPuzzleSubmitDate = ReadTimestampField(fields, "lastPuzzleSubmitDate");
    data.hoursToPuzzleSubmission = ReadInt(fields, "hoursToPuzzleSubmission");
    data.lastThemeSubmitDate = ReadTimestampField(fields, "lastThemeSubmitDate");
    data.hoursToThemeSubmission = ReadInt(fields, "hoursToThemeSubmission");
    data.puzzleCreatorScore = ReadInt(fields, "puzzleCreatorScore");
    data.puzzlesSubmittedCount = ReadInt(fields, "puzzlesSubmittedCount");
    data.puzzlesSolvedCount = ReadInt(fields, "puzzlesSolvedCount");
    data.onlineStars = ReadInt(fields, "onlineStars");
    data.themeCreatorScore = ReadInt(fields, "themeCreatorScore");
    data.themesSubmittedCount = ReadInt(fields, "themesSubmittedCount");
    return data;
}

// Writes the same fifteen names that FromFields reads, so a field added to one belongs in the
// other. The dates start at the server's time, but the zero hours beside them make each waiting
// span zero long.
Fields PlayerData::NewPlayerFields(const std::string& username) {
    return Fields{
        {"creationTime", cloud::ServerTimestamp()},
        {"dataFilesVersion", 0},
        {"username", username},
        {"lastUsernameChangeDate", cloud::ServerTimestamp()},
        {"hoursToUsernameChange", 0},
        {"lastPuzzleSubmitDate", cloud::ServerTimestamp()},
        {"hoursToPuzzleSubmission", 0},
        {"lastThemeSubmitDate", cloud::ServerTimestamp()},
        {"hoursToThemeSubmission", 0},
        {"puzzleCreatorScore", 0},
        {"puzzlesSubmittedCount", 0},
        {"puzzlesSolvedCount", 0},
        {"onlineStars", 0},
        {"themeCreatorScore", 0},
        {"themesSubmittedCount", 0},
    };
}

DataFiles DataFiles::FromFields(const Fields& fields) {
    DataFiles data;
    // Names and contents are paired by index alone, here and in ToFields. Reordering FIELD_NAMES
    // is harmless to stored documents, which go by name, but changes which slot of files each
    // content lands in.
    for (size_t i = 0; i < FIELD_NAMES.size(); ++i) data.files[i] = ReadString(fields, FIELD_NAMES[i]);
    return data;
}

Fields DataFiles::ToFields() const {
    Fields fields = Fields::object();
    for (size_t i = 0; i < FIELD_NAMES.size(); ++i) fields[FIELD_NAMES[i]] = files[i];
    return fields;
}

// The like is stored as a value, so taking it back can be written as false with a new server time.
Fields Liked::ToFields() const {
    return Fields{{"eventTime", cloud::ServerTimestamp()}, {"like", like}};
}

Fields PlayedPuzzle::ToFields() const {
    return Fields{{"usedHints", usedHints}, {"solved", solved}, {"starsCount", starsCount}};
}

// Copies only what the local puzzle knows; the score and the play statistics keep the record's
// initial values.
CreatedPuzzle CreatedPuzzle::ForSubmission(const PuzzleData& puzzleData, const std::string& creatorId) {
    CreatedPuzzle puzzle;
    puzzle.guid = puzzleData.m_guid;
    puzzle.shortGuid = ShortGuid(puzzleData.m_guid);
    puzzle.creatorId = creatorId;
    puzzle.jsonZipped = puzzleData.m_jsonZipped;
    puzzle.size = puzzleData.m_size;
    puzzle.obstaclesArray = ObstaclesArray(puzzleData.m_obstaclesInfo);
    if (puzzleData.m_solution)
        puzzle.solution = *puzzleData.m_solution;
    // Derived from the copied codes rather than passed in, so length and array agree: 12 codes
    // give 12, and a puzzle without a solution gives 0 and an empty array.
    puzzle.solutionLength = static_cast<int32_t>(puzzle.solution.size());
    return puzzle;
}

Fields CreatedPuzzle::ToFields() const {
    Fields fields = PublishedFields(*this);
    // update merges these into the shared fields and would overwrite equal names; none of the
    // names below occurs in PublishedFields.
    fields.update(Fields{
        {"size", size},
        {"obstaclesArray", obstaclesArray},
        {"solutionLength", solutionLength},
        {"solution", solution},
        {"started", started},
        {"solved", solved},
        {"solvedRatio", solvedRatio},
        {"oneStar", oneStar},
        {"twoStars", twoStars},
        {"threeStars", threeStars},
    });
    return fields;
}

CreatedPuzzleFromFirestore CreatedPuzzleFromFirestore::FromFields(const Fields& fields) {
    CreatedPuzzleFromFirestore puzzle;
    ReadPublishedFields(fields, puzzle);
    puzzle.size = ReadInt(fields, "size");
    puzzle.obstaclesArray = ReadStringArray(fields, "obstaclesArray");
    // Taken from the document's own field, not counted from the solution array read next, so it is
    // only as consistent as the document.
    puzzle.solutionLength = ReadInt(fields, "solutionLength");
    puzzle.solution = ReadIntArray(fields, "solution");
    puzzle.started = ReadInt(fields, "started");
    puzzle.solved = ReadInt(fields, "solved");
    puzzle.solvedRatio = ReadFloat(fields, "solvedRatio");
    puzzle.oneStar = ReadInt(fields, "oneStar");
    puzzle.twoStars = ReadInt(fields, "twoStars");
    puzzle.threeStars = ReadInt(fields, "threeStars");
    return puzzle;
}

CreatedTheme CreatedTheme::ForSubmission(const ThemeData& themeData, const std::string& creatorId) {
    CreatedTheme theme;
    theme.guid = themeData.m_guid;
    theme.shortGuid = ShortGuid(themeData.m_guid);
    theme.creatorId = creatorId;
    theme.jsonZipped = themeData.m_jsonZipped;
    return theme;
}

Fields CreatedTheme::ToFields() const {
    return PublishedFields(*this);
}

CreatedThemeFromFirestore CreatedThemeFromFirestore::FromFields(const Fields& fields) {
    CreatedThemeFromFirestore theme;
    ReadPublishedFields(fields, theme);
    return theme;
}

// Length and codes are built together, so a write of these fields cannot change one and leave the
// other stale.
Fields NormalPuzzleSolutionFields(const std::vector<int32_t>& solution) {
    return Fields{{"solutionLength", static_cast<int32_t>(solution.size())}, {"solution", solution}};
}

Fields CreatedPuzzleSolutionFields(const std::vector<int32_t>& solution) {
    return NormalPuzzleSolutionFields(solution);
}

// A guid beginning "1234abcd-" gives "#1234abcd". One shorter than eight characters is used whole,
// and an empty one gives just "#".
std::string ShortGuid(const std::string& guid) {
    return "#" + guid.substr(0, 8);
}

// Turns the bits into every non-empty combination of kinds, each kind as its code when present or
// with "!" when absent. With two kinds coded A and B and only A's bit set, the result is "A",
// "!B", "A.!B". A filter can then match a whole combination as one array element.
std::vector<std::string> ObstaclesArray(int32_t obstaclesInfo) {
    std::array<std::string, SEARCHABLE_KINDS.size()> codes;
    for (size_t i = 0; i < SEARCHABLE_KINDS.size(); ++i)
        codes[i] =
            std::string((obstaclesInfo & SEARCHABLE_KINDS[i].bit) != 0 ? "" : "!") + SEARCHABLE_KINDS[i].code;
    // Subsets by size, and within a size in lexicographic order of their
    // indices: the order a search filter is built in.
    std::vector<std::string> array;
    // n kinds have 2^n - 1 non-empty subsets, so each further kind roughly doubles the array
    // stored with a puzzle.
    array.reserve(OBSTACLES_ARRAY_SIZE);
    const int n = static_cast<int>(codes.size());
    for (int size = 1; size <= n; ++size) {
        std::vector<int> pick(size);
        // The smallest subset of this size comes first: 0, 1, 2 and so on. The indices in pick
        // stay strictly ascending, so no subset appears twice.
        for (int i = 0; i < size; ++i) pick[i] = i;
        while (true) {
            std::string joined;
            for (int i = 0; i < size; ++i) joined += (i > 0 ? "." : "") + codes[pick[i]];
            array.push_back(std::move(joined));
            // Finds the rightmost index that can still grow; position i can reach at most n - size
            // + i. With n = 4 and size = 2, the pick {0, 3} has its second index at the limit 3,
            // so the first is the one to raise.
            int i = size - 1;
            while (i >= 0 && pick[i] == n - size + i) --i;
            // All positions are at their limits, as in {2, 3} for n = 4 and size = 2, so this was
            // the last subset of the size.
            if (i < 0)
                break;
            ++pick[i];
            // The indices to the right restart just above the raised one, so {0, 3} becomes {1,
            // 2}; leaving the 3 in place would skip {1, 2}.
            for (int j = i + 1; j < size; ++j) pick[j] = pick[j - 1] + 1;
        }
    }
    return array;
}

int32_t ObstaclesInfoFromArray(const std::vector<std::string>& obstaclesArray) {
    // CRATE_BIT is set whatever the array holds, so an empty array gives that bit alone, and a
    // puzzle without it does not come back with the same bits.
    int32_t info = CRATE_BIT;
    for (const SearchableKind& kind : SEARCHABLE_KINDS)
        for (const std::string& element : obstaclesArray)
            if (element == kind.code) {
                // Only an element equal to the plain code counts. From "A", "!B", "A.!B" just A's
                // bit is added, as negated and joined elements differ from a bare code.
                info |= kind.bit;
                break;
            }
    return info;
}

}  // namespace FirestoreData

// Score and play statistics are not taken over. m_solution is set even when the document's array
// was empty, and a missing creation time becomes an empty string instead of a made-up date.
PuzzlesData::PuzzleData::PuzzleData(const FirestoreData::CreatedPuzzleFromFirestore& createdPuzzle)
    : m_guid(createdPuzzle.guid),
      m_solution(createdPuzzle.solution),
      m_obstaclesInfo(FirestoreData::ObstaclesInfoFromArray(createdPuzzle.obstaclesArray)),
      m_size(createdPuzzle.size),
      m_jsonZipped(createdPuzzle.jsonZipped),
      m_creatorID(createdPuzzle.creatorId),
      m_creatorName(createdPuzzle.creatorName),
      m_creationTime(createdPuzzle.creationTime ? TimeManager::ToInvariantString(*createdPuzzle.creationTime)
                                                : std::string()) {}

// As with puzzles, the time is kept as invariant text, empty when the document had none, and the
// score is left behind.
ThemeData::ThemeData(const FirestoreData::CreatedThemeFromFirestore& createdTheme)
    : m_guid(createdTheme.guid),
      m_jsonZipped(createdTheme.jsonZipped),
      m_creatorID(createdTheme.creatorId),
      m_creatorName(createdTheme.creatorName),
      m_creationTime(createdTheme.creationTime ? TimeManager::ToInvariantString(*createdTheme.creationTime)
                                               : std::string()) {}

}  // namespace sw
