#include "input/camera_controller.h"

namespace sw {

void CameraController::Awake() { Instance = this; }

void CameraController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void CameraController::SetKeepPlayerInSight(bool keepPlayerInSight, bool oneFrameOnly) {
    _keepPlayerInSight = keepPlayerInSight;
    _keepPlayerInSightForOneFrame = oneFrameOnly;
}

void CameraController::LateUpdate(float) {
    // A one-frame request has had its frame.
    if (_keepPlayerInSight && _keepPlayerInSightForOneFrame) {
        _keepPlayerInSight = false;
        _keepPlayerInSightForOneFrame = false;
    }
}

}  // namespace sw
