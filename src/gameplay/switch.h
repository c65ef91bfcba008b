#pragma once

#include <cstdint>
#include <memory>

#include "gameplay/object_with_state.h"
#include "platform/engine/math.h"
#include "platform/engine/tween.h"

namespace sw::engine {
class Transform;
}

namespace sw {

class SwitchVisuals;

// A ground or bump switch (the kind is in its Obstacle's description). Its
// toggle state only says which way round its two colours are shown.
class Switch : public ObjectWithStateT<Switch> {
public:
    struct SwitchObjectState : IObjectState {
        int32_t m_toggleState = 0;
    };

    static constexpr float PRESS_SCALE = 0.9f;
    static constexpr float PRESS_HALF_DURATION = 0.1f;

    void Awake() override;
    void OnDestroy() override;

    // Flips the colours and plays the press animation.
    void Toggle();
    bool IsPressAnimating() const { return _pressTween.IsActive(); }
    // Which way round the two colours are shown (0 or 1); the whole undo record.
    int32_t ToggleState() const { return _toggleState; }

    ObjectStateRecord GetCurrentState() const override;
    void RestoreState(const IObjectState* objectState) override;
    void AppendStateKey(const IObjectState& objectState, StateKeyWriter& key) const override;

private:
    int32_t _toggleState = 0;

    void RefreshVisuals();
    void StopPressAnimation();

    engine::Transform* _visual = nullptr;
    engine::Vector3 _initialScale{1.0f};
    engine::Tween _pressTween;
};

}  // namespace sw
