#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"

namespace sw::ui {
class Selectable;
}

namespace sw {

// Shows and hides one widget for its screen context: it slides in from an
// offset or grows from a scale, and keeps the widget's buttons off while it
// is hidden or still arriving. The buttons' wished-for states are kept while
// the widget is away, so game code may switch them at any time (through the
// contexts manager) without the animation overriding it.
struct UIAnimation {
    enum class HidingType { Movement = 0, Scale = 1 };

    // The game speed (1 to 3) that game-speed-dependent animations divide
    // their times by; the game manager provides it.
    static inline thread_local std::function<float()> s_gameSpeed;

    std::string _name;
    // The widget. For an interface widget its position is the anchored
    // position, which is its local x and y.
    engine::Transform* m_transform = nullptr;
    HidingType m_hidingType = HidingType::Movement;
    // Movement: the hidden position's offset from the shown one; Scale: the hidden scale.
    engine::Vector3 m_movement{0.0f};
    float m_duration = 0.5f;
    float m_hideDurationRatio = 0.5f;
    float m_hideDelay = 0.0f;
    float m_showDelay = 0.0f;
    // Another manager owns the buttons under this widget.
    bool m_ignoreButtonsInteractability = false;

    void Initialize(bool hide);
    void Show(bool gameSpeedDependent);
    void Hide(bool instantaneous, bool gameSpeedDependent);
    // Nothing for a button this widget does not hold; at once once the show
    // has finished; otherwise kept for when it finishes.
    void SetButtonInteractability(ui::Selectable& button, bool interactable);

    bool IsShowStarted() const { return _isShowStarted; }
    bool IsShowFinished() const { return _isShowFinished; }
    bool IsHideStarted() const { return _isHideStarted; }
    bool Holds(const ui::Selectable& button) const { return _buttonsSavedState.contains(&button); }
    const engine::Tween& RunningTween() const { return _tween; }
    void KillOngoingTween();

private:
    static float TimeScale(bool gameSpeedDependent);
    bool IsInterfaceWidget() const;
    void ShowWithMovement(float s);
    void ShowWithScale(float s);
    void HideWithMovement(bool instantaneous, float s);
    void HideWithScale(bool instantaneous, float s);
    void OnShowFinished();
    void SaveButtonsInteractability();

    engine::Vector3 _initialPosition{0.0f};
    engine::Vector3 _initialScale{1.0f};
    std::vector<ui::Selectable*> _buttons;
    std::map<const ui::Selectable*, bool> _buttonsSavedState;
    engine::Tween _tween;
    bool _isShowStarted = false;
    bool _isShowFinished = false;
    bool _isHideStarted = false;
};

}  // namespace sw
