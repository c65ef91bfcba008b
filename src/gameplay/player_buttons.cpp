/*
 * Finds the player's button pieces by name, shows the set that fits the control mode and gives
 * each shown piece the material of its action. Find comes first, since the other methods work on
 * the pointers and rest positions it stores. SetMode then chooses the pieces, and Show and
 * ToolButton follow the stored mode, so Show has to run after a mode change to colour the pieces
 * it reveals. Pieces that were not found stay null and are skipped.
 */
#include "gameplay/player_buttons.h"

#include <string_view>

#include "platform/engine/game_object.h"

namespace sw {

namespace {

using engine::Transform;
using engine::Vector3;

// Searches depth first and returns the first match, so with duplicate names an earlier child's
// whole subtree wins over a later sibling. The root's own name is not tested.
Transform* FindDescendant(Transform& root, std::string_view name) {
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        Transform* child = root.GetChild(i);
        if (child->GetGameObject().Name() == name)
            return child;
        if (Transform* found = FindDescendant(*child, name))
            return found;
    }
    return nullptr;
}

void SetActive(Transform* transform, bool active) {
    if (transform != nullptr)
        transform->GetGameObject().SetActive(active);
}

engine::MeshRenderer* RendererOf(Transform* button) {
    return button != nullptr ? button->GetGameObject().GetComponent<engine::MeshRenderer>() : nullptr;
}

}  // namespace

void PlayerButtons::Find(Transform& root) {
    _fullButton = FindDescendant(root, "FullButton");
    _leftButton = FindDescendant(root, "LeftButton");
    _rightButton = FindDescendant(root, "RightButton");
    _centerPiece = FindDescendant(root, "CenterPiece");
    _noButtonPiece = FindDescendant(root, "NoButtonPiece");
    // Rest positions are read once, here, so Find has to run while the buttons stand at rest: in
    // the middle of a press it would store the pressed position as the default.
    if (_fullButton != nullptr)
        _fullButtonDefaultLocalPosition = _fullButton->LocalPosition();
    if (_leftButton != nullptr)
        _leftButtonDefaultLocalPosition = _leftButton->LocalPosition();
    if (_rightButton != nullptr)
        _rightButtonDefaultLocalPosition = _rightButton->LocalPosition();
}

void PlayerButtons::SetMode(PlayerControlMode mode) {
    _mode = mode;
    SetActive(_fullButton, mode == PlayerControlMode::OneButton);
    const bool twoButtons = mode == PlayerControlMode::TwoButtons;
    SetActive(_leftButton, twoButtons);
    SetActive(_rightButton, twoButtons);
    SetActive(_centerPiece, twoButtons);
    SetActive(_noButtonPiece, mode == PlayerControlMode::UiButtons);
}

void PlayerButtons::Show(PlayerAction selectedAction, PlayerAction leftAction, PlayerAction rightAction,
                         MaterialOf material) {
    // The material function is called only for a piece that exists and has a renderer.
    auto show = [material](Transform* button, PlayerAction action) {
        if (engine::MeshRenderer* renderer = RendererOf(button))
            renderer->sharedMaterial = material(action);
    };
    switch (_mode) {
        case PlayerControlMode::OneButton:
            show(_fullButton, selectedAction);
            break;
        case PlayerControlMode::TwoButtons:
            show(_centerPiece, selectedAction);
            show(_leftButton, leftAction);
            show(_rightButton, rightAction);
            break;
        case PlayerControlMode::UiButtons:
            show(_noButtonPiece, selectedAction);
            break;
    }
}

Transform* PlayerButtons::ToolButton(bool left) const {
    switch (_mode) {
        case PlayerControlMode::OneButton:
            return _fullButton;
        case PlayerControlMode::TwoButtons:
            return left ? _leftButton : _rightButton;
        case PlayerControlMode::UiButtons:
            break;
    }
    return nullptr;
}

// Pairs with ToolButton for the same side: where that returns null by mode, the zero here is only
// a filler, not a place to move a button to.
Vector3 PlayerButtons::ToolButtonDefaultLocalPosition(bool left) const {
    switch (_mode) {
        case PlayerControlMode::OneButton:
            return _fullButtonDefaultLocalPosition;
        case PlayerControlMode::TwoButtons:
            return left ? _leftButtonDefaultLocalPosition : _rightButtonDefaultLocalPosition;
        case PlayerControlMode::UiButtons:
            break;
    }
    return Vector3(0.0f);
}

}  // namespace sw
