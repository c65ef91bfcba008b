#pragma once

#include <string>

#include "platform/engine/component.h"

namespace sw::engine {
class Transform;
}

namespace sw {

// Keeps its object over another one: when enabled it records its height above
// the followed object, and each frame (after the followed object has moved)
// it stands at the followed object's position raised by that height.
class FollowTransform : public engine::ComponentT<FollowTransform> {
public:
    // The followed object. Copies made by Instantiate keep the original's
    // pointer, so a copy names its target by tag instead (found when enabled).
    engine::Transform* m_followedTransform = nullptr;
    std::string m_followedTag;

    void OnEnable() override;
    void LateUpdate(float dt) override;

    // Follows `target` from now on, recording the height above it again.
    void SetFollowedTransform(engine::Transform* target);
    float HeightAboveFollowed() const { return _height; }
    // Moves onto the followed object at once.
    void Snap();

private:
    void RecordHeight();

    float _height = 0.0f;
};

}  // namespace sw
