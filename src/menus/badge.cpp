/*
 * Switches its own game object on and off with the count, and pulses with two scale tweens kept in
 * turn in _pulse.
 */
#include "menus/badge.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/ui/text.h"

namespace sw {

void Badge::Awake() {
    // Hidden when created, unless a count was given while it was being built.
    if (_count == 0)
        GetGameObject().SetActive(false);
}

void Badge::OnDestroy() {
    _pulse.Kill();
}

void Badge::SetCount(int count) {
    _count = count;
    if (count == 0) {
        _pulse.Kill();
        GetTransform().SetLocalScale({1, 1, 1});
        GetGameObject().SetActive(false);
        return;
    }
    // _count is already stored, so an Awake run by this activation leaves the badge visible.
    GetGameObject().SetActive(true);
    if (_countText != nullptr)
        _countText->SetText(std::to_string(count));
    _pulse.Kill();
    engine::Transform& t = GetTransform();
    // A pulse killed halfway leaves a scale above 1.
    t.SetLocalScale({1, 1, 1});
    _pulse = engine::DOScale(t, 1.4f, 0.1f).OnComplete([this] {
        _pulse = engine::DOScale(GetTransform(), 1.0f, 0.1f);
    });
}

}  // namespace sw
