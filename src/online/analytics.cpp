/*
 * Formats an event as one log line and keeps the event itself in a capped, per-thread list, which
 * Count searches by exact name.
 */
#include "online/analytics.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace sw {

// The first match wins. The pointer leads into this event's own vector, so it must not outlive the
// event.
const Analytics::Parameter* Analytics::Event::Find(std::string_view parameterName) const {
    for (const Parameter& parameter : parameters)
        if (parameter.name == parameterName)
            return &parameter;
    return nullptr;
}

void Analytics::LogEvent(const std::string& eventName, std::vector<Parameter> parameters) {
    std::string text = "Analytics (offline form): " + eventName;
    for (const Parameter& parameter : parameters) {
        text += " " + parameter.name + "=";
        if (const auto* number = std::get_if<int64_t>(&parameter.value))
            text += std::to_string(*number);
        else
            text += std::get<std::string>(parameter.value);
    }
    if (s_events.size() >= MAX_EVENTS)
        s_events.erase(s_events.begin());
    // The parameters are moved away here, so the log text has to be finished before this line.
    s_events.push_back(Event{eventName, std::move(parameters)});
    engine::LogInfo(text);
}

std::size_t Analytics::Count(std::string_view eventName) {
    return static_cast<std::size_t>(std::count_if(
        s_events.begin(), s_events.end(), [&](const Event& event) { return event.name == eventName; }));
}

}  // namespace sw
