#pragma once

#include "platform/engine/math.h"
#include "platform/engine/transform.h"
#include "puzzle/player_action.h"

namespace sw {

// The ropes that tie the push tool and the pull claw to the player (the
// "Rope" child of each tool): stretched from where they leave the player to
// the tool while it is out, slack (no length) when it is home. Only look: where
// the tool is, is the Player's.
class ToolRopes {
public:
    void Find(engine::Transform* pushTool, engine::Transform* pullTool);
    // The rope of the tool of `action` (none for Move).
    engine::Transform* Of(PlayerAction action) const;
    void Slacken(PlayerAction action);
    void SlackenAll();
    // From `start` to `toolPosition`; the rope is measured in the tool's scale.
    void Stretch(PlayerAction action, engine::Vector3 start, engine::Vector3 toolPosition,
                 const engine::Transform& tool);

private:
    engine::Transform* _pushToolRope = nullptr;
    engine::Transform* _pullToolRope = nullptr;
    engine::Vector3 _ropeFullScale{1.0f};
};

}  // namespace sw
