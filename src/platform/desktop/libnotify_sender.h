#pragma once

#include <string>

namespace sw::engine::desktop {

// Desktop notifications through libnotify (the freedesktop.org notification
// service). Opened once for the run; a desktop without a notification
// service makes every Send fail, which is logged once.
class LibnotifySender {
public:
    explicit LibnotifySender(const std::string& appName);
    ~LibnotifySender();
    LibnotifySender(const LibnotifySender&) = delete;
    LibnotifySender& operator=(const LibnotifySender&) = delete;

    bool Send(const std::string& title, const std::string& text);

private:
    bool m_ready = false;
    bool m_failureLogged = false;
};

}  // namespace sw::engine::desktop
