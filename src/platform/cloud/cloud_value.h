#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace sw::cloud {

// Document fields as the community service exchanges them: a JSON object whose
// numbers, booleans, strings and arrays are the field values. Timestamps are the
// one type JSON lacks, so they travel as a one-key object; the game builds and
// reads them only through these helpers, so that the wire form stays in one
// place.
using Fields = nlohmann::json;
using TimePoint = std::chrono::system_clock::time_point;

inline constexpr const char* TIMESTAMP_KEY = "$timestamp";
inline constexpr const char* SERVER_TIMESTAMP_KEY = "$serverTimestamp";

// The marker the service replaces with its own time when the write arrives.
Fields ServerTimestamp();
// A timestamp of a known time (milliseconds precision).
Fields Timestamp(TimePoint utc);
// The time a timestamp field holds; none for anything else (an unresolved
// server timestamp, a missing field, another type).
std::optional<TimePoint> ReadTimestamp(const Fields& value);

// ISO 8601 in UTC with milliseconds: 2026-12-25T04:00:00.000Z.
std::string ToIsoString(TimePoint utc);
std::optional<TimePoint> ParseIsoString(const std::string& text);

// Field readers that follow the document rule of the game: a missing field or
// one of another type reads as 0, false or empty, never as an error.
int32_t ReadInt(const Fields& fields, const char* name);
float ReadFloat(const Fields& fields, const char* name);
bool ReadBool(const Fields& fields, const char* name);
std::string ReadString(const Fields& fields, const char* name);
std::optional<TimePoint> ReadTimestampField(const Fields& fields, const char* name);

}  // namespace sw::cloud
