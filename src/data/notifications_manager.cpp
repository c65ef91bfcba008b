/*
 * Shows messages as stacked panels and keeps reminders for later in the settings store as a JSON
 * list. ShowNotification leads straight to ShowPanel, while ScheduleNotification adds to the
 * stored list, which Start and then Update, about once a second, search for due entries. The store
 * is the only copy of the waiting reminders: each change reads the whole list and writes it back.
 * Instance, the event and the request lists are separate for each thread, so calls belong on the
 * thread that woke the manager.
 */
#include "data/notifications_manager.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "data/notification_panel.h"
#include "localization/localization_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/system_notifications.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_builder.h"

namespace sw {

namespace {

// Makes room before adding, so the list never exceeds MAX_REQUESTS: the 1025th entry pushes out
// the first.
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

// Above every screen's own canvases.
constexpr int MESSAGES_SORTING_ORDER = 500;

// The stored form of a fire time. PendingReminders reads the same unit and epoch back, so change
// both together; anything finer than a millisecond is lost.
std::int64_t Milliseconds(TimeManager::TimePoint t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

}  // namespace

std::vector<NotificationsManager::PendingReminder> NotificationsManager::PendingReminders() {
    std::vector<PendingReminder> reminders;
    const std::string stored = engine::Settings().GetString(SCHEDULED_NOTIFICATIONS_KEY, "");
    if (stored.empty())
        return reminders;
    // With exceptions turned off, broken text yields a discarded value, which is not an array, so
    // the test below catches both bad syntax and a wrong top-level type.
    const nlohmann::json list = nlohmann::json::parse(stored, nullptr, false);
    if (!list.is_array()) {
        engine::LogWarning(std::string("The waiting reminders in ") + SCHEDULED_NOTIFICATIONS_KEY +
                           " cannot be read; they are dropped");
        return reminders;
    }
    for (const nlohmann::json& entry : list) {
        // A missing fireTime reads as null here and the entry is skipped. This check must stay
        // ahead of the entry["fireTime"] access below, which requires the key to exist.
        if (!entry.is_object() || !entry.value("fireTime", nlohmann::json()).is_number_integer())
            continue;
        PendingReminder reminder;
        reminder.channelID = entry.value("channel", std::string());
        const int icon = entry.value("icon", static_cast<int>(TextIcon::Icon::LightBulb));
        // Icons are stored by number, so renumbering the enum would change the icon of reminders
        // already waiting.
        reminder.icon = static_cast<TextIcon::Icon>(icon);
        reminder.title = entry.value("title", std::string());
        reminder.text = entry.value("text", std::string());
        reminder.fireTime =
            TimeManager::TimePoint(std::chrono::duration_cast<TimeManager::TimePoint::duration>(
                std::chrono::milliseconds(entry["fireTime"].get<std::int64_t>())));
        reminders.push_back(std::move(reminder));
    }
    return reminders;
}

// Replaces the whole stored list, so callers pass every reminder that should remain, not just a
// new one.
void NotificationsManager::StorePending(const std::vector<PendingReminder>& reminders) {
    engine::SettingsStore& settings = engine::Settings();
    if (reminders.empty()) {
        // Saves only if there was something to delete, which spares a write when nothing was
        // waiting.
        if (settings.HasKey(SCHEDULED_NOTIFICATIONS_KEY)) {
            settings.DeleteKey(SCHEDULED_NOTIFICATIONS_KEY);
            settings.Save();
        }
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const PendingReminder& r : reminders)
        list.push_back({{"channel", r.channelID},
                        {"icon", static_cast<int>(r.icon)},
                        {"title", r.title},
                        {"text", r.text},
                        {"fireTime", Milliseconds(r.fireTime)}});
    settings.SetString(SCHEDULED_NOTIFICATIONS_KEY, list.dump());
    settings.Save();
}

void NotificationsManager::CancelAllNotifications() {
    StorePending({});
}

// Compares the pointer without following it, so a panel may call this in the middle of its own
// destruction; one that is not listed changes nothing.
void NotificationsManager::Forget(const NotificationPanel* panel) {
    std::erase(_panels, panel);
}

void NotificationsManager::ShowPanel(TextIcon::Icon icon, const std::string& text) {
    if (_parentArea == nullptr) {
        // The messages' own canvas, kept over every screen for the whole run.
        ui::Canvas& canvas = ui::CreateCanvas("Notifications", MESSAGES_SORTING_ORDER);
        engine::DontDestroyOnLoad(&canvas.GetGameObject());
        _parentArea = &canvas.GetTransform();
    }
    // Raised before the new panel exists, so only the older ones move: the previous message goes
    // to -180 while the newcomer keeps its own target of -30.
    OnNewNotification.Invoke();
    NotificationPanel& panel = NotificationPanel::Create(*_parentArea);
    panel.Initialize(icon, text);
    _panels.push_back(&panel);
}

// Sorts the stored reminders into delivered and still waiting, then stores the second group. With
// one future and two due reminders while the player is looking, two panels appear and one reminder
// is written back.
void NotificationsManager::DeliverDueReminders(bool atStart) {
    std::vector<PendingReminder> reminders = PendingReminders();
    if (reminders.empty())
        return;
    const TimeManager::TimePoint now = TimeManager::UtcNow();
    // At start the game counts as being looked at, whatever the window focus, so overdue reminders
    // become panels.
    const bool looking = atStart || engine::SystemNotifications::AppHasFocus();
    std::vector<PendingReminder> waiting;
    bool changed = false;
    for (PendingReminder& reminder : reminders) {
        // A reminder due exactly now is delivered, in line with the <= test in
        // ScheduleNotification.
        if (reminder.fireTime > now) {
            waiting.push_back(std::move(reminder));
            continue;
        }
        if (looking) {
            ShowPanel(reminder.icon, reminder.text);
            changed = true;
        } else if (engine::SystemNotifications::Send(reminder.title, reminder.text)) {
            changed = true;
        } else {
            // No desktop notification: it waits for the player to come back.
            waiting.push_back(std::move(reminder));
        }
    }
    // Skipped when nothing was delivered, so the regular check does not rewrite the settings each
    // time. A due reminder that could not be sent is still stored and is tried again at the next
    // check.
    if (changed)
        StorePending(waiting);
}

void NotificationsManager::Update(float dt) {
    _sinceCheck += dt;
    if (_sinceCheck < CHECK_INTERVAL)
        return;
    // Starts again from zero instead of carrying the excess over, so a frame of 2.5 seconds leads
    // to one check, not two.
    _sinceCheck = 0.0f;
    DeliverDueReminders(false);
}

void NotificationsManager::Awake() {
    Instance = this;
}

void NotificationsManager::Start() {
    _channelRegistered = true;
    engine::LogInfo(std::string("Notification channel ") + CREATION_CHANNEL + " registered");
    DeliverDueReminders(true);
}

void NotificationsManager::OnDestroy() {
    // A manager that woke later keeps its place as Instance.
    if (Instance == this)
        Instance = nullptr;
}

void NotificationsManager::ShowNotification(TextIcon::Icon icon,
                                            const std::string& descriptionLocalizationKey,
                                            const std::vector<std::string>& descriptionVariables) {
    // Recorded and logged before Instance is looked at, so a request made without a manager can
    // still be counted although no panel appears.
    Keep(s_shown, ShownNotification{icon, descriptionLocalizationKey, descriptionVariables});
    engine::LogInfo("Message \"" + descriptionLocalizationKey + "\" (icon " +
                    std::to_string(static_cast<int>(icon)) + ")" +
                    (descriptionVariables.empty() ? "" : " with " + Joined(descriptionVariables)));
    if (Instance != nullptr)
        Instance->ShowPanel(icon,
                            LocalizationManager::Text(descriptionLocalizationKey, descriptionVariables));
}

void NotificationsManager::ScheduleNotification(const std::string& channelID, TextIcon::Icon icon,
                                                const std::string& titleLocalizationKey,
                                                const std::string& descriptionLocalizationKey,
                                                TimeManager::TimePoint fireTime,
                                                const std::vector<std::string>& titleVariables,
                                                const std::vector<std::string>& descriptionVariables) {
    // Kept for every call, including those shown at once below, so this list is not the list of
    // waiting reminders.
    Keep(s_scheduled, ScheduledNotification{channelID, icon, titleLocalizationKey, descriptionLocalizationKey,
                                            fireTime, titleVariables, descriptionVariables});
    engine::LogInfo("Notification \"" + titleLocalizationKey + "\" on \"" + channelID + "\" at " +
                    TimeManager::ToInvariantString(fireTime));
    // Translated now rather than on delivery, so a reminder keeps the language that was active
    // when it was scheduled.
    const std::string text = LocalizationManager::Text(descriptionLocalizationKey, descriptionVariables);
    // Already due: it bypasses the store and appears as a panel, with the title and channel left
    // out. Without a manager only the log and the request list keep a trace of it.
    if (fireTime <= TimeManager::UtcNow()) {
        if (Instance != nullptr)
            Instance->ShowPanel(icon, text);
        return;
    }
    // Appends without looking for duplicates; scheduling the same reminder twice delivers it twice
    // unless CancelAllNotifications comes between.
    std::vector<PendingReminder> reminders = PendingReminders();
    reminders.push_back(
        {channelID, icon, LocalizationManager::Text(titleLocalizationKey, titleVariables), text, fireTime});
    StorePending(reminders);
}

// Counts only what Keep has retained, so the result cannot exceed MAX_REQUESTS; the variables play
// no part in the match.
std::size_t NotificationsManager::ShownCount(const std::string& descriptionLocalizationKey) {
    return static_cast<std::size_t>(
        std::count_if(s_shown.begin(), s_shown.end(), [&](const ShownNotification& shown) {
            return shown.descriptionLocalizationKey == descriptionLocalizationKey;
        }));
}

// Clears the two request lists only; stored reminders and panels on screen stay.
void NotificationsManager::ClearRequests() {
    s_shown.clear();
    s_scheduled.clear();
}

}  // namespace sw
