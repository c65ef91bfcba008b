/*
 * Moves or scales a widget between its shown and hidden state with one tween at a time, and keeps
 * its buttons off while it is away. Initialize records the shown position, scale and button
 * states; Hide and Show then steer by three flags that make repeated calls do nothing and let
 * either one interrupt the other. Button states wait in _buttonsSavedState until OnShowFinished
 * gives them back.
 */
#include "ui/ui_animation.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace sw {

// The result divides times, so a speed of 0 or less counts as 1. At speed 2 a show with m_duration
// 0.5 takes 0.25 seconds, and a hide with ratio 0.5 takes 0.125.
float UIAnimation::TimeScale(bool gameSpeedDependent) {
    if (!gameSpeedDependent || !s_gameSpeed)
        return 1.0f;
    const float s = s_gameSpeed();
    return s > 0.0f ? s : 1.0f;
}

bool UIAnimation::IsInterfaceWidget() const {
    return m_transform != nullptr &&
           m_transform->GetGameObject().GetComponent<ui::RectTransform>() != nullptr;
}

// Call it while the widget stands at its shown place with its buttons in their wished-for states,
// since these are recorded as the ones to return to.
void UIAnimation::Initialize(bool hide) {
    if (m_transform == nullptr)
        return;
    _initialPosition = m_transform->LocalPosition();
    _initialScale = m_transform->LocalScale();
    _buttons.clear();
    _buttonsSavedState.clear();
    if (!m_ignoreButtonsInteractability)
        _buttons = m_transform->GetGameObject().GetComponentsInChildren<ui::Selectable>(true);
    SaveButtonsInteractability();
    // Shown until told otherwise: a widget that starts visible counts as arrived.
    _isShowStarted = _isShowFinished = true;
    _isHideStarted = false;
    // Comes last: Hide returns early while _isHideStarted is set, and it needs the position
    // recorded above.
    if (hide)
        Hide(true, false);
}

// Must not run during an arrival: the buttons are off then, so false would be saved for them and
// the next show would leave them off.
void UIAnimation::SaveButtonsInteractability() {
    for (ui::Selectable* button : _buttons) _buttonsSavedState[button] = button->IsInteractable();
}

void UIAnimation::KillOngoingTween() {
    _tween.Kill();
}

void UIAnimation::Hide(bool instantaneous, bool gameSpeedDependent) {
    if (_isHideStarted || m_transform == nullptr)
        return;
    // A show still on its way keeps the states saved before it began.
    if (_isShowFinished)
        SaveButtonsInteractability();
    _isShowStarted = _isShowFinished = false;
    _isHideStarted = true;
    KillOngoingTween();
    const float s = TimeScale(gameSpeedDependent);
    if (m_hidingType == HidingType::Movement)
        HideWithMovement(instantaneous, s);
    else
        HideWithScale(instantaneous, s);
    // Comes after the saving above, which would otherwise record the states set here. The buttons
    // go off as the hide begins, not when it ends.
    for (ui::Selectable* button : _buttons) button->SetInteractable(false);
}

void UIAnimation::HideWithMovement(bool instantaneous, float s) {
    engine::Vector3 target = _initialPosition + m_movement;
    if (IsInterfaceWidget())
        target.z = m_transform->LocalPosition().z;  // a rectangle moves in its plane only
    if (instantaneous) {
        m_transform->SetLocalPosition(target);
        return;
    }
    _tween = engine::DOLocalMove(*m_transform, target, m_duration * m_hideDurationRatio / s)
                 .SetEase(engine::Ease::OutQuad)
                 .SetDelay(m_hideDelay / s);
}

void UIAnimation::HideWithScale(bool instantaneous, float s) {
    if (instantaneous) {
        m_transform->SetLocalScale(m_movement);
        return;
    }
    _tween = engine::DOScale(*m_transform, m_movement, m_duration * m_hideDurationRatio / s)
                 .SetEase(engine::Ease::OutQuad)
                 .SetDelay(m_hideDelay / s);
}

void UIAnimation::Show(bool gameSpeedDependent) {
    if (_isShowStarted || _isShowFinished || m_transform == nullptr)
        return;
    _isShowStarted = true;
    _isHideStarted = false;
    // A hide on its way turns back from where it is.
    KillOngoingTween();
    const float s = TimeScale(gameSpeedDependent);
    if (m_hidingType == HidingType::Movement)
        ShowWithMovement(s);
    else
        ShowWithScale(s);
}

void UIAnimation::ShowWithMovement(float s) {
    engine::Vector3 target = _initialPosition;
    if (IsInterfaceWidget())
        target.z = m_transform->LocalPosition().z;
    // The callback holds this, so the animation must stay at its address until the tween ends or
    // is killed; growing a vector that holds it could move it.
    _tween = engine::DOLocalMove(*m_transform, target, m_duration / s)
                 .SetEase(engine::Ease::OutQuad)
                 .SetDelay(m_showDelay / s)
                 .OnComplete([this] { OnShowFinished(); });
}

void UIAnimation::ShowWithScale(float s) {
    _tween = engine::DOScale(*m_transform, _initialScale, m_duration / s)
                 .SetEase(engine::Ease::OutBack)
                 .SetDelay(m_showDelay / s)
                 .OnComplete([this] { OnShowFinished(); });
}

void UIAnimation::OnShowFinished() {
    for (ui::Selectable* button : _buttons) {
        const auto saved = _buttonsSavedState.find(button);
        if (saved != _buttonsSavedState.end())
            button->SetInteractable(saved->second);
    }
    _isShowFinished = true;
}

void UIAnimation::SetButtonInteractability(ui::Selectable& button, bool interactable) {
    const auto saved = _buttonsSavedState.find(&button);
    if (saved == _buttonsSavedState.end())
        return;
    // After arrival the saved state is not updated here; the next Hide reads it from the button
    // again.
    if (_isShowFinished)
        button.SetInteractable(interactable);
    else
        saved->second = interactable;
}

}  // namespace sw
