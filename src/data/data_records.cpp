/*
 * Turns the player data records into compact JSON text and back, and holds the small lookups and
 * comparisons those records need. Each ToJson overload reserves an estimated size, appends to one
 * JsonText through the Write helpers, and hands the finished string out with Take. Each FromJson
 * overload goes through ParseObject, then the Read helpers, which carry a path such as
 * m_puzzles[3].m_size so that Fail can say where a value did not fit. The target record is
 * replaced only at the end, so a text that throws leaves the caller's data as it was. Reader and
 * writer share no table of field names, so a field added to one side must be added to the other
 * under the same key.
 */
#include "data/data_records.h"

#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/engine/json_text.h"
#include "platform/engine/log.h"
#include "puzzle/utf8_text.h"

namespace sw {

using nlohmann::json;

// ---------------------------------------------------------------------------
// PlayedPuzzleData, collections

std::shared_ptr<PlayedPuzzleData> PlayedPuzzleData::GetCopy() const {
    return std::make_shared<PlayedPuzzleData>(*this);
}

namespace {

// Order matters: the same plays in another sequence are not equal. The size check comes first
// because the loop indexes b with a's positions.
bool SamePlays(const std::vector<PlayerPlay>& a, const std::vector<PlayerPlay>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].m_playerAction != b[i].m_playerAction || a[i].m_playDirection != b[i].m_playDirection)
            return false;
    }
    return true;
}

}  // namespace

bool PlayedPuzzleData::Equals(const PlayedPuzzleData* other) const {
    if (other == nullptr)
        return false;
    // The cheap fields are compared first, and the chain stops at the first difference, so the two
    // lists are walked only when everything before them matches. A field added to the class has to
    // be added here too, or records differing only in it will count as equal.
    return m_solved == other->m_solved && m_usedHints == other->m_usedHints &&
           m_starsCount == other->m_starsCount && m_bestScore == other->m_bestScore &&
           SamePlays(m_playerPlays, other->m_playerPlays) &&
           SamePlays(m_playerSolution, other->m_playerSolution);
}

// A linear scan that skips null entries. On a hit the caller shares the record with the
// collection, so a change made through puzzleData is a change to the collection.
bool PuzzlesCollection::TryGetPuzzle(std::string_view puzzleGuid,
                                     std::shared_ptr<PuzzleData>& puzzleData) const {
    for (const auto& puzzle : m_puzzles) {
        if (puzzle && puzzle->m_guid == puzzleGuid) {
            puzzleData = puzzle;
            return true;
        }
    }
    // The out parameter is cleared on a miss, so a record left in it by an earlier lookup cannot
    // be taken for the answer.
    puzzleData = nullptr;
    return false;
}

// Works like TryGetPuzzle: null entries are skipped, the found record is shared and not copied,
// and a miss clears themeData.
bool ThemesCollection::TryGetTheme(std::string_view themeGuid, std::shared_ptr<ThemeData>& themeData) const {
    for (const auto& theme : m_themes) {
        if (theme && theme->m_guid == themeGuid) {
            themeData = theme;
            return true;
        }
    }
    themeData = nullptr;
    return false;
}

// ---------------------------------------------------------------------------
// Writing. By hand rather than through a JSON library: the byte layout is
// fixed (other copies of the game read and compare these texts) and played
// records are rewritten on every solve, so the writer should cost little next
// to the compression.

namespace {

// An append-only builder whose calls chain. It puts quotes and colons around keys and escapes
// strings, but it doesn't track nesting: commas and brackets are up to the caller, who writes them
// with Raw.
class JsonText {
public:
    explicit JsonText(size_t reserve) { m_text.reserve(reserve); }

