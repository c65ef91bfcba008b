/*
 * Exercises log captures through their scopes, checking what nested ones record, what reaches
 * stderr and when a level counts as logged; the stderr threshold outlives a test, so tests that
 * change it save and restore it.
 */
#include <gtest/gtest.h>

#include "platform/engine/log.h"

namespace sw::engine {
namespace {

TEST(LogCaptureTest, RecordsWhileAliveAndNests) {
    LogCapture outer;
    LogInfo("before");
    {
        LogCapture inner;
        LogWarning("Sign in failed: no network");
        LogError("Cannot write file");
        EXPECT_EQ(inner.Entries().size(), 2u);
        EXPECT_TRUE(inner.Contains(LogLevel::Warning, "no network"));
        EXPECT_FALSE(inner.Contains(LogLevel::Error, "no network"));
        EXPECT_EQ(inner.Count(LogLevel::Error), 1u);
    }
    LogInfo("after");
    // The outer capture also receives the two entries logged under the inner one: 1 + 2 + 1 = 4.
    EXPECT_EQ(outer.Entries().size(), 4u);
    EXPECT_EQ(outer.Entries().front().message, "before");
    EXPECT_EQ(outer.Entries().back().level, LogLevel::Info);
}

TEST(LogCaptureTest, DefaultSinkWritesOneLinePerEntry) {
    ::testing::internal::CaptureStderr();
    {
        // Passing false lets the error reach stderr while captured; the default capture below
        // keeps "hidden" out of the expected text.
        LogCapture listening(false);
        LogError("disk full");
    }
    {
        LogCapture quiet;
        LogInfo("hidden");
    }
    const LogLevel before = StderrLogLevel();
    SetStderrLogLevel(LogLevel::Info);
    LogInfo("shown");
    SetStderrLogLevel(LogLevel::Warning);
    LogInfo("below the threshold");
    LogWarning("low disk");
    SetStderrLogLevel(before);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[error] disk full\n[info] shown\n[warning] low disk\n");
}

TEST(LogCaptureTest, IsLoggedWhileSomeoneListens) {
    const LogLevel before = StderrLogLevel();
    SetStderrLogLevel(LogLevel::Warning);
    EXPECT_FALSE(IsLogged(LogLevel::Info));
    EXPECT_TRUE(IsLogged(LogLevel::Error));
    {
        LogCapture capture;
        // A live capture makes Info count as logged although the stderr threshold is still
        // Warning.
        EXPECT_TRUE(IsLogged(LogLevel::Info));
    }
    SetStderrLogLevel(before);
}

}  // namespace
}  // namespace sw::engine
