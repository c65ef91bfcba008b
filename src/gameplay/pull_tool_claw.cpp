/*
 * Closes and opens the claw by turning its two jaws by opposite angles about the vertical axis,
 * skipping a jaw that Awake did not find.
 */
#include "gameplay/pull_tool_claw.h"

#include "audio/sound_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace sw {

void PullToolClaw::Awake() {
    _leftJaw = GetTransform().Find(LEFT_JAW_NAME);
    _rightJaw = GetTransform().Find(RIGHT_JAW_NAME);
}

void PullToolClaw::Grab() {
    SetJawAngles(GRAB_ANGLE, -GRAB_ANGLE);
    _isGrabbing = true;
    SoundManager::Play(sounds::PULL_TOOL_GRAB);
}

void PullToolClaw::Release() {
    SetJawAngles(0.0f, 0.0f);
    _isGrabbing = false;
}

// Angles are absolute, not added to the current turn, so grabbing twice changes nothing.
void PullToolClaw::SetJawAngles(float leftDeg, float rightDeg) {
    if (_leftJaw != nullptr)
        _leftJaw->SetLocalRotation(engine::Euler(0.0f, leftDeg, 0.0f));
    if (_rightJaw != nullptr)
        _rightJaw->SetLocalRotation(engine::Euler(0.0f, rightDeg, 0.0f));
}

}  // namespace sw
