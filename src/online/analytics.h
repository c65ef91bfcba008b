#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sw {

// Analytics events of the online service: the standard level start and end.
//
// First form: nothing is sent yet; every event is written to the log and kept
// in a list, and nothing else happens.
class Analytics {
public:
    static constexpr const char* EVENT_LEVEL_START = "level_start";
    static constexpr const char* EVENT_LEVEL_END = "level_end";
    static constexpr const char* PARAMETER_LEVEL = "level";
    static constexpr const char* PARAMETER_LEVEL_NAME = "level_name";
    static constexpr std::size_t MAX_EVENTS = 1024;

    struct Parameter {
        std::string name;
        std::variant<int64_t, std::string> value;
    };

    struct Event {
        std::string name;
        std::vector<Parameter> parameters;
        // The parameter of that name, if the event has it.
        const Parameter* Find(std::string_view parameterName) const;
    };

    static void LogEvent(const std::string& eventName, std::vector<Parameter> parameters = {});

    // Oldest first; at most MAX_EVENTS (older ones are dropped).
    static const std::vector<Event>& LoggedEvents() { return s_events; }
    static std::size_t Count(std::string_view eventName);
    static void ClearEvents() { s_events.clear(); }

private:
    static inline thread_local std::vector<Event> s_events;
};

}  // namespace sw
