/*
 * Checks NotificationsManager in its two roles: in-app messages that stack, stay for a while and
 * slide out, and reminders that wait in the settings until their time. Messages move with the
 * frames run by Run(), while reminders depend on the device clock, which the fixture replaces by
 * m_now. A test can therefore let frames pass without a reminder falling due, or jump hours ahead
 * without running any. Start() and Stop() imitate opening and closing the game with the settings
 * kept.
 */
#include "data/notifications_manager.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/notification_panel.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/system_notifications.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"

namespace sw {
namespace {

using namespace std::chrono_literals;

class NotificationsTest : public ::testing::Test {
protected:
    NotificationsTest() {
        // The clock reads m_now on each call, so changing the member is enough to move the time.
        TimeManager::SetDeviceClock([this] { return m_now; });
        engine::SystemNotifications::ClearSent();
        engine::SystemNotifications::SetAppHasFocus(true);
        NotificationsManager::ClearRequests();
        Start();
    }
    ~NotificationsTest() override {
        // The clock function refers to this fixture, so it must be removed before the fixture is
        // gone.
        TimeManager::SetDeviceClock({});
        engine::SystemNotifications::SetSender(nullptr);
        engine::SystemNotifications::SetAppHasFocus(true);
        NotificationsManager::ClearRequests();
    }

