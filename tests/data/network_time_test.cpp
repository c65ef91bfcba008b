/*
 * Checks how TimeManager obtains the time from a daytime server and what it does when that fails.
 * The parser is tested alone on sample answers; the request tests use a server on the local
 * machine. InitializeTime() only starts a request: the result takes effect later, while the
 * runtime runs frames, so the tests alternate frames with short sleeps. Until a usable answer is
 * taken over, UtcNow() follows the device clock; afterwards it is the network time plus the time
 * elapsed since.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "data/time_manager.h"
#include "online/loopback_server.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/runtime.h"
#include "platform/engine/settings_store.h"
#include "platform/headless/headless_runtime.h"

namespace sw {
namespace {

using namespace std::chrono;
using testing::LoopbackServer;

TimeManager::TimePoint At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return TimeManager::TimePoint{sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} +
                                  seconds{s}};
}

TEST(NetworkTime, ReadsThePublicServersAnswerAndOurOwn) {
    struct Case {
        const char* answer;
        std::optional<TimeManager::TimePoint> time;
    };
    // Two forms are read. In the numeric one, years 00 to 29 mean 20xx and later ones 19xx, so 29
    // gives 2029 and 30 gives 1930. The leading day number is not compared with the date, as 61034
    // stands before both, and whatever follows the time is ignored. In the worded form only a line
    // end may follow "-UTC".
    const Case cases[] = {
        {"\n60082 23-05-17 12:34:56 50 0 0 893.4 UTC(NIST) * \n", At(2023, 5, 17, 12, 34, 56)},
        {"\n47482 89-01-02 03:04:05 00 0 0   0.0 UTC(NIST) *", At(1989, 1, 2, 3, 4, 5)},
        {"\n61034 29-12-31 23:59:59 00 0 0", At(2029, 12, 31, 23, 59, 59)},
        {"\n61034 30-01-01 00:00:00 00 0 0", At(1930, 1, 1, 0, 0, 0)},
        {"Friday, December 25, 2026 04:05:06-UTC\r\n", At(2026, 12, 25, 4, 5, 6)},
        {"Monday, March 1, 2027 00:00:00-UTC", At(2027, 3, 1, 0, 0, 0)},
        {"", std::nullopt},
        {"\n60082 23-05-1", std::nullopt},
        {"\n60082 23-13-17 12:34:56 50", std::nullopt},
        {"\n60082 23-02-30 12:34:56 50", std::nullopt},
        {"\n60082 23/05/17 12:34:56 50", std::nullopt},
        {"\n60082 23-05-17 25:34:56 50", std::nullopt},
        {"Friday, Smarch 25, 2026 04:05:06-UTC", std::nullopt},
        {"Friday, December 25, 2026 04:05:06-UTC and more", std::nullopt},
        {"HTTP/1.1 400 Bad Request\r\n\r\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(TimeManager::ParseDaytimeAnswer(c.answer), c.time);
    }
}

class NetworkTimeRequest : public ::testing::Test {
protected:
    // A short timeout keeps the test with the silent server quick; its log text repeats this
    // number.
    NetworkTimeRequest() { TimeManager::SetRequestTimeout(milliseconds(300)); }
    ~NetworkTimeRequest() override {
        // TimeManager is static, so the network time, both clocks and the timeout would otherwise
        // leak into the next test.
        TimeManager::ResetToDeviceClock();
        TimeManager::SetDeviceClock({});
        TimeManager::SetElapsedClock({});
        TimeManager::SetRequestTimeout(milliseconds(0));
    }

    // InitializeTime() takes the host and port from the settings, so both are written before it is
    // called.
    void Request(uint16_t port) {
        engine::Settings().SetString(TimeManager::TIME_SERVER_HOST_KEY, "127.0.0.1");
        engine::Settings().SetInt(TimeManager::TIME_SERVER_PORT_KEY, port);
        TimeManager::InitializeTime();
    }

    // Runs frames on real time until the condition holds or two seconds pass.
    bool RunFramesUntil(const std::function<bool()>& done) {
        // The steady clock is used because the tests replace the clocks of TimeManager, and
        // because changing the system time must not stretch or cut the limit.
        const auto end = steady_clock::now() + seconds(2);
        while (steady_clock::now() < end) {
            // Frames are what run the queued main-thread work, so without them an answer that has
            // arrived would never be applied.
            m_runtime.RunFrame();
            if (done())
                return true;
            std::this_thread::sleep_for(milliseconds(2));
        }
        return false;
    }

    engine::headless::HeadlessRuntime m_runtime;
    engine::LogCapture m_log;
};

TEST_F(NetworkTimeRequest, TheAnswerReplacesTheDeviceClockAndAdvancesInRealTime) {
    // A device clock a week ahead must not shorten any waiting time.
    const auto device = At(2023, 5, 24, 9, 0, 0);
    TimeManager::SetDeviceClock([device] { return device; });
    // The starting value does not matter, since only the difference from the moment of the answer
    // counts. The clock reads this variable by reference, so the test moves time on by changing
    // it.
    steady_clock::duration elapsed = hours(1);
    TimeManager::SetElapsedClock([&elapsed] { return elapsed; });

    LoopbackServer server(LoopbackServer::Mode::Answer,
                          "\n60082 23-05-17 12:34:56 50 0 0 893.4 UTC(NIST) * \n");
    Request(server.Port());
    EXPECT_EQ(TimeManager::UtcNow(), device);  // nothing changes within the call
    ASSERT_TRUE(RunFramesUntil([] { return TimeManager::HasNetworkTime(); }));
    // Exact equality is possible because the elapsed clock stands still until the test moves it:
    // 12:34:56 plus 10 seconds is 12:35:06. The other numbers in the answer do not shift the time.
    EXPECT_EQ(TimeManager::UtcNow(), At(2023, 5, 17, 12, 34, 56));
    elapsed += seconds(10);
    EXPECT_EQ(TimeManager::UtcNow(), At(2023, 5, 17, 12, 35, 6));
}

TEST_F(NetworkTimeRequest, NoUsableAnswerKeepsTheDeviceClock) {
    LoopbackServer silent(LoopbackServer::Mode::Silent);
    LoopbackServer wrong(LoopbackServer::Mode::Answer, "not a time\n");
    uint16_t closedPort = 0;
    {
        // The server exists only within this block. Once it is gone its port has no listener, so a
        // connection there is refused.
        LoopbackServer gone(LoopbackServer::Mode::Answer);
        closedPort = gone.Port();
    }
    struct Case {
        const char* what;
        uint16_t port;
        const char* logged;
    };
    const Case cases[] = {
        {"accepts and never answers", silent.Port(), "no answer within 300 ms"},
        {"answers something else", wrong.Port(), "not a daytime text"},
        {"refuses the connection", closedPort, "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The wait below ends at the first error in the log, so errors of the previous case have
        // to be removed first.
        m_log.Clear();
        Request(c.port);
        EXPECT_TRUE(RunFramesUntil([this] { return m_log.Count(engine::LogLevel::Error) > 0; }));
        EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, c.logged));
        EXPECT_FALSE(TimeManager::HasNetworkTime());
        const auto before = system_clock::now();
        // Still close to the system clock, so the failed request has not changed the time.
        EXPECT_LE(before - TimeManager::UtcNow(), seconds(1));
    }
}

TEST_F(NetworkTimeRequest, AnAnswerAfterTheRuntimeEndedIsDropped) {
    LoopbackServer server(LoopbackServer::Mode::Answer,
                          "\n60082 23-05-17 12:34:56 50 0 0 893.4 UTC(NIST) * \n");
    // Holding the queue itself lets the test close it and run it by hand, as at the end of a
    // program, while a request is still under way.
    auto queue = m_runtime.MainThreadWork();
    Request(server.Port());
    queue->Close();
    // Long enough for the local server's answer to come in. No frame has run since the request, so
    // it cannot have been applied in between.
    std::this_thread::sleep_for(milliseconds(100));
    // If the closed queue had kept the answer, this call would apply it and the check below would
    // fail.
    queue->RunPending();
    EXPECT_FALSE(TimeManager::HasNetworkTime());
}

}  // namespace
}  // namespace sw