    JsonText& Raw(std::string_view raw) {
        m_text.append(raw);
        return *this;
    }
    JsonText& Raw(char c) {
        m_text.push_back(c);
        return *this;
    }
    // "key": — keys are our own ASCII field names and need no escaping.
    JsonText& Key(std::string_view key) {
        m_text.push_back('"');
        m_text.append(key);
        m_text.append("\":");
        return *this;
    }
    JsonText& Bool(bool value) { return Raw(value ? "true" : "false"); }
    JsonText& Int(int32_t value) {
        // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room.
        // It writes no terminating zero, which is why the text is appended by its end pointer.
        char digits[16];
        auto result = std::to_chars(digits, digits + sizeof digits, value);
        m_text.append(digits, result.ptr);
        return *this;
    }
    // Ill-formed UTF-8 would make the file unreadable to every JSON reader, ours
    // included, so it is repaired (U+FFFD) the way the compact-string codec
    // repairs it.
    JsonText& String(std::string_view value) {
        // Only ill-formed text pays for a second string. Returning from inside the block is fine,
        // since Escaped has copied the bytes into m_text before repaired goes away.
        if (!IsValidUtf8(value)) {
            const std::string repaired = ToValidUtf8(value);
            return Escaped(repaired);
        }
        return Escaped(value);
    }

    // Moves the text out, so the builder is finished after this call.
    std::string Take() { return std::move(m_text); }

private:
    // Copies runs of plain bytes in one go and stops only at a byte that needs escaping. For a"b
    // the quote at index 1 flushes a, plainStart becomes 2, the escaped quote is added, and the
    // final append brings b.
    JsonText& Escaped(std::string_view value) {
        static constexpr char HEX[] = "0123456789abcdef";
        m_text.push_back('"');
        size_t plainStart = 0;
        for (size_t i = 0; i < value.size(); ++i) {
            // The unsigned type matters: where char is signed, the bytes of a multi-byte UTF-8
            // character would be negative, fall below 0x20 and be escaped one by one. As it is,
            // they pass through unchanged.
            const auto c = static_cast<unsigned char>(value[i]);
            if (c >= 0x20 && c != '"' && c != '\\')
                continue;
            m_text.append(value.substr(plainStart, i - plainStart));
            plainStart = i + 1;
            switch (c) {
                case '"':
                    m_text.append("\\\"");
                    break;
                case '\\':
                    m_text.append("\\\\");
                    break;
                case '\b':
                    m_text.append("\\b");
                    break;
                case '\f':
                    m_text.append("\\f");
                    break;
                case '\n':
                    m_text.append("\\n");
                    break;
                case '\r':
                    m_text.append("\\r");
                    break;
                case '\t':
                    m_text.append("\\t");
                    break;
                default:
                    m_text.append("\\u00");
                    m_text.push_back(HEX[c >> 4]);
                    m_text.push_back(HEX[c & 0xF]);
            }
        }
        // When the last byte was escaped, plainStart equals the size and substr gives an empty
        // view, so nothing is added.
        m_text.append(value.substr(plainStart));
        m_text.push_back('"');
        return *this;
    }

