#pragma once

#include <vector>

#include "platform/engine/component.h"

namespace sw {

class Switch;
class ITogglable;

// Fires every switch of the board together: whichever switch is pressed, all
// switches flip their look and every togglable object toggles once.
class SwitchesManager : public engine::ComponentT<SwitchesManager> {
public:
    static inline thread_local SwitchesManager* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Add if absent / remove if present.
    void RegisterSwitch(Switch* switchObject);
    void UnregisterSwitch(Switch* switchObject);
    void RegisterTogglable(ITogglable* togglable);
    void UnregisterTogglable(ITogglable* togglable);

    void ToggleSwitches();

    const std::vector<Switch*>& Switches() const { return _switches; }
    const std::vector<ITogglable*>& Togglables() const { return _togglables; }
    int ToggleCount() const { return _toggleCount; }

private:
    std::vector<Switch*> _switches;
    std::vector<ITogglable*> _togglables;
    int _toggleCount = 0;
};

}  // namespace sw
