#pragma once

#include <memory>
#include <vector>

#include "gameplay/object_with_state.h"
#include "gameplay/togglable.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/tween.h"

namespace sw::engine {
class Transform;
}

namespace sw {

// What toggle blockers and pass-through blockers share: a wall that rises and
// sinks each time the switches fire. It is solid while raised and while it
// moves; a sinking one becomes passable at the movement engine's next tick.
class SwitchedBlocker : public ObjectWithState, public ITogglable {
public:
    static constexpr float MOVE_DURATION = 1.0f / 3.0f;  // at game speed 1

    // Raised (solid) or lowered.
    bool _isUp = true;
    // A rise or fall is in progress; keeps the current play open.
    bool m_isMoving = false;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool Toggle() override { return ToggleState(false); }
    // Refuses to rise (false, nothing changes) under a movable object unless instantly.
    bool ToggleState(bool instantly);
    void SetInitState(bool startsUp);
    // The handler of the movement engine's tick.
    void OnObjectsExactlyOnTile();

    bool IsUp() const { return _isUp; }
    engine::Vector3Int TilePosition() const;
    // The visual part's height when lowered.
    virtual float LoweredHeight() const = 0;

protected:
    SwitchedBlocker() = default;
    SwitchedBlocker(const SwitchedBlocker& other);
    SwitchedBlocker& operator=(const SwitchedBlocker&) = delete;

    // Both kinds' records hold only m_isUp; each kind keeps its own record type
    // so a record is handed back only to the kind that made it.
    template <class State>
    ObjectStateRecord CaptureState() const {
        State state;
        state.m_isUp = _isUp;
        return state;
    }
    template <class State>
    void RestoreStateOf(const IObjectState* objectState) {
        const auto* state = ObjectStateCast<State>(objectState);
        if (state == nullptr)
            return;
        _isUp = state->m_isUp;
        RefreshVisuals(true);
    }
    template <class State>
    void AppendStateKeyOf(const IObjectState& objectState, StateKeyWriter& key) const {
        const auto* state = ObjectStateCast<State>(&objectState);
        if (state == nullptr)
            return ObjectWithState::AppendStateKey(objectState, key);
        key.WriteByte(state->m_isUp ? 1 : 0);
    }

    void RefreshVisuals(bool instantly);
    // The parts that turn while the blocker moves (found when created).
    virtual std::vector<engine::Transform*> FindTurningParts() = 0;

    engine::Transform* _visual = nullptr;

private:
    void StopAnimations();
    void ResetTurningParts();
    void SubscribeToTick();
    void UnsubscribeFromTick();

    std::vector<engine::Transform*> _turningParts;
    std::vector<engine::Quaternion> _turningPartsRotations;
    engine::Tween _heightTween;
    std::vector<engine::Tween> _turnTweens;
    bool _subscribedToTick = false;
};

// A wall that rises and sinks with the switches; the tools hit it while it is
// raised or moving. Its "Visual" child moves and turns.
class ToggleBlocker : public SwitchedBlocker {
public:
    struct ToggleBlockerObjectState : IObjectState {
        bool m_isUp = true;
    };

    static constexpr float LOWERED_HEIGHT = -0.48f;

    ToggleBlocker() = default;
    ToggleBlocker(const ToggleBlocker&) = default;

    std::unique_ptr<engine::Component> Clone() const override {
        return std::make_unique<ToggleBlocker>(*this);
    }
    float LoweredHeight() const override { return LOWERED_HEIGHT; }

    ObjectStateRecord GetCurrentState() const override;
    void RestoreState(const IObjectState* objectState) override;
    void AppendStateKey(const IObjectState& objectState, StateKeyWriter& key) const override;

protected:
    std::vector<engine::Transform*> FindTurningParts() override;
};

// Like the toggle blocker, but the player's tools pass through it in either
// state. Its look: screw bodies ("Visual/ScrewBodies") and screw heads
// ("Visual/ScrewTops"/*), the heads turning while it moves.
class PassThroughBlocker : public SwitchedBlocker {
public:
    struct PassThroughBlockerObjectState : IObjectState {
        bool m_isUp = true;
    };

    static constexpr float LOWERED_HEIGHT = -0.5f;

    PassThroughBlocker() = default;
    PassThroughBlocker(const PassThroughBlocker&) = default;

    std::unique_ptr<engine::Component> Clone() const override {
        return std::make_unique<PassThroughBlocker>(*this);
    }
    float LoweredHeight() const override { return LOWERED_HEIGHT; }

    ObjectStateRecord GetCurrentState() const override;
    void RestoreState(const IObjectState* objectState) override;
    void AppendStateKey(const IObjectState& objectState, StateKeyWriter& key) const override;

protected:
    std::vector<engine::Transform*> FindTurningParts() override;
};

}  // namespace sw
