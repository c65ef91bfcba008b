#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sw::engine {

// The system's notification service (the desktop's pop-up messages) and
// whether the game's window has the focus, as the backend reports it.
// Without a sender (headless runs, unattended runs) nothing is shown and
// the notifications asked for are only kept, for tests.
class SystemNotifications {
public:
    struct Sent {
        std::string title;
        std::string text;
    };
    using Sender = std::function<bool(const std::string& title, const std::string& text)>;

    // Shows a notification; false when there is no sender or it failed.
    static bool Send(const std::string& title, const std::string& text);
    static void SetSender(Sender sender);
    // The notifications asked for, oldest first (the last hundred).
    static const std::vector<Sent>& SentNotifications();
    static void ClearSent();

    // Whether the player is looking at the game (true until the backend says otherwise).
    static bool AppHasFocus();
    static void SetAppHasFocus(bool focused);
};

}  // namespace sw::engine