    std::string m_text;
};

// A null theme is written as a record of empty strings, so reading it back gives a record with an
// empty m_jsonZipped and not a null pointer.
void WriteTheme(JsonText& out, const ThemeData* theme) {
    if (theme == nullptr) {
        out.Raw(R"({"m_guid":"","m_jsonZipped":"","m_creatorID":"","m_creatorName":"","m_creationTime":""})");
        return;
    }
    out.Raw('{').Key("m_guid").String(theme->m_guid);
    out.Raw(',').Key("m_jsonZipped").String(theme->m_jsonZipped);
    out.Raw(',').Key("m_creatorID").String(theme->m_creatorID);
    out.Raw(',').Key("m_creatorName").String(theme->m_creatorName);
    out.Raw(',').Key("m_creationTime").String(theme->m_creationTime);
    out.Raw('}');
}

void WritePuzzle(JsonText& out, const PuzzleData& puzzle) {
    out.Raw('{').Key("m_guid").String(puzzle.m_guid);
    out.Raw(',').Key("m_solution").Raw('[');
    // An unset solution and an empty one both come out as []. ReadPuzzle then stores an empty
    // list, so the difference between the two does not survive a save and a load.
    if (puzzle.m_solution) {
        bool first = true;
        for (int32_t code : *puzzle.m_solution) {
            if (!first)
                out.Raw(',');
            first = false;
            out.Int(code);
        }
    }
    out.Raw(']');
    out.Raw(',').Key("m_obstaclesInfo").Int(puzzle.m_obstaclesInfo);
    out.Raw(',').Key("m_size").Int(puzzle.m_size);
    out.Raw(',').Key("m_jsonZipped").String(puzzle.m_jsonZipped);
    out.Raw(',').Key("m_creatorID").String(puzzle.m_creatorID);
    out.Raw(',').Key("m_creatorName").String(puzzle.m_creatorName);
    out.Raw(',').Key("m_creationTime").String(puzzle.m_creationTime);
    out.Raw('}');
}

// A played-puzzles file is mostly plays, and a play has only a dozen texts:
// they are made once, so a save (which the frame thread pays for) copies them.
constexpr int32_t PLAY_TEXT_VALUES = 8;

// With one-digit values the text is 40 bytes long, the figure the played-puzzles writer also uses
// for each play in its size estimate.
std::string PlayText(int32_t action, int32_t direction) {
    JsonText text(48);
    text.Raw('{').Key("m_playerAction").Int(action);
    text.Raw(',').Key("m_playDirection").Int(direction).Raw('}');
    return text.Take();
}

void WritePlays(JsonText& out, const std::vector<PlayerPlay>& plays) {
    // Holds 64 texts, one row of eight directions for each action, built on the first call. The
    // loop order has to match the index used below: action 2 with direction 3 is entry 2 * 8 + 3 =
    // 19.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> made;
        for (int32_t action = 0; action < PLAY_TEXT_VALUES; ++action)
            for (int32_t direction = 0; direction < PLAY_TEXT_VALUES; ++direction)
                made.push_back(PlayText(action, direction));
        return made;
    }();
    out.Raw('[');
    bool first = true;
    for (const auto& play : plays) {
        if (!first)
            out.Raw(',');
        first = false;
        const auto action = static_cast<int32_t>(play.m_playerAction);
        const auto direction = static_cast<int32_t>(play.m_playDirection);
        // Both values are checked, not just the resulting index: action 0 with direction 8 would
        // otherwise pick the text of action 1, direction 0. Values outside the table are still
        // written as they are; it is the reader that rejects them.
        if (action >= 0 && action < PLAY_TEXT_VALUES && direction >= 0 && direction < PLAY_TEXT_VALUES) {
            out.Raw(texts[static_cast<size_t>(action * PLAY_TEXT_VALUES + direction)]);
        } else {
            out.Raw(PlayText(action, direction));
        }
    }
    out.Raw(']');
}

// A null record is written as a default one instead of being skipped, because each key in the
// dictionary needs a value at the same position.
void WritePlayed(JsonText& out, const PlayedPuzzleData* played) {
    static const PlayedPuzzleData empty;
    if (played == nullptr)
        played = &empty;
    out.Raw('{').Key("m_solved").Bool(played->m_solved);
    out.Raw(',').Key("m_usedHints").Bool(played->m_usedHints);
    out.Raw(',').Key("m_starsCount").Int(played->m_starsCount);
    out.Raw(',').Key("m_bestScore").Int(played->m_bestScore);
    out.Raw(',').Key("m_playerPlays");
    WritePlays(out, played->m_playerPlays);
    out.Raw(',').Key("m_playerSolution");
    WritePlays(out, played->m_playerSolution);
    out.Raw('}');
}

}  // namespace

std::string ToJson(const PlayerInfoData& data) {
    JsonText out(160 + (data.m_appliedThemeData ? data.m_appliedThemeData->m_jsonZipped.size() : 0));
    out.Raw('{').Key("m_appliedThemeData");
    WriteTheme(out, data.m_appliedThemeData.get());
    out.Raw('}');
    return out.Take();
}

// Walks the dictionary once for the keys and once for the values. The reader pairs the two arrays
// by position, so both loops must visit the same entries in the same order and neither may skip
// one.
std::string ToJson(const PlayedPuzzlesDataDictionary& data) {
    size_t plays = 0;
    for (const auto& [guid, played] : data) {
        if (played)
            plays += played->m_playerPlays.size() + played->m_playerSolution.size();
    }
    // A guess that saves regrowing the string, not a limit. Two records with ten plays between
    // them reserve 32 + 320 + 400 = 752 bytes.
    JsonText out(32 + data.Count() * 160 + plays * 40);
    // The stored form is the two arrays "_keys" and "_values", written straight
    // from the dictionary's enumeration order.
    out.Raw('{').Key("_keys").Raw('[');
    bool first = true;
    for (const auto& entry : data) {
        if (!first)
            out.Raw(',');
        first = false;
        out.String(entry.first);
    }
    out.Raw("],").Key("_values").Raw('[');
    first = true;
    for (const auto& entry : data) {
        if (!first)
            out.Raw(',');
        first = false;
        WritePlayed(out, entry.second.get());
    }
    out.Raw("]}");
    return out.Take();
}

