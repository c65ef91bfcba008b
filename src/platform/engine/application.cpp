/*
 * Keeps, for each thread, the last link asked for and the function that opens links, and reports
 * the version and platform fixed when the program is built.
 */
#include "platform/engine/application.h"

#include <utility>

namespace sw::engine {

namespace {

thread_local Application::UrlOpener s_opener;
thread_local std::string s_lastUrl;

}  // namespace

bool Application::OpenURL(const std::string& url) {
    // Stored before the opener runs, so a link that is refused or has no opener is still
    // remembered.
    s_lastUrl = url;
    return s_opener ? s_opener(url) : false;
}

const std::string& Application::LastOpenedUrl() {
    return s_lastUrl;
}

void Application::SetUrlOpener(UrlOpener opener) {
    s_opener = std::move(opener);
}

std::string Application::Version() {
#ifdef SLIDEWISE_VERSION
    return SLIDEWISE_VERSION;
#else
    return "1.0";
#endif
}

// Android is tested first because its compilers define __linux__ too.
std::string Application::Platform() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__linux__)
    return "Linux";
#elif defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#else
    return "Unknown";
#endif
}

}  // namespace sw::engine
