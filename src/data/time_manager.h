#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sw {

// The current UTC time for waiting times and schedules (review prompt,
// submissions, reminders). For now it is the device's UTC clock; the network
// time answer takes over here once the time server request exists.
class TimeManager {
public:
    using Clock = std::chrono::system_clock;
    using TimePoint = Clock::time_point;

    // Now, in UTC.
    static TimePoint UtcNow();

    // Replaces the device clock (tests, tools); an empty function restores it.
    static void SetDeviceClock(std::function<TimePoint()> clock) { s_deviceClock = std::move(clock); }

    // Date-time text as every stored date of the game is written:
    // "MM/dd/yyyy HH:mm:ss" in UTC (12/18/2026 01:47:16). Seconds precision.
    static std::string ToInvariantString(TimePoint utc);
    // Reads that text back as UTC: month and day of one or two digits, a
    // four-digit year, 24-hour time with seconds; nothing before or after.
    // None for anything else, including dates that do not exist (02/30).
    static std::optional<TimePoint> ParseInvariant(std::string_view text);

private:
    static inline thread_local std::function<TimePoint()> s_deviceClock;
};

}  // namespace sw