std::string ToJson(const PuzzlesCollection& data) {
    size_t bytes = 16;
    for (const auto& puzzle : data.m_puzzles) {
        // Three bytes for each solution code covers two digits and a comma; longer codes only make
        // the string grow.
        if (puzzle)
            bytes +=
                220 + puzzle->m_jsonZipped.size() + (puzzle->m_solution ? puzzle->m_solution->size() * 3 : 0);
    }
    JsonText out(bytes);
    out.Raw('{').Key("m_puzzles").Raw('[');
    // Tells whether a puzzle has been written yet, which the loop position could not: if the first
    // entry is a hole, the second must still come out without a leading comma.
    bool first = true;
    for (const auto& puzzle : data.m_puzzles) {
        if (!puzzle)
            continue;  // a hole in the list is not a puzzle; nothing to keep
        if (!first)
            out.Raw(',');
        first = false;
        WritePuzzle(out, *puzzle);
    }
    out.Raw("]}");
    return out.Take();
}

// Null themes are skipped here, unlike in the player info, where WriteTheme fills in an empty
// record.
std::string ToJson(const ThemesCollection& data) {
    size_t bytes = 16;
    for (const auto& theme : data.m_themes) {
        if (theme)
            bytes += 150 + theme->m_jsonZipped.size();
    }
    JsonText out(bytes);
    out.Raw('{').Key("m_themes").Raw('[');
    bool first = true;
    for (const auto& theme : data.m_themes) {
        if (!theme)
            continue;
        if (!first)
            out.Raw(',');
        first = false;
        WriteTheme(out, theme.get());
    }
    out.Raw("]}");
    return out.Take();
}

std::string ToJson(const Guids& data) {
    JsonText out(16 + data.m_guids.size() * 40);
    out.Raw('{').Key("m_guids").Raw('[');
    bool first = true;
    for (const auto& guid : data.m_guids) {
        if (!first)
            out.Raw(',');
        first = false;
        out.String(guid);
    }
    out.Raw("]}");
    return out.Take();
}

// ---------------------------------------------------------------------------
// Reading

namespace {

// The single place where format errors are thrown. An empty path means the document as a whole,
// and then the message stands without a prefix. Being noreturn, it lets ToInt32 end on a call to
// it without a return statement.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw PlayerDataFormatError(where.empty() ? what : where + ": " + what);
}

// Top-level fields have an empty parent and get the bare key, so paths read
// m_appliedThemeData.m_guid with no leading dot.
std::string Child(const std::string& parent, std::string_view key) {
    return parent.empty() ? std::string(key) : parent + "." + std::string(key);
}

std::string Element(const std::string& list, size_t index) {
    return list + "[" + std::to_string(index) + "]";
}

json ParseObject(std::string_view text) {
    // A text refused here never reaches the parser; the refusal's wording goes into the error
    // message.
    if (auto refused = engine::CheckJsonText(text))
        Fail("", "not JSON (" + *refused + ")");
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        // The library's exception is turned into PlayerDataFormatError, so callers have one type
        // to catch for a malformed text.
        Fail("", std::string("not JSON (") + e.what() + ")");
    }
    if (!root.is_object())
        Fail("", "the top level is not an object");
    return root;
}

// The value under key, or nullptr when it is absent or null: both leave the
// field at its default.
const json* Field(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    // Points into the parsed tree, so it can be used only while the root object is alive.
    return &*it;
}

// Leaves the field untouched when the key is absent or null. That amounts to the default only
// because callers pass in a freshly made record.
void ReadString(const json& object, const char* key, const std::string& where, std::string& field) {
    const json* value = Field(object, key);
    if (value == nullptr)
        return;
    if (!value->is_string())
        Fail(Child(where, key), "expected a string");
    field = value->get_ref<const std::string&>();
}

