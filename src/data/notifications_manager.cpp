#include "data/notifications_manager.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace sw {

namespace {

template <class T>
void Keep(std::vector<T>& list, T entry) {
    if (list.size() >= NotificationsManager::MAX_REQUESTS)
        list.erase(list.begin());
    list.push_back(std::move(entry));
}

std::string Joined(const std::vector<std::string>& values) {
    std::string text;
    for (const std::string& value : values) {
        if (!text.empty())
            text += ", ";
        text += value;
    }
    return text;
}

}  // namespace

void NotificationsManager::Awake() {
    Instance = this;
}

void NotificationsManager::Start() {
    _channelRegistered = true;
    engine::LogInfo(std::string("NotificationsManager (offline form): channel ") + CREATION_CHANNEL +
                    " registered");
}

void NotificationsManager::OnDestroy() {
    if (Instance == this)
        Instance = nullptr;
}

void NotificationsManager::ShowNotification(TextIcon::Icon icon,
                                            const std::string& descriptionLocalizationKey,
                                            const std::vector<std::string>& descriptionVariables) {
    Keep(s_shown, ShownNotification{icon, descriptionLocalizationKey, descriptionVariables});
    engine::LogInfo("NotificationsManager (offline form): message \"" + descriptionLocalizationKey +
                    "\" (icon " + std::to_string(static_cast<int>(icon)) + ")" +
                    (descriptionVariables.empty() ? "" : " with " + Joined(descriptionVariables)));
}

void NotificationsManager::ScheduleNotification(const std::string& channelID, TextIcon::Icon icon,
                                                const std::string& titleLocalizationKey,
                                                const std::string& descriptionLocalizationKey,
                                                TimeManager::TimePoint fireTime,
                                                const std::vector<std::string>& titleVariables,
                                                const std::vector<std::string>& descriptionVariables) {
    Keep(s_scheduled, ScheduledNotification{channelID, icon, titleLocalizationKey, descriptionLocalizationKey,
                                            fireTime, titleVariables, descriptionVariables});
    engine::LogInfo("NotificationsManager (offline form): notification \"" + titleLocalizationKey +
                    "\" on \"" + channelID + "\" at " + TimeManager::ToInvariantString(fireTime));
}

std::size_t NotificationsManager::ShownCount(const std::string& descriptionLocalizationKey) {
    return static_cast<std::size_t>(
        std::count_if(s_shown.begin(), s_shown.end(), [&](const ShownNotification& shown) {
            return shown.descriptionLocalizationKey == descriptionLocalizationKey;
        }));
}

void NotificationsManager::ClearRequests() {
    s_shown.clear();
    s_scheduled.clear();
}

}  // namespace sw