    // The long-lived component, as at a start of the game.
    void Start() {
        // The frame at the end gives the component its first run, which is also when overdue
        // reminders are shown.
        engine::GameObject* object = engine::CreateGameObject("NotificationsManager");
        engine::DontDestroyOnLoad(object);
        m_manager = object->AddComponent<NotificationsManager>();
        m_runtime.RunFrame();
    }
    // The game closes (the settings store stays, as the file would).
    void Stop() {
        // The frame after Destroy lets the removal take effect before the pointer is cleared.
        engine::Destroy(&m_manager->GetGameObject());
        m_runtime.RunFrame();
        m_manager = nullptr;
    }
    // Adding 0.5 rounds to the nearest frame. A plain cast could lose one when the float product
    // falls just short, as it may for 3.9 * 60 = 234.
    void Run(float seconds) { m_runtime.RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    static float Y(const NotificationPanel* panel) {
        return ui::Rt(panel->GetGameObject()).AnchoredPosition().y;
    }
    static float X(const NotificationPanel* panel) {
        return ui::Rt(panel->GetGameObject()).AnchoredPosition().x;
    }

    engine::LogCapture m_log{true};
    engine::headless::HeadlessRuntime m_runtime{60.0f};
    // A fixed moment, so results do not depend on the day of the run. It changes only when a test
    // changes it.
    TimeManager::TimePoint m_now = TimeManager::TimePoint(std::chrono::hours(480000));
    NotificationsManager* m_manager = nullptr;
};

TEST_F(NotificationsTest, MessagesStackOlderOnesBelowAndEachLeavesFiveSecondsAfterItCame) {
    // Messages 0.2 s apart: at 0, 0.2 and 0.4 s.
    for (int i = 0; i < 3; ++i) {
        NotificationsManager::ShowNotification(TextIcon::Icon::Puzzle, "Message " + std::to_string(i));
        Run(0.2f);
    }
    Run(0.4f);
    // A copy of the list, so these indexes keep their meaning after the manager has removed the
    // first panel. The oldest message comes first.
    const std::vector<NotificationPanel*> panels = m_manager->Panels();
    ASSERT_EQ(panels.size(), 3u);
    // The newest message sits at the top position and each older one 150 units lower, so the first
    // of three is 300 below.
    EXPECT_FLOAT_EQ(Y(panels[2]), NotificationPanel::START_TARGET_Y);
    EXPECT_FLOAT_EQ(Y(panels[1]), Y(panels[2]) - 150.0f);
    EXPECT_FLOAT_EQ(Y(panels[0]), Y(panels[2]) - 300.0f);
    EXPECT_EQ(panels[0]->_description->GetText(), "Message 0");

    // Each is shown for five seconds, then slides out to the side and goes.
    Run(3.9f);  // 4.9 s
    for (const NotificationPanel* panel : panels) EXPECT_FLOAT_EQ(X(panel), 0.0f);
    Run(0.2f);  // 5.1 s
    // At 5.1 s the first message is on its way out, while the second, which came at 0.2 s, stays
    // until 5.2 s and has not moved yet.
    EXPECT_GT(X(panels[0]), 0.0f);
    EXPECT_FLOAT_EQ(X(panels[1]), 0.0f);
    Run(0.5f);  // 5.6 s: the first has gone
    // The second and third are already sliding at 5.6 s but still count as panels, because a panel
    // leaves the list only when its slide is over. The last one starts at 5.4 s and is gone by 6.0
    // s.
    ASSERT_EQ(m_manager->Panels().size(), 2u);
    EXPECT_EQ(m_manager->Panels()[0], panels[1]);
    Run(0.4f);  // 6.0 s
    EXPECT_TRUE(m_manager->Panels().empty());
}

TEST_F(NotificationsTest, RemindersWaitInTheSettingsAndComeAsMessagesOrAsDesktopNotifications) {
    // With the focus on the game the reminder becomes a message and the desktop is not asked.
    // Without it the desktop is asked, and if that fails the reminder stays pending instead of
    // being lost.
    const struct {
        const char* name;
        bool focused;
        bool desktopShows;
        bool message;  // an in-app message came
        bool sent;     // the desktop was asked
        bool stillWaiting;
    } cases[] = {
        {"looking at the game", true, true, true, false, false},
        {"window in the background", false, true, false, true, false},
        {"background, no notification service", false, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationsManager::CancelAllNotifications();
        engine::SystemNotifications::ClearSent();
        // The sender's result says whether the desktop showed the notification. The attempt is
        // recorded even when it returns false, so sent and stillWaiting can both be true.
        engine::SystemNotifications::SetSender(
            [&](const std::string&, const std::string&) { return c.desktopShows; });
        engine::SystemNotifications::SetAppHasFocus(c.focused);
        NotificationsManager::ScheduleNotification(NotificationsManager::CREATION_CHANNEL,
                                                   TextIcon::Icon::Puzzle, "Title", "Reminder", m_now + 2h);
        ASSERT_EQ(NotificationsManager::PendingReminders().size(), 1u);
        EXPECT_EQ(NotificationsManager::PendingReminders()[0].fireTime, m_now + 2h);
        // Two seconds of frames pass but m_now stands still, so the reminder is not due yet.
        Run(2.0f);
        EXPECT_TRUE(m_manager->Panels().empty()) << "before its time";
        EXPECT_TRUE(engine::SystemNotifications::SentNotifications().empty());

        m_now += 2h;
        // Due reminders are looked for while frames run, so the jump of the clock has no effect
        // before this.
        Run(1.5f);
        EXPECT_EQ(!m_manager->Panels().empty(), c.message);
        EXPECT_EQ(!engine::SystemNotifications::SentNotifications().empty(), c.sent);
        if (c.sent) {
            EXPECT_EQ(engine::SystemNotifications::SentNotifications()[0].title, "Title");
            EXPECT_EQ(engine::SystemNotifications::SentNotifications()[0].text, "Reminder");
        }
        EXPECT_EQ(NotificationsManager::PendingReminders().size(), c.stillWaiting ? 1u : 0u);
        if (c.stillWaiting) {
            // Not lost: the player coming back finds it in the game.
            engine::SystemNotifications::SetAppHasFocus(true);
            Run(1.5f);
            EXPECT_FALSE(m_manager->Panels().empty());
            EXPECT_TRUE(NotificationsManager::PendingReminders().empty());
        }
        // Long enough for a message to stay its five seconds and slide out, so the next case
        // begins with no panels. The clock is then set back to give every case the same start.
        Run(6.0f);
        m_now -= 2h;
    }
}

TEST_F(NotificationsTest, AReminderDueWhileTheGameWasClosedShowsAtTheNextStartAndOnePastShowsAtOnce) {
    NotificationsManager::ScheduleNotification(NotificationsManager::CREATION_CHANNEL, TextIcon::Icon::Theme,
                                               "Title", "Later", m_now + 3h);
    // The reminder falls due one hour before the next start, while no manager exists. Only the
    // copy in the settings can bring it back.
    Stop();
    m_now += 4h;
    Start();
    ASSERT_EQ(m_manager->Panels().size(), 1u);
    EXPECT_EQ(m_manager->Panels()[0]->_description->GetText(), "Later");
    EXPECT_TRUE(NotificationsManager::PendingReminders().empty());

    // Already due when asked for: a message now, nothing kept.
    NotificationsManager::ScheduleNotification(NotificationsManager::CREATION_CHANNEL, TextIcon::Icon::Theme,
                                               "Title", "Now", m_now - 1min);
    // No frame has run since the call, so the message appears within it. The second panel is
    // "Later", which is still showing.
    EXPECT_EQ(m_manager->Panels().size(), 2u);
    EXPECT_TRUE(NotificationsManager::PendingReminders().empty());

    // Unreadable stored reminders are dropped with a warning, never a crash.
    engine::Settings().SetString(NotificationsManager::SCHEDULED_NOTIFICATIONS_KEY, "{not json");
    EXPECT_TRUE(NotificationsManager::PendingReminders().empty());
    EXPECT_GE(m_log.Count(engine::LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace sw
