/*
 * Keeps the latest notifications asked for, passes each one to the thread's sender if one is set,
 * and holds the focus flag.
 */
#include "platform/engine/system_notifications.h"

#include <utility>

namespace sw::engine {

namespace {

constexpr std::size_t KEPT = 100;

thread_local SystemNotifications::Sender s_sender;
thread_local std::vector<SystemNotifications::Sent> s_sent;
thread_local bool s_focused = true;

}  // namespace

bool SystemNotifications::Send(const std::string& title, const std::string& text) {
    // Dropping the oldest first keeps the list at 100 when the 101st arrives.
    if (s_sent.size() >= KEPT)
        s_sent.erase(s_sent.begin());
    // Recorded before the sender runs, so a failed send is kept too.
    s_sent.push_back({title, text});
    return s_sender ? s_sender(title, text) : false;
}

void SystemNotifications::SetSender(Sender sender) {
    s_sender = std::move(sender);
}

const std::vector<SystemNotifications::Sent>& SystemNotifications::SentNotifications() {
    return s_sent;
}

void SystemNotifications::ClearSent() {
    s_sent.clear();
}

bool SystemNotifications::AppHasFocus() {
    return s_focused;
}

void SystemNotifications::SetAppHasFocus(bool focused) {
    s_focused = focused;
}

}  // namespace sw::engine
