#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/tween.h"
#include "ui/text_icon.h"

namespace sw::engine {
class Transform;
}

namespace sw::ui {
class Text;
}

namespace sw {

// One in-app message: an icon and a line of text in a strip at the top of
// the screen. It comes down to its place, moves down a step each time a
// newer message arrives above it, and after five seconds slides away to the
// side and is removed.
class NotificationPanel : public engine::ComponentT<NotificationPanel> {
public:
    static constexpr float SPEED = 750.0f;   // units per second, coming down
    static constexpr float DURATION = 5.0f;  // seconds on screen before it leaves
    static constexpr float START_TARGET_Y = -30.0f;
    static constexpr float STEP = 150.0f;  // a newer message pushes this far down
    static constexpr float HEIGHT = 130.0f;
    static constexpr float LEAVE_X = 2000.0f;
    static constexpr float LEAVE_DURATION = 0.5f;
    static constexpr const char* DISAPPEAR_SOUND = "PopupClose";
    static constexpr const char* ID = "Notifications/Panel";
    static constexpr const char* TEXT_ID = "Notifications/Text";

    ui::Text* _icon = nullptr;
    ui::Text* _description = nullptr;
    float _targetY = START_TARGET_Y;

    // A panel under `parent` (the messages' area at the top of the screen),
    // waiting above the screen's top edge for Initialize.
    static NotificationPanel& Create(engine::Transform& parent);

    void Initialize(TextIcon::Icon icon, const std::string& description);

    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;
    void OnDestroy() override;

private:
    engine::SubscriptionId _newNotification = 0;
    engine::Tween _leave;
};

}  // namespace sw
