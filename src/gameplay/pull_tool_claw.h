#pragma once

#include "platform/engine/component.h"

namespace sw::engine {
class Transform;
}

namespace sw {

// The pull tool's claw: two jaws ("LeftJaw", "RightJaw") that close on what
// the claw drags.
class PullToolClaw : public engine::ComponentT<PullToolClaw> {
public:
    static constexpr const char* LEFT_JAW_NAME = "LeftJaw";
    static constexpr const char* RIGHT_JAW_NAME = "RightJaw";
    // Turn of each jaw about the vertical axis when grabbing, in degrees.
    static constexpr float GRAB_ANGLE = 25.0f;

    void Awake() override;

    // Closes the jaws and plays the grab sound.
    void Grab();
    void Release();

    bool IsGrabbing() const { return _isGrabbing; }
    engine::Transform* LeftJaw() const { return _leftJaw; }
    engine::Transform* RightJaw() const { return _rightJaw; }

private:
    void SetJawAngles(float leftDeg, float rightDeg);

    engine::Transform* _leftJaw = nullptr;
    engine::Transform* _rightJaw = nullptr;
    bool _isGrabbing = false;
};

}  // namespace sw
