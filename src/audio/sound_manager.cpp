#include "audio/sound_manager.h"

#include <algorithm>
#include <string>

#include "platform/engine/log.h"

namespace sw {

void SoundManager::Record(RequestKind kind, std::string_view name) {
    if (s_requests.size() >= MAX_REQUESTS)
        s_requests.pop_front();
    s_requests.push_back({kind, std::string(name)});
}

void SoundManager::Play(std::string_view soundName) {
    if (soundName.empty())
        return;
    Record(RequestKind::Play, soundName);
    if (engine::IsLogged(engine::LogLevel::Info))
        engine::LogInfo("Sound: " + std::string(soundName));
}

void SoundManager::StartLoop(std::string_view soundName) {
    if (soundName.empty() || IsLooping(soundName))
        return;
    s_looping.emplace_back(soundName);
    Record(RequestKind::StartLoop, soundName);
    if (engine::IsLogged(engine::LogLevel::Info))
        engine::LogInfo("Sound loop start: " + std::string(soundName));
}

void SoundManager::StopLoop(std::string_view soundName) {
    auto it = std::find(s_looping.begin(), s_looping.end(), soundName);
    if (it == s_looping.end())
        return;
    s_looping.erase(it);
    Record(RequestKind::StopLoop, soundName);
    if (engine::IsLogged(engine::LogLevel::Info))
        engine::LogInfo("Sound loop stop: " + std::string(soundName));
}

bool SoundManager::IsLooping(std::string_view soundName) {
    return std::find(s_looping.begin(), s_looping.end(), soundName) != s_looping.end();
}

std::size_t SoundManager::PlayCount(std::string_view soundName) {
    return static_cast<std::size_t>(
        std::count_if(s_requests.begin(), s_requests.end(),
                      [&](const Request& r) { return r.kind == RequestKind::Play && r.name == soundName; }));
}

std::vector<std::string> SoundManager::PlayedNames() {
    std::vector<std::string> names;
    for (const Request& r : s_requests)
        if (r.kind == RequestKind::Play)
            names.push_back(r.name);
    return names;
}

void SoundManager::ClearRequests() {
    s_requests.clear();
    s_looping.clear();
}

}  // namespace sw
