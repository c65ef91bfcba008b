#pragma once

#include "platform/engine/component.h"

namespace sw {

// The puzzle screen's camera. Framing, following, panning, zooming and shakes
// come with the renderer's camera; for now it records what the game asks of it.
class CameraController : public engine::ComponentT<CameraController> {
public:
    static inline CameraController* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate(float dt) override;

    // The player turns following on for a play and off when it ends; undo and
    // redo ask for a single frame.
    void SetKeepPlayerInSight(bool keepPlayerInSight, bool oneFrameOnly);

    bool IsKeepingPlayerInSight() const { return _keepPlayerInSight; }
    bool IsKeepingPlayerInSightForOneFrame() const { return _keepPlayerInSightForOneFrame; }

private:
    bool _keepPlayerInSight = false;
    bool _keepPlayerInSightForOneFrame = false;
};

}  // namespace sw