void ReadBool(const json& object, const char* key, const std::string& where, bool& field) {
    const json* value = Field(object, key);
    if (value == nullptr)
        return;
    // Numbers are not accepted as flags: 0 or 1 here is an error.
    if (!value->is_boolean())
        Fail(Child(where, key), "expected true or false");
    field = value->get<bool>();
}

int32_t ToInt32(const json& value, const std::string& where) {
    constexpr int64_t MIN = std::numeric_limits<int32_t>::min();
    constexpr int64_t MAX = std::numeric_limits<int32_t>::max();
    // The library stores non-negative integers as unsigned and also reports them as integers, so
    // this test has to come first. Reading a huge one as int64_t could wrap it into range.
    // 2147483647 passes and 2147483648 is refused.
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(MAX))
            Fail(where, "integer " + std::to_string(u) + " does not fit in 32 bits");
        return static_cast<int32_t>(u);
    }
    if (value.is_number_integer()) {
        const auto i = value.get<int64_t>();
        if (i < MIN || i > MAX)
            Fail(where, "integer " + std::to_string(i) + " does not fit in 32 bits");
        return static_cast<int32_t>(i);
    }
    // Reached by strings, flags and the like, and also by numbers written with a fraction: 3.0 is
    // refused even though its value is whole.
    Fail(where, "expected an integer");
}

void ReadInt(const json& object, const char* key, const std::string& where, int32_t& field) {
    const json* value = Field(object, key);
    if (value == nullptr)
        return;
    field = ToInt32(*value, Child(where, key));
}

// The array under key, or nullptr when absent or null.
const json* ReadArray(const json& object, const char* key, const std::string& where) {
    const json* value = Field(object, key);
    if (value == nullptr)
        return nullptr;
    if (!value->is_array())
        Fail(Child(where, key), "expected a list");
    return value;
}

// Called before any field of a nested record is read, so that a number or list in its place is
// reported and not read as a record with every field missing.
void RequireObject(const json& value, const std::string& where) {
    if (!value.is_object())
        Fail(where, "expected a record");
}

std::shared_ptr<ThemeData> ReadTheme(const json& value, const std::string& where) {
    RequireObject(value, where);
    auto theme = std::make_shared<ThemeData>();
    ReadString(value, "m_guid", where, theme->m_guid);
    ReadString(value, "m_jsonZipped", where, theme->m_jsonZipped);
    ReadString(value, "m_creatorID", where, theme->m_creatorID);
    ReadString(value, "m_creatorName", where, theme->m_creatorName);
    ReadString(value, "m_creationTime", where, theme->m_creationTime);
    return theme;
}

std::shared_ptr<PuzzleData> ReadPuzzle(const json& value, const std::string& where) {
    RequireObject(value, where);
    auto puzzle = std::make_shared<PuzzleData>();
    ReadString(value, "m_guid", where, puzzle->m_guid);
    // Absent or null leaves m_solution at its default, while a list that is present sets it, even
    // when empty. The list is built apart and moved in once every code has been converted.
    if (const json* codes = ReadArray(value, "m_solution", where)) {
        std::vector<int32_t> solution;
        solution.reserve(codes->size());
        const std::string list = Child(where, "m_solution");
        for (size_t i = 0; i < codes->size(); ++i) solution.push_back(ToInt32((*codes)[i], Element(list, i)));
        puzzle->m_solution = std::move(solution);
    }
    ReadInt(value, "m_obstaclesInfo", where, puzzle->m_obstaclesInfo);
    ReadInt(value, "m_size", where, puzzle->m_size);
    ReadString(value, "m_jsonZipped", where, puzzle->m_jsonZipped);
    ReadString(value, "m_creatorID", where, puzzle->m_creatorID);
    ReadString(value, "m_creatorName", where, puzzle->m_creatorName);
    ReadString(value, "m_creationTime", where, puzzle->m_creationTime);
    return puzzle;
}

// Actions 0 to 2 are accepted on reading. If PlayerAction gains a value, this has to rise with it,
// or each list that uses the new action will be saved in full and then emptied on the next load.
constexpr int32_t ACTION_COUNT = 3;

