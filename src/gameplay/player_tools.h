#pragma once

#include <array>
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/tween.h"
#include "puzzle/direction.h"
#include "puzzle/player_action.h"

namespace sw::engine {
class GameObject;
class Transform;
}  // namespace sw::engine

namespace sw {

struct UIContext;

// The tool indicator drawn around the player: for each direction one model per
// tool, showing the selected tool in all four directions (or only the hinted
// direction while a hint is followed), with an idle pulse while the screen
// waits for the next play. Also holds the on-screen tool and direction
// buttons' interactivity.
//
// Expected parts (see CreatePlayerToolsObject): "Indicator" with one holder per
// direction ("Up", "Right", "Down", "Left"), each holding the models "Move",
// "Push" and "Pull"; and "Controls" with "ToolButtons/Move|Push|Pull" and
// "DirectionButtons/Up|Right|Down|Left".
class PlayerTools : public engine::ComponentT<PlayerTools> {
public:
    static constexpr int ACTION_COUNT = 3;
    static constexpr const char* INDICATOR_NAME = "Indicator";
    static constexpr const char* CONTROLS_NAME = "Controls";
    static constexpr float HINT_TURN_DURATION = 1.0f;
    static constexpr float HINT_BUTTON_SCALE = 1.1f;
    static constexpr float HINT_BUTTON_HALF_DURATION = 0.5f;

    // An on-screen button: what the hint pulses and what may be pressed.
    struct ControlButton {
        engine::Transform* m_transform = nullptr;
        bool m_interactable = true;
    };

    static inline thread_local PlayerTools* Instance = nullptr;

    float _animationMaxScale = 1.2f;
    float _animationHalfDuration = 1.0f;
    // -1 when every direction may be played, else the one a hint allows.
    int32_t _availableDirection = -1;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void UpdateToolsVisuals(PlayerAction playerAction);
    bool IsHintAction() const { return _availableDirection != -1; }
    bool IsAvailableDirection(Direction direction) const {
        return _availableDirection == -1 || _availableDirection == static_cast<int32_t>(direction);
    }
    // Stops both hint animations; each puts its object back.
    void KillSolutionTweens();
    void DoToolChangeAnimation(float buttonPressHalfDuration);
    void CancelToolChangeAnimation();

    // Parts and state, for tests.
    engine::GameObject* ToolModel(PlayerAction action, Direction direction) const;
    engine::Transform* ToolHolder(Direction direction) const { return _toolHolders[Index(direction)]; }
    engine::Transform* IndicatorRoot() const { return _root; }
    const ControlButton& ToolButton(PlayerAction action) const {
        return _toolButtons[static_cast<int>(action)];
    }
    const ControlButton& DirectionButton(Direction direction) const {
        return _directionButtons[Index(direction)];
    }
    bool IsIdlePulsing() const { return _idleTween.IsActive(); }
    bool IsHintTurning() const { return _hintModelTween.IsActive(); }
    bool IsHintButtonPulsing() const { return _hintButtonTween.IsActive(); }
    bool IsToolChangeAnimating() const;

private:
    static int Index(Direction direction) { return static_cast<int>(direction); }
    void OnMainContextChanged(const UIContext* previousContext, const UIContext* newContext);
    void StartIdlePulse();
    void StopIdlePulse();

    using ModelRow = std::array<engine::GameObject*, 4>;
    ModelRow& Models(PlayerAction action);
    const ModelRow& Models(PlayerAction action) const;

    ModelRow _moveTools{};
    ModelRow _pushTools{};
    ModelRow _pullTools{};
    std::array<engine::Transform*, 4> _toolHolders{};
    std::array<engine::Vector3, 4> _toolHolderScales{};
    std::array<ControlButton, ACTION_COUNT> _toolButtons{};
    std::array<ControlButton, 4> _directionButtons{};
    engine::Transform* _root = nullptr;
    engine::Vector3 _rootScale{1.0f};
    const UIContext* _beforePlayContext = nullptr;

    engine::Tween _idleTween;
    engine::Tween _hintModelTween;
    engine::Tween _hintButtonTween;
    std::array<engine::Sequence, 4> _toolChangeSequences{};
};

}  // namespace sw
