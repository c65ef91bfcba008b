/*
 * Converts between the service's JSON values and the game's types. Times travel as a one-member
 * object holding an ISO string: Timestamp writes it through ToIsoString, and ReadTimestamp reads
 * it back through ParseIsoString. The readers of named fields share the Field lookup and give a
 * zero, false, empty or absent value when the field is missing or has another type.
 */
#include "platform/cloud/cloud_value.h"

#include <cstdio>
#include <limits>

namespace sw::cloud {

using namespace std::chrono;

Fields ServerTimestamp() {
    // The inner pair begins with a string, so the JSON library builds an object with one member,
    // not an array.
    return Fields{{SERVER_TIMESTAMP_KEY, true}};
}

Fields Timestamp(TimePoint utc) {
    return Fields{{TIMESTAMP_KEY, ToIsoString(utc)}};
}

std::optional<TimePoint> ReadTimestamp(const Fields& value) {
    // An object with further members is not taken for a time.
    if (!value.is_object() || value.size() != 1)
        return std::nullopt;
    const auto found = value.find(TIMESTAMP_KEY);
    if (found == value.end() || !found->is_string())
        return std::nullopt;
    return ParseIsoString(found->get<std::string>());
}

std::string ToIsoString(TimePoint utc) {
    // Floor, not truncation, keeps the time of day non-negative before 1970: 1 ms before the epoch
    // gives 1969-12-31T23:59:59.999Z.
    const auto ms = floor<milliseconds>(utc);
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    const hh_mm_ss time{ms - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

std::optional<TimePoint> ParseIsoString(const std::string& text) {
    // sscanf does not count %n in its result and fills used only after matching the Z; a text
    // without the Z can still return 7 or 6, but leaves used at 0 and fails the length test.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0, used = 0;
    // Milliseconds are optional; nothing may follow the Z.
    const bool withMilliseconds = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ%n", &y, &mo, &d, &h,
                                              &mi, &s, &ms, &used) == 7 &&
                                  static_cast<size_t>(used) == text.size();
    if (!withMilliseconds) {
        ms = 0;
        used = 0;
        if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 ||
            static_cast<size_t>(used) != text.size())
            return std::nullopt;
    }
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Second 60 is accepted and rolls over in the sum below: 23:59:60 becomes 00:00:00 of the next
    // day.
    if (!date.ok() || h > 23 || mi > 59 || s > 60 || h < 0 || mi < 0 || s < 0 || ms < 0)
        return std::nullopt;
    return TimePoint{sys_days{date} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms}};
}

namespace {

const Fields* Field(const Fields& fields, const char* name) {
    if (!fields.is_object())
        return nullptr;
    const auto found = fields.find(name);
    return found == fields.end() ? nullptr : &*found;
}

}  // namespace

int32_t ReadInt(const Fields& fields, const char* name) {
    const Fields* value = Field(fields, name);
    if (value == nullptr || !value->is_number_integer())
        return 0;
    // Integers are 64 bits on the wire; the game's fields are 32. A value out
    // of range is held at the nearest end rather than wrapped.
    if (value->is_number_unsigned()) {
        // Read as unsigned first, since a value above the signed 64-bit range would not fit
        // int64_t; 3000000000 gives 2147483647.
        const auto u = value->get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                   ? std::numeric_limits<int32_t>::max()
                   : static_cast<int32_t>(u);
    }
    // Integers stored as signed, such as negative ones, come here; -3000000000 gives -2147483648.
    const auto i = value->get<int64_t>();
    if (i > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (i < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(i);
}

float ReadFloat(const Fields& fields, const char* name) {
    const Fields* value = Field(fields, name);
    // Integers are accepted too, so a stored 1 reads as 1.0.
    if (value == nullptr || !value->is_number())
        return 0.0f;
    // Held at the ends of float's range: a wider double does not convert.
    const double d = value->get<double>();
    const double top = std::numeric_limits<float>::max();
    return static_cast<float>(d > top ? top : d < -top ? -top : d);
}

bool ReadBool(const Fields& fields, const char* name) {
    const Fields* value = Field(fields, name);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

std::string ReadString(const Fields& fields, const char* name) {
    const Fields* value = Field(fields, name);
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

std::optional<TimePoint> ReadTimestampField(const Fields& fields, const char* name) {
    const Fields* value = Field(fields, name);
    return value != nullptr ? ReadTimestamp(*value) : std::nullopt;
}

}  // namespace sw::cloud