// Two kinds of trouble are handled differently: a wrong JSON type throws and fails the whole file,
// while an integer outside the game's range costs only this list. The guid serves the log message
// alone.
void ReadPlays(const json& record, const char* key, const std::string& where, std::string_view guid,
               std::vector<PlayerPlay>& plays) {
    const json* list = ReadArray(record, key, where);
    if (list == nullptr)
        return;
    const std::string listWhere = Child(where, key);
    plays.reserve(list->size());
    bool valid = true;
    std::string firstInvalid;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        const std::string entryWhere = Element(listWhere, i);
        RequireObject(entry, entryWhere);
        // A play with a missing key keeps 0 for it, which is in range, so such an entry counts as
        // a valid play.
        int32_t action = 0;
        int32_t direction = 0;
        ReadInt(entry, "m_playerAction", entryWhere, action);
        ReadInt(entry, "m_playDirection", entryWhere, direction);
        if (action < 0 || action >= ACTION_COUNT || direction < 0 || direction >= DIRECTION_COUNT) {
            if (valid) {
                firstInvalid = "play " + std::to_string(i) + " (action " + std::to_string(action) +
                               ", direction " + std::to_string(direction) + ")";
            }
            // The loop goes on after an invalid play, so later entries still have their types
            // checked. Only the first invalid play is kept for the single warning logged after the
            // loop.
            valid = false;
            continue;
        }
        PlayerPlay play;
        // The casts come after the range check, so no enum value outside the accepted range gets
        // into a record.
        play.m_playerAction = static_cast<PlayerAction>(action);
        play.m_playDirection = static_cast<Direction>(direction);
        plays.push_back(play);
    }
    if (!valid) {
        engine::LogWarning("Played puzzle " + std::string(guid) + ": " + key + " holds an invalid " +
                           firstInvalid + "; the list is dropped");
        plays.clear();
    }
}

// A null value gives a default record, not a null pointer, so code that walks the loaded values
// finds a record at every position.
std::shared_ptr<PlayedPuzzleData> ReadPlayed(const json& value, const std::string& where,
                                             std::string_view guid) {
    auto played = std::make_shared<PlayedPuzzleData>();
    if (value.is_null())
        return played;
    RequireObject(value, where);
    ReadBool(value, "m_solved", where, played->m_solved);
    ReadBool(value, "m_usedHints", where, played->m_usedHints);
    ReadInt(value, "m_starsCount", where, played->m_starsCount);
    ReadInt(value, "m_bestScore", where, played->m_bestScore);
    ReadPlays(value, "m_playerPlays", where, guid, played->m_playerPlays);
    ReadPlays(value, "m_playerSolution", where, guid, played->m_playerSolution);
    if (played->m_starsCount < 0 || played->m_starsCount > PlayedPuzzleData::MAX_STARS) {
        // For example, 5 becomes 3 and -1 becomes 0. The field is overwritten only after the
        // warning, which quotes the original number.
        const int32_t clamped = played->m_starsCount < 0 ? 0 : PlayedPuzzleData::MAX_STARS;
        engine::LogWarning("Played puzzle " + std::string(guid) + ": stars count " +
                           std::to_string(played->m_starsCount) + " is outside 0..3; read as " +
                           std::to_string(clamped));
        played->m_starsCount = clamped;
    }
    return played;
}

}  // namespace

void FromJson(std::string_view text, PlayerInfoData& data) {
    const json root = ParseObject(text);
    PlayerInfoData read;
    // With the key absent or null the pointer stays empty, and any theme the caller's record held
    // before is replaced by none.
    if (const json* theme = Field(root, "m_appliedThemeData"))
        read.m_appliedThemeData = ReadTheme(*theme, "m_appliedThemeData");
    data = std::move(read);
}

