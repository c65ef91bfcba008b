/*
 * Builds one message strip and runs its life from drop-in to removal. Create places it above the
 * screen, Initialize fills it and starts the timed exit, and Update lowers it towards _targetY,
 * which each newer message moves further down. When the exit ends the object is destroyed, and
 * OnDestroy takes it off the manager's list.
 */
#include "data/notification_panel.h"

#include <algorithm>

#include "audio/sound_manager.h"
#include "data/notifications_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/engine/world.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"

namespace sw {

using ui::Rt;

NotificationPanel& NotificationPanel::Create(engine::Transform& parent) {
    engine::GameObject& object = ui::CreateWidget(parent, "NotificationPanel");
    ui::RectTransform& rect = Rt(object);
    rect.anchorMin = {0.04f, 1.0f};
    rect.anchorMax = {0.96f, 1.0f};
    rect.pivot = {0.5f, 1.0f};
    // The anchors span 4% to 96% of the parent, so a width delta of 0 makes the strip 92% as wide
    // as the parent.
    rect.sizeDelta = {0.0f, HEIGHT};
    // Above the top edge until it comes down.
    rect.SetAnchoredPosition({0.0f, HEIGHT + 20.0f});
    rect.id = ID;
    ui::AddImage(object, "Rounded", {0.13f, 0.14f, 0.18f, 0.92f}, true);
    auto* panel = object.AddComponent<NotificationPanel>();

    engine::GameObject& icon = ui::CreateWidget(object.GetTransform(), "Icon");
    Rt(icon).Stretch({0, 0}, {0, 1}, {20, 10}, {0, 10});
    Rt(icon).sizeDelta.x = 100;
    Rt(icon).pivot = {0, 0.5f};
    panel->_icon = &ui::AddText(icon, "", 64, {1.0f, 0.84f, 0.35f, 1.0f});
    panel->_icon->SetFamily(ui::FontFamily::Icons);

    engine::GameObject& text = ui::CreateWidget(object.GetTransform(), "Text");
    Rt(text).Stretch({0, 0}, {1, 1}, {130, 10}, {24, 10});
    Rt(text).id = TEXT_ID;
    panel->_description = &ui::AddText(text, "", 40, {1, 1, 1, 1}, ui::HorizontalAlign::Left);
    panel->_description->SetAutoSize(true, 22, 40);
    return *panel;
}

void NotificationPanel::Initialize(TextIcon::Icon icon, const std::string& description) {
    _icon->SetText(TextIcon::Character(icon));
    _description->SetText(description);
    engine::Transform& transform = GetTransform();
    // The delay counts from this call, so the panel is gone after about 5 + 0.5 seconds. The
    // callback holds this, which is why OnDestroy kills the tween.
    _leave = engine::DOLocalMoveX(transform, LEAVE_X, LEAVE_DURATION)
                 .SetEase(engine::Ease::InSine)
                 .SetDelay(DURATION)
                 .OnStart([] { SoundManager::Play(DISAPPEAR_SOUND); })
                 .OnComplete([this] { engine::Destroy(&GetGameObject()); });
}

void NotificationPanel::OnEnable() {
    // Steps add up in the target even while the panel is still coming down: two newer messages
    // take it from -30 to -330.
    _newNotification = NotificationsManager::OnNewNotification.Subscribe([this] { _targetY -= STEP; });
}

void NotificationPanel::OnDisable() {
    NotificationsManager::OnNewNotification.Unsubscribe(_newNotification);
}

void NotificationPanel::Update(float dt) {
    ui::RectTransform& rect = Rt(GetGameObject());
    engine::Vector2 at = rect.AnchoredPosition();
    if (at.y > _targetY) {
        // The step is capped at the distance left, so a long frame cannot overshoot: 10 units
        // above the target with dt 0.02, it moves 10, not 15. Only y changes, which leaves the
        // sideways exit alone.
        at.y -= std::min(SPEED * dt, at.y - _targetY);
        rect.SetAnchoredPosition(at);
    }
}

void NotificationPanel::OnDestroy() {
    _leave.Kill();
    // The manager may be destroyed before its panels.
    if (NotificationsManager::Instance != nullptr)
        NotificationsManager::Instance->Forget(this);
}

}  // namespace sw
