#include "data/time_manager.h"

#include <cstdio>

namespace sw {

namespace {

using namespace std::chrono;

// Reads 1..maxDigits decimal digits at pos.
bool ReadNumber(std::string_view text, size_t& pos, int minDigits, int maxDigits, int& value) {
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

TimeManager::TimePoint TimeManager::UtcNow() {
    return s_deviceClock ? s_deviceClock() : Clock::now();
}

std::string TimeManager::ToInvariantString(TimePoint utc) {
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