// Reads the keys before the values so that warnings about a played record can name its puzzle.
void FromJson(std::string_view text, PlayedPuzzlesDataDictionary& data) {
    const json root = ParseObject(text);
    std::vector<std::string> keys;
    std::vector<std::shared_ptr<PlayedPuzzleData>> values;
    if (const json* list = ReadArray(root, "_keys", "")) {
        keys.reserve(list->size());
        for (size_t i = 0; i < list->size(); ++i) {
            const json& key = (*list)[i];
            // A null key is an error, unlike a null value, since there would be nothing to file
            // the record under.
            if (!key.is_string())
                Fail(Element("_keys", i), "expected a string");
            keys.push_back(key.get_ref<const std::string&>());
        }
    }
    if (const json* list = ReadArray(root, "_values", "")) {
        values.reserve(list->size());
        for (size_t i = 0; i < list->size(); ++i) {
            // With more values than keys the surplus ones are read under the name "?". This only
            // keeps the index in bounds; the length check below then refuses the file.
            values.push_back(
                ReadPlayed((*list)[i], Element("_values", i), i < keys.size() ? keys[i] : std::string("?")));
        }
    }
    if (keys.size() != values.size()) {
        Fail("", std::to_string(keys.size()) + " keys but " + std::to_string(values.size()) + " values");
    }
    data = PlayedPuzzlesDataDictionary::FromArrays(std::move(keys), std::move(values));
}

void FromJson(std::string_view text, PuzzlesCollection& data) {
    const json root = ParseObject(text);
    PuzzlesCollection read;
    if (const json* list = ReadArray(root, "m_puzzles", "")) {
        read.m_puzzles.reserve(list->size());
        for (size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i].is_null())
                continue;  // a hole in the list holds no puzzle
            // The path uses the position in the file's list. Skipped holes make later puzzles land
            // at smaller positions in m_puzzles, so the two can differ.
            read.m_puzzles.push_back(ReadPuzzle((*list)[i], Element("m_puzzles", i)));
        }
    }
    data = std::move(read);
}

void FromJson(std::string_view text, ThemesCollection& data) {
    const json root = ParseObject(text);
    ThemesCollection read;
    if (const json* list = ReadArray(root, "m_themes", "")) {
        read.m_themes.reserve(list->size());
        for (size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i].is_null())
                continue;
            read.m_themes.push_back(ReadTheme((*list)[i], Element("m_themes", i)));
        }
    }
    data = std::move(read);
}

// Has no notion of holes: a null in the list fails like any other value that is not a string.
void FromJson(std::string_view text, Guids& data) {
    const json root = ParseObject(text);
    Guids read;
    if (const json* list = ReadArray(root, "m_guids", "")) {
        read.m_guids.reserve(list->size());
        for (size_t i = 0; i < list->size(); ++i) {
            const json& guid = (*list)[i];
            if (!guid.is_string())
                Fail(Element("m_guids", i), "expected a string");
            read.m_guids.push_back(guid.get_ref<const std::string&>());
        }
    }
    data = std::move(read);
}

namespace {
// These four are exactly the blanks JSON allows between tokens, whatever the locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
}  // namespace

std::shared_ptr<PuzzlesData> PuzzlesDataFromJson(std::string_view text) {
    auto catalogue = std::make_shared<PuzzlesData>();
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    // The empty test comes first because the bracket tests need at least one character. The
    // brackets matter because of the wrapping below: a text of just null would otherwise become a
    // null m_puzzles and be read as an empty catalogue.
    if (first == last || text[first] != '[' || text[last - 1] != ']')
        throw std::runtime_error("is not a JSON list of puzzles");
    // The list is the puzzle list of a puzzle file, so one reader serves both.
    PuzzlesCollection collection;
    try {
        // The trimmed list is wrapped as the value of m_puzzles, so any path in an error message
        // starts with m_puzzles even though the catalogue file has no such key.
        FromJson("{\"m_puzzles\":" + std::string(text.substr(first, last - first)) + "}", collection);
    } catch (const std::exception& e) {
        // Rethrown with wording that has no subject, like the message above, so the text reads on
        // from whatever name the caller puts in front.
        throw std::runtime_error(std::string("cannot be read (") + e.what() + ")");
    }
    catalogue->m_puzzlesData.reserve(collection.m_puzzles.size());
    for (const auto& puzzle : collection.m_puzzles)
        if (puzzle != nullptr)
            catalogue->m_puzzlesData.push_back(*puzzle);
    return catalogue;
}

}  // namespace sw
