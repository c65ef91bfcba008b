#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "data/time_manager.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "ui/text_icon.h"

namespace sw::engine {
class Transform;
}

namespace sw {
class NotificationPanel;
}

namespace sw {

// In-app messages that slide in at the top of the screen and stack, and
// reminders on the creation channel that tell the player when a new
// submission becomes possible.
//
// A reminder for later is kept in the settings store until it falls due:
// due while the player looks at the game, it is shown as an in-app message;
// due while the window is in the background, it goes to the desktop's
// notifications; due while the game was closed, it is shown as an in-app
// message at the next start. Every request is also written to the log and
// kept in a list (what the game asked for, in order).
class NotificationsManager : public engine::ComponentT<NotificationsManager> {
public:
    static constexpr const char* CREATION_CHANNEL = "CREATION_CHANNEL";
    // Settings: the reminders waiting to fall due (JSON).
    static constexpr const char* SCHEDULED_NOTIFICATIONS_KEY = "SCHEDULED_NOTIFICATIONS_KEY";
    // How often waiting reminders are looked at, in seconds.
    static constexpr float CHECK_INTERVAL = 1.0f;
    static constexpr std::size_t MAX_REQUESTS = 1024;

    // One ShowNotification call.
    struct ShownNotification {
        TextIcon::Icon icon = TextIcon::Icon::LightBulb;
        std::string descriptionLocalizationKey;
        std::vector<std::string> descriptionVariables;
    };

    // One ScheduleNotification call.
    struct ScheduledNotification {
        std::string channelID;
        TextIcon::Icon icon = TextIcon::Icon::LightBulb;
        std::string titleLocalizationKey;
        std::string descriptionLocalizationKey;
        TimeManager::TimePoint fireTime;
        std::vector<std::string> titleVariables;
        std::vector<std::string> descriptionVariables;
    };

    // A reminder waiting in the settings store, its texts already in the player's language.
    struct PendingReminder {
        std::string channelID;
        TextIcon::Icon icon = TextIcon::Icon::LightBulb;
        std::string title;
        std::string text;
        TimeManager::TimePoint fireTime;
    };

    static inline thread_local NotificationsManager* Instance = nullptr;
    // Raised before each new message shows: the ones on screen move down.
    static inline thread_local engine::Event<> OnNewNotification;

    void Awake() override;
    // The first-run step: the creation channel is registered, and reminders
    // that fell due while the game was closed are shown.
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // An in-app message now.
    static void ShowNotification(TextIcon::Icon icon, const std::string& descriptionLocalizationKey,
                                 const std::vector<std::string>& descriptionVariables = {});
    static void ScheduleNotification(const std::string& channelID, TextIcon::Icon icon,
                                     const std::string& titleLocalizationKey,
                                     const std::string& descriptionLocalizationKey,
                                     TimeManager::TimePoint fireTime,
                                     const std::vector<std::string>& titleVariables = {},
                                     const std::vector<std::string>& descriptionVariables = {});

    // Forgets every waiting reminder (they are scheduled again at sign-in).
    static void CancelAllNotifications();
    static std::vector<PendingReminder> PendingReminders();

    // The messages on screen, oldest first; a panel leaves the list when removed.
    const std::vector<NotificationPanel*>& Panels() const { return _panels; }
    void Forget(const NotificationPanel* panel);

    // Oldest first; at most MAX_REQUESTS of each (older ones are dropped).
    static const std::vector<ShownNotification>& ShownNotifications() { return s_shown; }
    static const std::vector<ScheduledNotification>& ScheduledNotifications() { return s_scheduled; }
    // How many messages with this text key were asked for.
    static std::size_t ShownCount(const std::string& descriptionLocalizationKey);
    static void ClearRequests();

    bool ChannelRegistered() const { return _channelRegistered; }

private:
    // The in-app message: older ones move down, a new panel comes in.
    void ShowPanel(TextIcon::Icon icon, const std::string& text);
    // Shows or sends every reminder that has fallen due and forgets it.
    void DeliverDueReminders(bool atStart);
    static void StorePending(const std::vector<PendingReminder>& reminders);

    engine::Transform* _parentArea = nullptr;
    std::vector<NotificationPanel*> _panels;
    float _sinceCheck = 0.0f;
    static inline thread_local std::vector<ShownNotification> s_shown;
    static inline thread_local std::vector<ScheduledNotification> s_scheduled;
    bool _channelRegistered = false;
};

}  // namespace sw
