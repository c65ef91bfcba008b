/*
 * Keeps the board's switches and togglable objects in registration order and fires them all in one
 * pass: switches first, then togglables, then sounds. Switches and blockers take themselves off
 * these lists when destroyed, as the raw pointers here own nothing.
 */
#include "gameplay/switches_manager.h"

#include <algorithm>

#include "audio/sound_manager.h"
#include "gameplay/switch.h"
#include "gameplay/switched_blocker.h"
#include "gameplay/togglable.h"

namespace sw {

void SwitchesManager::Awake() {
    Instance = this;
}

void SwitchesManager::OnDestroy() {
    if (Instance == this)
        Instance = nullptr;
}

void SwitchesManager::RegisterSwitch(Switch* switchObject) {
    // A switch listed twice would toggle twice per press and end where it began.
    if (switchObject != nullptr &&
        std::find(_switches.begin(), _switches.end(), switchObject) == _switches.end())
        _switches.push_back(switchObject);
}

void SwitchesManager::UnregisterSwitch(Switch* switchObject) {
    std::erase(_switches, switchObject);
}

void SwitchesManager::RegisterTogglable(ITogglable* togglable) {
    if (togglable != nullptr &&
        std::find(_togglables.begin(), _togglables.end(), togglable) == _togglables.end())
        _togglables.push_back(togglable);
}

void SwitchesManager::UnregisterTogglable(ITogglable* togglable) {
    std::erase(_togglables, togglable);
}

void SwitchesManager::ToggleSwitches() {
    ++_toggleCount;
    for (size_t i = 0; i < _switches.size(); ++i) _switches[i]->Toggle();
    bool blockerChanged = false;
    for (size_t i = 0; i < _togglables.size(); ++i) {
        ITogglable* togglable = _togglables[i];
        const bool changed = togglable->Toggle();
        // A blocker that refused to rise returns false and does not count, and one sound covers
        // all those that moved.
        if (changed && dynamic_cast<SwitchedBlocker*>(togglable) != nullptr)
            blockerChanged = true;
    }
    SoundManager::Play(sounds::SWITCH);
    if (blockerChanged)
        SoundManager::Play(sounds::TOGGLE_BLOCKER);
}

}  // namespace sw
