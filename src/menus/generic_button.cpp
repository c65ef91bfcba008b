/*
 * Scales a button up to 1.1 and back on a click and plays its sound, with the running tween kept
 * in one member.
 */
#include "menus/generic_button.h"

#include "audio/sound_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/ui/graphic.h"

namespace sw {

void GenericButton::OnDestroy() {
    // The completion callback captures `this`, so the tween must not outlive the button.
    _animationSequence.Kill();
}

void GenericButton::OnClick() {
    _animationSequence.Kill();
    engine::Transform& t = GetTransform();
    // A click during a pulse starts again from normal size instead of a half-grown one.
    t.SetLocalScale({1, 1, 1});
    _animationSequence = engine::DOScale(t, 1.1f, 0.1f).SetEase(engine::Ease::OutSine).OnComplete([this] {
        // Stored in the same member, so Kill reaches whichever half is running.
        _animationSequence = engine::DOScale(GetTransform(), 1.0f, 0.1f).SetEase(engine::Ease::InSine);
    });
    SoundManager::Play(_sound);
}

void GenericButton::SetBackgroundColor(engine::Color color) {
    if (_background == nullptr) {
        engine::LogError("No theme UI element on the background of " + GetGameObject().Name());
        return;
    }
    color.a = _background->GetColor().a;
    _background->SetColor(color);
}

}  // namespace sw
