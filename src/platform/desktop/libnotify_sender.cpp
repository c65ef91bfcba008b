/*
 * Shows desktop notifications through libnotify, which the constructor initialises; Send and the
 * destructor do nothing with the library if that failed.
 */
#include "platform/desktop/libnotify_sender.h"

#include <libnotify/notify.h>

#include "platform/engine/log.h"

namespace sw::engine::desktop {

LibnotifySender::LibnotifySender(const std::string& appName) {
    m_ready = notify_init(appName.c_str()) != FALSE;
}

LibnotifySender::~LibnotifySender() {
    if (m_ready)
        notify_uninit();
}

bool LibnotifySender::Send(const std::string& title, const std::string& text) {
    if (!m_ready)
        return false;
    NotifyNotification* notification = notify_notification_new(title.c_str(), text.c_str(), nullptr);
    if (notification == nullptr)
        return false;
    GError* error = nullptr;
    const bool shown = notify_notification_show(notification, &error) != FALSE;
    // Only the first failure is logged, though later ones still return false; error can stay null,
    // hence the fallback text.
    if (!shown && !m_failureLogged) {
        m_failureLogged = true;
        LogWarning(std::string("Desktop notifications are not shown: ") +
                   (error != nullptr ? error->message : "no notification service"));
    }
    if (error != nullptr)
        g_error_free(error);
    // The reference from notify_notification_new belongs to this method, so it is released whether
    // or not showing worked.
    g_object_unref(G_OBJECT(notification));
    return shown;
}

}  // namespace sw::engine::desktop
