#pragma once

#include "platform/engine/event.h"

namespace sw {

// An event owned by one component. Board objects are copied from templates,
// and a copy must start without the template's subscribers, so copying gives
// an empty event (engine::Event itself cannot be copied).
template <class... Args>
class ComponentEvent : public engine::Event<Args...> {
public:
    ComponentEvent() = default;
    ComponentEvent(const ComponentEvent&) : engine::Event<Args...>() {}
    ComponentEvent& operator=(const ComponentEvent&) { return *this; }
};

}  // namespace sw
