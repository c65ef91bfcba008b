#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "data/time_manager.h"
#include "platform/engine/component.h"
#include "ui/text_icon.h"

namespace sw {

// In-app messages that slide in at the top of the screen, and system
// notifications on the creation channel that remind the player when a new
// submission becomes possible.
//
// First form: the message panels and the system notification service come
// later, so every request is written to the log and kept in a list, and
// nothing else happens.
class NotificationsManager : public engine::ComponentT<NotificationsManager> {
public:
    static constexpr const char* CREATION_CHANNEL = "CREATION_CHANNEL";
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

    static inline thread_local NotificationsManager* Instance = nullptr;

    void Awake() override;
    // The first-run step: the creation channel is registered.
    void Start() override;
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

    // Oldest first; at most MAX_REQUESTS of each (older ones are dropped).
    static const std::vector<ShownNotification>& ShownNotifications() { return s_shown; }
    static const std::vector<ScheduledNotification>& ScheduledNotifications() { return s_scheduled; }
    // How many messages with this text key were asked for.
    static std::size_t ShownCount(const std::string& descriptionLocalizationKey);
    static void ClearRequests();

    bool ChannelRegistered() const { return _channelRegistered; }

private:
    static inline thread_local std::vector<ShownNotification> s_shown;
    static inline thread_local std::vector<ScheduledNotification> s_scheduled;
    bool _channelRegistered = false;
};

}  // namespace sw
