/*
 * Sends each log entry to the calling thread's captures and, if none of them silences it and its
 * level is high enough, to stderr. One mutex guards the shared level and keeps the output of
 * threads apart.
 */
#include "platform/engine/log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace sw::engine {

namespace {
std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<LogCapture*>& Captures() {
    // Per thread, so a capture records only what its own thread logs and must be destroyed on the
    // thread that created it.
    thread_local std::vector<LogCapture*> captures;
    return captures;
}
LogLevel InitialStderrLevel() {
    const char* env = std::getenv("SLIDEWISE_LOG");
    if (env == nullptr)
        return LogLevel::Warning;
    // Matched exactly: "INFO" or any other unknown value falls back to Warning.
    const std::string value(env);
    if (value == "info")
        return LogLevel::Info;
    if (value == "error")
        return LogLevel::Error;
    return LogLevel::Warning;
}
LogLevel& StderrLevel() {
    // The environment is read once, at first use; later changes to the variable have no effect.
    static LogLevel level = InitialStderrLevel();
    return level;
}
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

void Log(LogLevel level, std::string_view message) {
    std::lock_guard lock(LogMutex());
    bool silenced = false;
    for (LogCapture* capture : Captures()) {
        capture->m_entries.push_back({level, std::string(message)});
        // One silencing capture is enough to keep the entry off stderr, even when nested with
        // others that don't silence.
        silenced = silenced || capture->m_silence;
    }
    if (!silenced && level >= StderrLevel()) {
        // The length is passed explicitly because a string_view need not end in a NUL.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()),
                     message.data());
    }
}

void SetStderrLogLevel(LogLevel level) {
    std::lock_guard lock(LogMutex());
    StderrLevel() = level;
}

LogLevel StderrLogLevel() {
    std::lock_guard lock(LogMutex());
    return StderrLevel();
}

bool IsLogged(LogLevel level) {
    std::lock_guard lock(LogMutex());
    // Any capture on this thread makes every level count, since captures ignore the stderr
    // threshold.
    return !Captures().empty() || level >= StderrLevel();
}

void LogInfo(std::string_view message) {
    Log(LogLevel::Info, message);
}
void LogWarning(std::string_view message) {
    Log(LogLevel::Warning, message);
}
void LogError(std::string_view message) {
    Log(LogLevel::Error, message);
}

LogCapture::LogCapture(bool silence) : m_silence(silence) {
    std::lock_guard lock(LogMutex());
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(LogMutex());
    std::erase(Captures(), this);
}

bool LogCapture::Contains(LogLevel level, std::string_view substring) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(substring) != std::string::npos;
    });
}

std::size_t LogCapture::Count(LogLevel level) const {
    return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                                  [level](const LogEntry& e) { return e.level == level; }));
}

}  // namespace sw::engine
