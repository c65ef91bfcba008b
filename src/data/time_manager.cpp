/*
 * Tells the current UTC time and converts time points to and from text. UtcNow reads the device
 * clock until a time server's answer is stored, then counts on from that answer with the steady
 * clock. InitializeTime starts the request, and its callback parses and stores the answer later; a
 * failed request changes nothing but the log. The state is thread_local, so an answer counts for
 * the thread that stored it.
 */
#include "data/time_manager.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/settings_store.h"
#include "platform/net/tcp_text_client.h"

namespace sw {

namespace {

using namespace std::chrono;

// Reads 1..maxDigits decimal digits at pos.
bool ReadNumber(std::string_view text, size_t& pos, int minDigits, int maxDigits, int& value) {
    // pos ends after the last digit taken even when there were too few, so a caller must give up
    // on false. Of "123/" with maxDigits 2 this takes 12, and the caller's check for '/' then
    // fails on the 3.
    int digits = 0;
    value = 0;
    while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits >= minDigits;
}

bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

}  // namespace

TimeManager::TimePoint TimeManager::DeviceNow() {
    return s_deviceClock ? s_deviceClock() : Clock::now();
}

TimeManager::Elapsed TimeManager::ElapsedNow() {
    return s_elapsedClock ? s_elapsedClock() : std::chrono::steady_clock::now().time_since_epoch();
}

TimeManager::TimePoint TimeManager::UtcNow() {
    if (!s_networkTime)
        return DeviceNow();
    // An answer of 12:00:00 stored at elapsed 50 s gives 12:00:30 at elapsed 80 s, whatever the
    // device's date says. The cast is needed because the two clocks may count in different units.
    return s_networkTime->serverTime +
           duration_cast<Clock::duration>(ElapsedNow() - s_networkTime->elapsedAtAnswer);
}

void TimeManager::InitializeTime() {
    std::string host = DEFAULT_TIME_SERVER_HOST;
    int port = DEFAULT_TIME_SERVER_PORT;
    if (engine::Runtime::HasCurrent()) {
        host = engine::Settings().GetString(TIME_SERVER_HOST_KEY, host);
        port = engine::Settings().GetInt(TIME_SERVER_PORT_KEY, port);
    } else {
        engine::LogWarning("Network time not requested: no runtime to take the answer");
        return;
    }
    // The range test must come before the cast to uint16_t below, which would turn 65537 into port
    // 1.
    if (host.empty() || port <= 0 || port > 65535) {
        engine::LogWarning("Network time not requested: no valid time server in the settings");
        return;
    }
    const int request = ++s_requestNumber;
    net::MakeTcpTextClient()->ReadAll(
        host, static_cast<uint16_t>(port), s_requestTimeout.count() > 0 ? s_requestTimeout : REQUEST_TIMEOUT,
        [request, host, port](net::TcpTextResult result) {
            // A later call has raised s_requestNumber: this older answer is dropped, even if it
            // arrives last.
            if (request != s_requestNumber)
                return;
            const std::string server = host + ":" + std::to_string(port);
            if (!result.ok) {
                engine::LogError("Network time request to " + server + " failed: " + result.error +
                                 "; the device clock stays in use");
                return;
            }
            const std::optional<TimePoint> time = ParseDaytimeAnswer(result.text);
            if (!time) {
                engine::LogError("Network time request to " + server +
                                 " failed: the answer is not a daytime text; the device clock stays in use");
                return;
            }
            s_networkTime = NetworkTime{*time, ElapsedNow()};
            engine::LogInfo("Network time from " + server + ": " + ToInvariantString(*time));
        });
}

std::optional<TimeManager::TimePoint> TimeManager::ParseDaytimeAnswer(std::string_view answer) {
    auto digits = [](std::string_view text, size_t at, size_t count, int& value) {
        value = 0;
        for (size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    // date.ok() refuses days such as February 30, and the limit on seconds refuses a leap second:
    // 23:59:60 gives none.
    auto make = [](int y, int mo, int d, int h, int mi, int s) -> std::optional<TimePoint> {
        const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
        if (!date.ok() || h > 23 || mi > 59 || s > 59)
            return std::nullopt;
        return TimePoint{sys_days{date} + hours{h} + minutes{mi} + seconds{s}};
    };

    // "yy-MM-dd HH:mm:ss" at index 7: "\n60669 26-12-25 04:05:06 00 0 0  50.0 UTC(NIST) *".
    if (answer.size() >= 24) {
        // 24 is 7 + 17, the least length that holds the whole stamp. In the example, index 0 is
        // the line feed, 1 to 5 are 60669 and 6 is a blank, so the year starts at 7.
        const std::string_view part = answer.substr(7, 17);
        int yy = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        if (part[2] == '-' && part[5] == '-' && part[8] == ' ' && part[11] == ':' && part[14] == ':' &&
            digits(part, 0, 2, yy) && digits(part, 3, 2, mo) && digits(part, 6, 2, d) &&
            digits(part, 9, 2, h) && digits(part, 12, 2, mi) && digits(part, 15, 2, s))
            return make(yy < 30 ? 2000 + yy : 1900 + yy, mo, d, h, mi, s);
    }

    // "Weekday, Month D, YYYY HH:MM:SS-UTC" (our community server).
    static constexpr std::array<const char*, 12> MONTHS = {"January",   "February", "March",    "April",
                                                           "May",       "June",     "July",     "August",
                                                           "September", "October",  "November", "December"};
    const size_t comma = answer.find(", ");
    if (comma == std::string_view::npos)
        return std::nullopt;
    std::string rest(answer.substr(comma + 2));
    char monthName[16] = {};
    int d = 0, y = 0, h = 0, mi = 0, s = 0, used = 0;
    if (std::sscanf(rest.c_str(), "%15[A-Za-z] %2d, %4d %2d:%2d:%2d-UTC%n", monthName, &d, &y, &h, &mi, &s,
                    &used) != 6)
        return std::nullopt;
    // %n does not count towards the 6, so a text without "-UTC" passes the test above with used
    // still 0. The tail is then the whole text, month name included, and is refused here.
    const std::string_view tail = std::string_view(rest).substr(static_cast<size_t>(used));
    if (tail.find_first_not_of("\r\n") != std::string_view::npos)
        return std::nullopt;
    for (size_t m = 0; m < MONTHS.size(); ++m)
        if (std::strcmp(monthName, MONTHS[m]) == 0)
            return make(y, static_cast<int>(m) + 1, d, h, mi, s);
    return std::nullopt;
}

std::string TimeManager::ToInvariantString(TimePoint utc) {
    // Rounding down instead of towards zero keeps times before 1970 right: 1.5 s before the epoch
    // becomes -2 s on day -1, written 12/31/1969 23:59:58.
    const auto seconds = floor<std::chrono::seconds>(utc);
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss time{seconds - day};
    char text[32];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

std::optional<TimeManager::TimePoint> TimeManager::ParseInvariant(std::string_view text) {
    size_t pos = 0;
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    // The chain stops at the first mismatch, and the test on pos refuses trailing text. "2/3/2026
    // 1:05:09" is taken; "2/3/2026 1:5:09" is not, since minutes need two digits.
    if (!ReadNumber(text, pos, 1, 2, month) || !Expect(text, pos, '/') || !ReadNumber(text, pos, 1, 2, day) ||
        !Expect(text, pos, '/') || !ReadNumber(text, pos, 4, 4, year) || !Expect(text, pos, ' ') ||
        !ReadNumber(text, pos, 1, 2, hour) || !Expect(text, pos, ':') ||
        !ReadNumber(text, pos, 2, 2, minute) || !Expect(text, pos, ':') ||
        !ReadNumber(text, pos, 2, 2, second) || pos != text.size())
        return std::nullopt;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return TimePoint{sys_days{date} + hours{hour} + minutes{minute} + seconds{second}};
}

}  // namespace sw
