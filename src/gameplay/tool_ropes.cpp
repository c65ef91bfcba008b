/*
 * Draws each rope by placing it at its start, turning its z axis towards the tool and scaling z to
 * the distance. Find must run first; until then Of returns null, and slackening or stretching does
 * nothing.
 */
#include "gameplay/tool_ropes.h"

#include <algorithm>
#include <cmath>

#include "gameplay/board_parts.h"
#include "gameplay/player.h"

namespace sw {

namespace {

using engine::Transform;
using engine::Vector3;

// The rotation that turns +z (the rope's length axis) towards `direction` (unit).
engine::Quaternion LookAlong(Vector3 direction) {
    // Direction (1, 0, 0) gives yaw 90 and pitch 0. Pitch is negated because a positive turn about
    // x tips +z downwards. The clamp keeps rounding just past 1 from making asin return NaN.
    const float yaw = glm::degrees(std::atan2(direction.x, direction.z));
    const float pitch = -glm::degrees(std::asin(std::clamp(direction.y, -1.0f, 1.0f)));
    return engine::Euler(pitch, yaw, 0.0f);
}

}  // namespace

void ToolRopes::Find(Transform* pushTool, Transform* pullTool) {
    _pushToolRope = pushTool != nullptr ? pushTool->Find(Player::ROPE_NAME) : nullptr;
    _pullToolRope = pullTool != nullptr ? pullTool->Find(Player::ROPE_NAME) : nullptr;
    // Both ropes take their x and y thickness from the push rope; without one it stays 1.
    if (_pushToolRope != nullptr)
        _ropeFullScale = _pushToolRope->LocalScale();
}

Transform* ToolRopes::Of(PlayerAction action) const {
    switch (action) {
        case PlayerAction::Push:
            return _pushToolRope;
        case PlayerAction::Pull:
            return _pullToolRope;
        case PlayerAction::Move:
            break;
    }
    return nullptr;
}

void ToolRopes::Slacken(PlayerAction action) {
    if (Transform* rope = Of(action))
        rope->SetLocalScale({_ropeFullScale.x, _ropeFullScale.y, 0.0f});
}

void ToolRopes::SlackenAll() {
    Slacken(PlayerAction::Push);
    Slacken(PlayerAction::Pull);
}

void ToolRopes::Stretch(PlayerAction action, Vector3 start, Vector3 toolPosition, const Transform& tool) {
    Transform* rope = Of(action);
    if (rope == nullptr)
        return;
    const Vector3 toTool = toolPosition - start;
    const float length = std::sqrt(glm::dot(toTool, toTool));
    board_parts::PlaceInWorld(*rope, start);
    // At almost no length the division has no usable direction, so the rope keeps its last
    // rotation.
    if (length > 1e-6f)
        rope->SetRotation(LookAlong(toTool / length));
    // The tool's scale multiplies the rope's, so it is divided out: length 2 under scale 0.5 needs
    // local z 4.
    const float parentScale = tool.LossyScale().z;
    rope->SetLocalScale(
        {_ropeFullScale.x, _ropeFullScale.y, parentScale > 0.0f ? length / parentScale : length});
}

}  // namespace sw
