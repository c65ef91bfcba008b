#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sw {

// The current UTC time for waiting times and schedules (review prompt,
// submissions, reminders, the age of events), on a clock the player cannot
// move by changing the device's date: once a time server has answered, now is
// its answer plus the real time elapsed since. Until then, and when no answer
// comes, the device's UTC clock.
//
// The time server speaks the daytime protocol over TCP; its host and port are
// settings. The request is bounded: a server that accepts and never answers
// gives up after REQUEST_TIMEOUT and the device clock stays in use.
class TimeManager {
public:
    using Clock = std::chrono::system_clock;
    using TimePoint = Clock::time_point;
    using Elapsed = std::chrono::steady_clock::duration;

    static constexpr const char* TIME_SERVER_HOST_KEY = "TIME_SERVER_HOST_KEY";
    static constexpr const char* TIME_SERVER_PORT_KEY = "TIME_SERVER_PORT_KEY";
    static constexpr const char* DEFAULT_TIME_SERVER_HOST = "time.nist.gov";
    static constexpr int DEFAULT_TIME_SERVER_PORT = 13;
    static constexpr std::chrono::milliseconds REQUEST_TIMEOUT{4000};

    // Now, in UTC.
    static TimePoint UtcNow();

    // Starts the request to the time server of the settings; returns at once.
    // The answer is taken on the frame thread, between frames.
    static void InitializeTime();
    // Whether a time server's answer is in use.
    static bool HasNetworkTime() { return s_networkTime.has_value(); }
    // Back to the device clock, as at start (tests).
    static void ResetToDeviceClock() { s_networkTime.reset(); }

    // The time a daytime answer gives: the 17 characters from index 7 as
    // "yy-MM-dd HH:mm:ss" (the usual public servers; two-digit years mean
    // 1930-2029), or else the line our own community server writes,
    // "Friday, December 25, 2026 04:05:06-UTC". None for anything else.
    static std::optional<TimePoint> ParseDaytimeAnswer(std::string_view answer);

    // Replaces the device clock (tests, tools); an empty function restores it.
    static void SetDeviceClock(std::function<TimePoint()> clock) { s_deviceClock = std::move(clock); }
    // Shortens the bound of the request (tests); zero restores REQUEST_TIMEOUT.
    static void SetRequestTimeout(std::chrono::milliseconds timeout) { s_requestTimeout = timeout; }
    // Replaces the real time source that network time advances with (tests).
    static void SetElapsedClock(std::function<Elapsed()> clock) { s_elapsedClock = std::move(clock); }

    // Date-time text as every stored date of the game is written:
    // "MM/dd/yyyy HH:mm:ss" in UTC (12/18/2026 01:47:16). Seconds precision.
    static std::string ToInvariantString(TimePoint utc);
    // Reads that text back as UTC: month and day of one or two digits, a
    // four-digit year, 24-hour time with seconds; nothing before or after.
    // None for anything else, including dates that do not exist (02/30).
    static std::optional<TimePoint> ParseInvariant(std::string_view text);

private:
    struct NetworkTime {
        TimePoint serverTime;
        Elapsed elapsedAtAnswer;
    };
    static Elapsed ElapsedNow();
    static TimePoint DeviceNow();

    static inline thread_local std::function<TimePoint()> s_deviceClock;
    static inline thread_local std::function<Elapsed()> s_elapsedClock;
    static inline thread_local std::optional<NetworkTime> s_networkTime;
    // Only the newest request's answer counts.
    static inline thread_local int s_requestNumber = 0;
    static inline thread_local std::chrono::milliseconds s_requestTimeout{0};
};

}  // namespace sw
