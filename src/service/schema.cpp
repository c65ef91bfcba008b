/*
 * Defines which paths, fields and value types the data model admits, and converts values between
 * client JSON and stored JSON. A path is split, its segments are checked, and its collection name
 * selects a DocKind; that kind then picks the table that gives each field its type. Writes go
 * through ToStoredValue, query operands through ToStoredComparison, and results through
 * ToWireFields, which turns stored microseconds back into timestamp objects. Refused paths, fields
 * and values raise ServiceError with InvalidArgument.
 */
#include "service/schema.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>

#include "service/service_error.h"

namespace sw::service {

namespace {

using json = nlohmann::json;

// Returns references to function-local statics, built on the first call and constant afterwards,
// so a caller may keep the reference and threads may share it. A new field has to be added here
// before TypeOf accepts it.
const FieldTypes& Types(DocKind kind) {
    using T = FieldType;
    static const FieldTypes gameInfo{
        {"createdPuzzlesCount", T::Int},         {"createdThemesCount", T::Int},
        {"daysToShorterSolutionsCheck", T::Int}, {"hoursToPuzzleSubmission", T::Int},
        {"hoursToThemeSubmission", T::Int},      {"hoursToUsernameChange", T::Int}};
    static const FieldTypes player{{"creationTime", T::Timestamp},
                                   {"dataFilesVersion", T::Int},
                                   {"username", T::String},
                                   {"lastUsernameChangeDate", T::Timestamp},
                                   {"hoursToUsernameChange", T::Int},
                                   {"lastPuzzleSubmitDate", T::Timestamp},
                                   {"hoursToPuzzleSubmission", T::Int},
                                   {"lastThemeSubmitDate", T::Timestamp},
                                   {"hoursToThemeSubmission", T::Int},
                                   {"puzzleCreatorScore", T::Int},
                                   {"puzzlesSubmittedCount", T::Int},
                                   {"puzzlesSolvedCount", T::Int},
                                   {"onlineStars", T::Int},
                                   {"themeCreatorScore", T::Int},
                                   {"themesSubmittedCount", T::Int}};
    static const FieldTypes dataFiles{
        {"playerInfo", T::String},       {"playedPuzzles", T::String},    {"createdPuzzles", T::String},
        {"submittedPuzzles", T::String}, {"libraryPuzzles", T::String},   {"likedPuzzles", T::String},
        {"createdThemes", T::String},    {"submittedThemes", T::String},  {"libraryThemes", T::String},
        {"likedThemes", T::String},      {"finishedTutorials", T::String}};
    static const FieldTypes event{{"eventTime", T::Timestamp}};
    static const FieldTypes liked{{"eventTime", T::Timestamp}, {"like", T::Bool}};
    static const FieldTypes played{{"usedHints", T::Bool}, {"solved", T::Bool}, {"starsCount", T::Int}};
    static const FieldTypes createdPuzzle{{"creationTime", T::Timestamp},
                                          {"guid", T::String},
                                          {"shortGuid", T::String},
                                          {"creatorId", T::String},
                                          {"jsonZipped", T::String},
                                          {"size", T::Int},
                                          {"obstaclesArray", T::StringArray},
                                          {"solutionLength", T::Int},
                                          {"solution", T::IntArray},
                                          {"score", T::Int},
                                          {"started", T::Int},
                                          {"solved", T::Int},
                                          {"solvedRatio", T::Float},
                                          {"oneStar", T::Int},
                                          {"twoStars", T::Int},
                                          {"threeStars", T::Int},
                                          {"creatorName", T::String}};
    static const FieldTypes createdTheme{{"creationTime", T::Timestamp}, {"guid", T::String},
                                         {"shortGuid", T::String},       {"creatorId", T::String},
                                         {"jsonZipped", T::String},      {"score", T::Int},
                                         {"creatorName", T::String}};
    static const FieldTypes normalPuzzle{{"solutionLength", T::Int}, {"solution", T::IntArray}};
    switch (kind) {
        case DocKind::GameInfo:
            return gameInfo;
        case DocKind::Player:
            return player;
        case DocKind::DataFiles:
            return dataFiles;
        case DocKind::Event:
            return event;
        case DocKind::LikedPuzzle:
        case DocKind::LikedTheme:
            return liked;
        case DocKind::PlayedPuzzle:
            return played;
        case DocKind::CreatedPuzzle:
            return createdPuzzle;
        case DocKind::CreatedTheme:
            return createdTheme;
        case DocKind::NormalPuzzle:
            return normalPuzzle;
    }
    // Reached only by a value outside the enumerators. Leaving out a default label lets compilers
    // point out a kind that has no case.
    return gameInfo;
}

// Keeps empty parts: "A//b" gives "A", "" and "b", and a trailing slash gives a final "". The
// parsers then refuse the path, because IsValidId rejects an empty part.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

// Quotes at most 200 bytes of the path to keep the message short. Being noreturn, it lets callers
// dereference an optional kind after the check, or end without a return statement.
[[noreturn]] void BadPath(const std::string& path) {
    throw ServiceError(ErrorCode::InvalidArgument,
                       "\"" + path.substr(0, 200) + "\" is not a path of the data model");
}

// Names that exist only beneath a player, such as Events, give nullopt here, so the parsers refuse
// them at the top level.
std::optional<DocKind> TopLevelKind(const std::string& name) {
    if (name == "GameInfo")
        return DocKind::GameInfo;
    if (name == "Players")
        return DocKind::Player;
    if (name == "CreatedPuzzles")
        return DocKind::CreatedPuzzle;
    if (name == "CreatedThemes")
        return DocKind::CreatedTheme;
    if (name == "NormalPuzzles")
        return DocKind::NormalPuzzle;
    return std::nullopt;
}

std::optional<DocKind> PlayerSubKind(const std::string& name) {
    if (name == "DataFiles")
        return DocKind::DataFiles;
    if (name == "Events")
        return DocKind::Event;
    if (name == "LikedPuzzles")
        return DocKind::LikedPuzzle;
    if (name == "LikedThemes")
        return DocKind::LikedTheme;
    if (name == "PlayedPuzzles")
        return DocKind::PlayedPuzzle;
    return std::nullopt;
}

// Includes the article because ToStoredValue places the text straight after "must be".
const char* TypeName(FieldType type) {
    switch (type) {
        case FieldType::Int:
            return "an int";
        case FieldType::Float:
            return "a number";
        case FieldType::Bool:
            return "a bool";
        case FieldType::String:
            return "a string";
        case FieldType::Timestamp:
            return "a timestamp";
        case FieldType::StringArray:
            return "an array of strings";
        case FieldType::IntArray:
            return "an array of ints";
    }
    return "a value";
}

bool IsInt32(const json& value) {
    if (value.is_number_integer()) {
        const auto v = value.get<int64_t>();
        return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    }
    return false;
}

}  // namespace

const FieldTypes& FieldsOf(DocKind kind) {
    return Types(kind);
}

// Takes 1 to 128 ASCII letters, digits, '-', '_' and '.'. A slash cannot occur, since it separates
// segments; "." and ".." are refused as whole ids, while "a.b" passes. Explicit ranges keep the
// result independent of the locale.
bool IsValidId(const std::string& id) {
    if (id.empty() || id.size() > 128 || id == "." || id == "..")
        return false;
    for (const char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

// The number of segments decides the shape: two for a top-level document, four for one beneath a
// player. "Players/u1/Events/e7" gives collection "Players/u1/Events", id "e7" and ownerUid "u1",
// while "CreatedPuzzles/p1" leaves ownerUid empty.
DocPath ParseDocPath(const std::string& path) {
    if (path.size() > 400)
        BadPath(path);
    const auto parts = Split(path);
    for (const auto& part : parts)
        if (!IsValidId(part))
            BadPath(path);
    DocPath result;
    result.path = path;
    if (parts.size() == 2) {
        const auto kind = TopLevelKind(parts[0]);
        if (!kind)
            BadPath(path);
        // GameInfo holds a single document, so no other id is accepted.
        if (*kind == DocKind::GameInfo && parts[1] != "Info")
            BadPath(path);
        result.kind = *kind;
        result.collection = parts[0];
        result.id = parts[1];
        // A player's own document belongs to that player, so its id doubles as the owner.
        if (*kind == DocKind::Player)
            result.ownerUid = parts[1];
        return result;
    }
    if (parts.size() == 4 && parts[0] == "Players") {
        const auto kind = PlayerSubKind(parts[2]);
        if (!kind)
            BadPath(path);
        // The one DataFiles document of a player bears the same name as its collection.
        if (*kind == DocKind::DataFiles && parts[3] != "DataFiles")
            BadPath(path);
        result.kind = *kind;
        result.collection = parts[0] + "/" + parts[1] + "/" + parts[2];
        result.id = parts[3];
        result.ownerUid = parts[1];
        return result;
    }
    BadPath(path);
}

// Follows ParseDocPath with the final id left off: one segment for a top-level collection, three
// for a player's. For "Players" itself ownerUid stays empty, as the list belongs to no single
// player.
CollectionPath ParseCollectionPath(const std::string& path) {
    if (path.size() > 300)
        BadPath(path);
    const auto parts = Split(path);
    for (const auto& part : parts)
        if (!IsValidId(part))
            BadPath(path);
    CollectionPath result;
    result.collection = path;
    if (parts.size() == 1) {
        const auto kind = TopLevelKind(parts[0]);
        if (!kind)
            BadPath(path);
        result.kind = *kind;
        return result;
    }
    if (parts.size() == 3 && parts[0] == "Players") {
        const auto kind = PlayerSubKind(parts[2]);
        if (!kind)
            BadPath(path);
        result.kind = *kind;
        result.ownerUid = parts[1];
        return result;
    }
    BadPath(path);
}

// Throws on an unknown name, so a field that gets past this call is a key of the kind's table.
FieldType TypeOf(DocKind kind, const std::string& field) {
    const auto& types = Types(kind);
    const auto it = types.find(field);
    if (it == types.end())
        throw ServiceError(ErrorCode::InvalidArgument, "unknown field \"" + field.substr(0, 100) + "\"");
    return it->second;
}

// Looks up the type first, so an unknown field is refused before its value is examined. Values are
// checked rather than coerced: the string "5" is no int. Two types change on the way: a Float
// given as 1 is stored as 1.0, and a Timestamp marker is replaced by the time passed in.
json ToStoredValue(DocKind kind, const std::string& field, const json& value, int64_t now) {
    const FieldType type = TypeOf(kind, field);
    // Declared to return json only so that each case can write "return wrong()"; it throws every
    // time.
    auto wrong = [&]() -> json {
        throw ServiceError(ErrorCode::InvalidArgument,
                           "\"" + field + "\" must be " + TypeName(type) +
                               (type == FieldType::Timestamp ? " (the server-time marker)" : ""));
    };
    switch (type) {
        case FieldType::Int:
            if (!IsInt32(value))
                return wrong();
            return value.get<int64_t>();
        case FieldType::Float:
            if (!value.is_number())
                return wrong();
            return value.get<double>();
        case FieldType::Bool:
            if (!value.is_boolean())
                return wrong();
            return value;
        case FieldType::String:
            if (!value.is_string())
                return wrong();
            return value;
        case FieldType::Timestamp:
            if (!IsServerTimestampMarker(value))
                return wrong();
            // The time comes from the caller, so fields converted with the same value get
            // identical times.
            return now;
        case FieldType::StringArray:
            if (!value.is_array())
                return wrong();
            // An empty array passes, as it has no item to refuse.
            for (const auto& item : value)
                if (!item.is_string())
                    return wrong();
            return value;
        case FieldType::IntArray:
            if (!value.is_array())
                return wrong();
            for (const auto& item : value)
                if (!IsInt32(item))
                    return wrong();
            return value;
    }
    return wrong();
}

// Unlike a write, a timestamp comparison needs an explicit time instead of the server marker:
// {"$timestamp": "1970-01-01T00:00:01Z"} becomes 1000000, which compares directly with the stored
// integers.
json ToStoredComparison(DocKind kind, const std::string& field, const json& value) {
    const FieldType type = TypeOf(kind, field);
    if (type == FieldType::Timestamp) {
        if (value.is_object() && value.size() == 1 && value.contains("$timestamp") &&
            value["$timestamp"].is_string())
            if (const auto micros = ParseTimestamp(value["$timestamp"].get<std::string>()))
                return *micros;
        throw ServiceError(ErrorCode::InvalidArgument,
                           "\"" + field + "\" is compared with {\"$timestamp\": ...}");
    }
    if (type == FieldType::StringArray || type == FieldType::IntArray)
        throw ServiceError(ErrorCode::InvalidArgument, "\"" + field + "\" is an array: use array-contains");
    // Timestamps have returned or thrown by now, so the 0 given as the current time goes unused.
    return ToStoredValue(kind, field, value, 0);
}

// Rewrites only integers whose field is a Timestamp and copies the rest unchanged. A field absent
// from the table is not an error here, unlike in TypeOf, and a null timestamp stays null.
json ToWireFields(DocKind kind, const json& stored) {
    json wire = json::object();
    const auto& types = Types(kind);
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const auto type = types.find(it.key());
        if (type != types.end() && type->second == FieldType::Timestamp && it.value().is_number_integer())
            wire[it.key()] = WireTimestamp(it.value().get<int64_t>());
        else
            wire[it.key()] = it.value();
    }
    return wire;
}

// Prints UTC to the millisecond and drops finer digits: 1234567 gives "1970-01-01T00:00:01.234Z".
std::string FormatTimestamp(int64_t micros) {
    int64_t seconds = micros / 1000000;
    int64_t rest = micros % 1000000;
    // Division truncates toward zero, so times before 1970 need a borrow. For -1, seconds 0 and
    // rest -1 become -1 and 999999, printed as 23:59:59.999 on 31 December 1969.
    if (rest < 0) {
        rest += 1000000;
        --seconds;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // The reentrant form fills the local tm, whereas gmtime shares one static buffer between
    // callers.
    gmtime_r(&t, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(rest / 1000));
    return text;
}

// Reads what FormatTimestamp writes, and also the form without a fraction; an offset such as
// "+01:00" gives nullopt. Since the text stops at milliseconds, a stored 1234567 comes back as
// 1234000, which matters when a time shown to a client returns as a query bound.
std::optional<int64_t> ParseTimestamp(const std::string& text) {
    int year, month, day, hour, minute, second;
    int millis = 0;
    char tail = 0;
    int consumed = 0;
    // The %n conversion is not counted in the result, hence 6; it records where the fraction or
    // the "Z" starts.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                    &consumed) != 6)
        return std::nullopt;
    std::string rest = text.substr(static_cast<size_t>(consumed));
    if (!rest.empty() && rest[0] == '.') {
        // The size test refuses ".5Z", which would scan as 5 milliseconds although it means 500.
        if (std::sscanf(rest.c_str(), ".%3d%c", &millis, &tail) != 2 || tail != 'Z' || rest.size() != 5)
            return std::nullopt;
    } else if (rest != "Z") {
        return std::nullopt;
    }
    // Second 60 is let through for leap seconds; timegm carries it over, so 23:59:60 becomes
    // midnight of the next day.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm takes the fields as UTC, where mktime would apply the server's local time zone.
    const int64_t seconds = static_cast<int64_t>(timegm(&tm));
    return seconds * 1000000 + static_cast<int64_t>(millis) * 1000;
}

json WireTimestamp(int64_t micros) {
    return json{{"$timestamp", FormatTimestamp(micros)}};
}

// Only the boolean true counts, since the JSON library treats 1 and "true" as unequal to it. The
// contains test must come first, because operator[] on a const object requires the key to exist.
bool IsServerTimestampMarker(const json& value) {
    return value.is_object() && value.size() == 1 && value.contains("$serverTimestamp") &&
           value["$serverTimestamp"] == true;
}

// Uses the system clock because its epoch matches what FormatTimestamp expects; a steady clock has
// an arbitrary origin.
int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace sw::service
