#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sw::engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

void Log(LogLevel level, std::string_view message);
void LogInfo(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);

// The lowest level written to stderr (captures see every level). Warning by
// default, so sounds and other chatter stay quiet; SLIDEWISE_LOG=info at start
// shows everything.
void SetStderrLogLevel(LogLevel level);
LogLevel StderrLogLevel();
// Whether an entry of this level would reach anyone: callers that build a
// message only for the log can skip the work.
bool IsLogged(LogLevel level);

// Records every log entry while it lives; captures nest, and each live one sees
// every entry. A silencing capture keeps entries off stderr (tests that provoke
// errors on purpose stay quiet).
class LogCapture {
public:
    explicit LogCapture(bool silence = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return m_entries; }
    bool Contains(LogLevel level, std::string_view substring) const;
    std::size_t Count(LogLevel level) const;
    void Clear() { m_entries.clear(); }

private:
    friend void Log(LogLevel, std::string_view);
    bool m_silence;
    std::vector<LogEntry> m_entries;
};

}  // namespace sw::engine
