/*
 * Checks the text form in which TimeManager writes and reads dates, and the clock behind UtcNow().
 * Valid dates are converted in both directions, malformed ones must give no value, and the device
 * clock is replaced by a fixed one and then restored.
 */
#include "data/time_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace sw {
namespace {

using namespace std::chrono;

TimeManager::TimePoint At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return TimeManager::TimePoint{sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} +
                                  seconds{s}};
}

TEST(TimeManager, DatesAreWrittenAndReadInTheInvariantForm) {
    struct Case {
        TimeManager::TimePoint time;
        const char* text;
    };
    // The month comes first, all parts but the year have two digits, and hours run from 00 to 23.
    // 29 February is accepted because 2024 is a leap year.
    const Case cases[] = {
        {At(2026, 12, 18, 1, 47, 16), "12/18/2026 01:47:16"},
        {At(2024, 3, 7, 18, 5, 9), "03/07/2024 18:05:09"},
        {At(2024, 2, 29, 0, 0, 0), "02/29/2024 00:00:00"},
        {At(1999, 12, 31, 23, 59, 59), "12/31/1999 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TimeManager::ToInvariantString(c.time), c.text);
        EXPECT_EQ(TimeManager::ParseInvariant(c.text), c.time);
    }
    // Parts of the second are not written.
    EXPECT_EQ(TimeManager::ToInvariantString(At(2026, 1, 2, 3, 4, 5) + milliseconds(999)),
              "01/02/2026 03:04:05");
    // One-digit month, day and hour are read too.
    EXPECT_EQ(TimeManager::ParseInvariant("1/2/2026 3:04:05"), At(2026, 1, 2, 3, 4, 5));
}

TEST(TimeManager, TextThatIsNoDateIsRefused) {
    // Nearly all of these differ from a valid date in one detail, such as a two-digit year, hour
    // 24, 30 February or a single extra space. The whole text has to match, so nothing is trimmed
    // or ignored.
    for (const char* text :
         {"", "12/18/2026", "12/18/26 01:47:16", "13/01/2026 00:00:00", "02/30/2026 00:00:00",
          "12/18/2026 24:00:00", "12/18/2026 01:60:00", "12/18/2026 01:47", "12-18-2026 01:47:16",
          "12/18/2026 01:47:16 ", " 12/18/2026 01:47:16", "12/18/2026T01:47:16", "garbage",
          "123/18/2026 01:47:16", "12/18/2026 01:47:16Z"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(TimeManager::ParseInvariant(text).has_value());
    }
}

TEST(TimeManager, NowIsTheDeviceClockUnlessReplaced) {
    const auto before = system_clock::now();
    const auto now = TimeManager::UtcNow();
    EXPECT_LE(before, now);
    EXPECT_LE(now - before, seconds(5));

    const auto fixed = At(2025, 6, 1, 12, 0, 0);
    TimeManager::SetDeviceClock([fixed] { return fixed; });
    EXPECT_EQ(TimeManager::UtcNow(), fixed);
    // An empty function brings back the system clock. The replacement is static, so leaving it in
    // place would freeze the time for later tests too.
    TimeManager::SetDeviceClock({});
    EXPECT_GE(TimeManager::UtcNow(), before);
}

}  // namespace
}  // namespace sw
