#include "platform/engine/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace sw::engine {

namespace {
std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log(LogLevel level, std::string_view message) {
    std::lock_guard lock(LogMutex());
    bool silenced = false;
    for (LogCapture* capture : Captures()) {
        capture->m_entries.push_back({level, std::string(message)});
        silenced = silenced || capture->m_silence;
    }
    if (!silenced) {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
    }
}

void LogInfo(std::string_view message) { Log(LogLevel::Info, message); }
void LogWarning(std::string_view message) { Log(LogLevel::Warning, message); }
void LogError(std::string_view message) { Log(LogLevel::Error, message); }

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
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [level](const LogEntry& e) { return e.level == level; }));
}

}  // namespace sw::engine
