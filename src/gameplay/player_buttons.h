#pragma once

#include <memory>

#include "gameplay/tool_selection.h"
#include "platform/engine/math.h"
#include "platform/engine/render_components.h"
#include "platform/engine/transform.h"
#include "puzzle/player_action.h"

namespace sw {

// The buttons drawn on the player: one, or two with a centre piece, or a bare
// piece when the screen's buttons choose the tool, each in the colour of its
// tool. Only look: which tool is selected is the PlayerToolsManager's.
class PlayerButtons {
public:
    using PlayerControlMode = ToolSelection::PlayerControlMode;
    using MaterialOf = std::shared_ptr<engine::Material> (*)(PlayerAction);

    // The pieces under the player's root ("FullButton", "LeftButton",
    // "RightButton", "CenterPiece", "NoButtonPiece") and where they rest.
    void Find(engine::Transform& root);

    void SetMode(PlayerControlMode mode);
    PlayerControlMode Mode() const { return _mode; }
    void Show(PlayerAction selectedAction, PlayerAction leftAction, PlayerAction rightAction,
              MaterialOf material);
    // The button a tool change animates (none with the screen's buttons).
    engine::Transform* ToolButton(bool left) const;
    engine::Vector3 ToolButtonDefaultLocalPosition(bool left) const;

private:
    PlayerControlMode _mode = PlayerControlMode::OneButton;
    engine::Transform* _fullButton = nullptr;
    engine::Transform* _leftButton = nullptr;
    engine::Transform* _rightButton = nullptr;
    engine::Transform* _centerPiece = nullptr;
    engine::Transform* _noButtonPiece = nullptr;
    engine::Vector3 _fullButtonDefaultLocalPosition{0.0f};
    engine::Vector3 _leftButtonDefaultLocalPosition{0.0f};
    engine::Vector3 _rightButtonDefaultLocalPosition{0.0f};
};

}  // namespace sw
