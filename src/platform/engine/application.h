#pragma once

#include <functional>
#include <string>

namespace sw::engine {

// What the program around the game provides about itself and its system:
// opening a link with the system's handler (a mailto: link opens the mail
// program), the app's version and the platform's name. Headless runs open
// nothing and only keep the last link asked for.
class Application {
public:
    using UrlOpener = std::function<bool(const std::string& url)>;

    // Opens the link with the opener the backend set; false when there is
    // none or it refused.
    static bool OpenURL(const std::string& url);
    // The link most recently asked for (empty when none), for tests.
    static const std::string& LastOpenedUrl();
    static void SetUrlOpener(UrlOpener opener);

    static std::string Version();
    // "Linux", "Windows", "macOS", "Android"... as the system names itself.
    static std::string Platform();
};

}  // namespace sw::engine
