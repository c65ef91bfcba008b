#pragma once

#include "platform/engine/component.h"

namespace sw::app {

// Lets a person try the demo board: arrow keys or WASD step the player, a
// click or tap on a tile puts the player there, the mouse wheel zooms. Only
// for the demo; the puzzle screen has the real controls.
class DemoControls : public engine::ComponentT<DemoControls> {
public:
    int boardWidth = 1;
    int boardDepth = 1;

    void Update(float dt) override;

private:
    void MoveTo(int x, int z);
};

}  // namespace sw::app
