#pragma once

#include <functional>
#include <string>

namespace sw {

// A widget the player presses. Its look and hit test come with the interface
// toolkit; what the game decides already is whether it may be pressed and
// what pressing it does. Whether it is interactive is switched through the
// screen's contexts manager (UIContextsManager::SetButtonInteractability).
struct Button {
    std::string m_name;
    bool m_interactable = true;
    std::function<void()> m_onClick;

    // A press: does nothing while the button is not interactive.
    bool Click() {
        if (!m_interactable || !m_onClick)
            return false;
        m_onClick();
        return true;
    }
};

}  // namespace sw
