#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace sw::service {

// The type of one stored field. Timestamps are stored as microseconds since
// the Unix epoch (an int in the database, so they order and index as
// numbers) and shown to clients as {"$timestamp": ISO text}.
enum class FieldType { Int, Float, Bool, String, Timestamp, StringArray, IntArray };

// The kinds of documents the game's cloud data model has.
enum class DocKind {
    GameInfo,
    Player,
    DataFiles,
    Event,
    LikedPuzzle,
    LikedTheme,
    PlayedPuzzle,
    CreatedPuzzle,
    CreatedTheme,
    NormalPuzzle,
};

using FieldTypes = std::map<std::string, FieldType>;

// Every field a document of that kind may hold (service-owned ones included).
const FieldTypes& FieldsOf(DocKind kind);

// A document path, checked: "Collection/id" or "Players/uid/Sub/id".
struct DocPath {
    std::string path;
    // The collection's path: "CreatedPuzzles" or "Players/uid/Events".
    std::string collection;
    std::string id;
    // The player the document belongs to (Players and its subcollections).
    std::string ownerUid;
    DocKind kind = DocKind::GameInfo;
};

// A collection path for queries: "CreatedPuzzles" or "Players/uid/Events".
struct CollectionPath {
    std::string collection;
    std::string ownerUid;
    DocKind kind = DocKind::GameInfo;
};

// Throw ServiceError(invalid-argument) for a path outside the data model.
DocPath ParseDocPath(const std::string& path);
CollectionPath ParseCollectionPath(const std::string& path);
bool IsValidId(const std::string& id);

// The type of a field of that kind, or invalid-argument.
FieldType TypeOf(DocKind kind, const std::string& field);

// A client's value -> the stored form. A timestamp must be the server-time
// marker and becomes `now`. Throws invalid-argument naming the field.
nlohmann::json ToStoredValue(DocKind kind, const std::string& field, const nlohmann::json& value,
                             int64_t now);
// A query's comparison value (timestamps as {"$timestamp": ...}) -> stored form.
nlohmann::json ToStoredComparison(DocKind kind, const std::string& field, const nlohmann::json& value);
// The stored fields -> what clients see.
nlohmann::json ToWireFields(DocKind kind, const nlohmann::json& stored);

// Microseconds since the epoch <-> "2026-12-25T04:05:06.123Z".
std::string FormatTimestamp(int64_t micros);
std::optional<int64_t> ParseTimestamp(const std::string& text);
nlohmann::json WireTimestamp(int64_t micros);
bool IsServerTimestampMarker(const nlohmann::json& value);

int64_t NowMicros();
inline constexpr int64_t MICROS_PER_HOUR = 3600LL * 1000 * 1000;

}  // namespace sw::service
