/*
 * Counts waiting time, turns it into visibility, and destroys the overlay's object once a hide has
 * finished.
 */
#include "online/waiting_for_server_ui.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace sw {

void WaitingForServerUI::Update(float deltaTime) {
    // Real waiting, not game time: unscaled by the game speed.
    _elapsed += deltaTime;
    if (_hiding) {
        _visibility = std::max(0.0f, _visibility - deltaTime / HIDE_DURATION);
        if (_visibility <= 0)
            engine::Destroy(&GetGameObject());
        return;
    }
    // At 1.125 s this gives 0.125 / 0.25 = 0.5.
    if (_elapsed > APPEAR_DELAY)
        _visibility = std::min(1.0f, (_elapsed - APPEAR_DELAY) / SHOW_DURATION);
}

void WaitingForServerUI::Hide() {
    _hiding = true;
    // Nothing has appeared yet, so there is no fade to wait for.
    if (_visibility <= 0)
        engine::Destroy(&GetGameObject());
}

}  // namespace sw
