/*
 * Plays sounds by name on a few shared players, cross-fades looping music between two of them and
 * keeps a LoopingSound for each named loop. Awake prepares the mixer groups and players; Start
 * builds the name lookup and applies the saved volumes, so names are found only after it. The
 * static entry points first record the request in shared lists, which works without a manager,
 * then hand it to Instance if there is one. PlayEntry picks the player by sound type.
 */
#include "audio/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/settings_store.h"

namespace sw {

namespace {

constexpr SoundsData::SoundType TYPES[] = {SoundsData::SoundType::Music, SoundsData::SoundType::UI,
                                           SoundsData::SoundType::Gameplay};

std::size_t Index(SoundsData::SoundType type) {
    return static_cast<std::size_t>(type);
}

}  // namespace

// Takes over the table and the volumes but not the players, fades, loops or name lookup; the copy
// sets up its own as it wakes, starts and runs.
SoundManager::SoundManager(const SoundManager& other)
    : engine::ComponentT<SoundManager>(other), _data(other._data), _volumes(other._volumes) {}

std::string SoundManager::GetAudioMixerGroup(SoundType type) {
    return std::string(SoundsData::TypeName(type));
}

std::string SoundManager::VolumeParameter(SoundType type) {
    return std::string(SoundsData::TypeName(type)) + "Volume";
}

// Maps the 0 to 10 scale to decibels. The small offset keeps the logarithm finite at zero: 10
// gives log10(1), so 0 dB; 5 gives about -6 dB; 0 gives log10(0.0001), so -80 dB instead of minus
// infinity.
float SoundManager::VolumeToDecibels(float volume) {
    const float v = std::clamp(volume, 0.0f, 10.0f);
    return 20.0f * std::log10(v / 10.0f * 0.9999f + 0.0001f);
}

void SoundManager::Awake() {
    Instance = this;
    for (SoundType type : TYPES)
        engine::AudioMixer::SetGroupParameter(GetAudioMixerGroup(type), VolumeParameter(type));
    _music1.m_outputAudioMixerGroup = _music2.m_outputAudioMixerGroup =
        _musicOneShot.m_outputAudioMixerGroup = GetAudioMixerGroup(SoundType::Music);
    _music1.m_loop = _music2.m_loop = true;
    // A music player is silent until music is faded in on it.
    _music1.SetVolume(0);
    _music2.SetVolume(0);
    _ui.m_outputAudioMixerGroup = GetAudioMixerGroup(SoundType::UI);
    _gameplay.m_outputAudioMixerGroup = GetAudioMixerGroup(SoundType::Gameplay);
}

void SoundManager::Start() {
    _firstMusicActive = true;
    if (_data == nullptr)
        _data = std::make_shared<const SoundsData>(SoundsData::Load(SoundsData::AssetPath()));
    // The lookup holds pointers into the table that _data owns, not copies, so it is valid only as
    // long as that table lives.
    _byName.clear();
    // A later entry with the same name replaces an earlier one.
    for (const SoundData& entry : _data->m_sounds) _byName[entry.m_name] = &entry;
    // Going through SetMixerVolume also normalizes what was stored: a saved 14 is applied as 10
    // and written back as 10.
    for (SoundType type : TYPES)
        SetMixerVolume(type, engine::Settings().GetFloat(GetAudioMixerGroup(type), DEFAULT_VOLUME));
}

void SoundManager::OnDestroy() {
    // The fades hold references to this object's music players, so they have to end before it
    // goes.
    _fadeOut.Kill();
    _fadeIn.Kill();
    _loops.clear();
    if (Instance == this)
        Instance = nullptr;
}

void SoundManager::SetSoundsData(std::shared_ptr<const SoundsData> data) {
    _data = std::move(data);
}

void SoundManager::SetMixerVolume(SoundType type, float volume) {
    // Clamping alone would let a NaN through, so a value that is not finite becomes the default.
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 10.0f) : DEFAULT_VOLUME;
    engine::AudioMixer::SetFloat(VolumeParameter(type), VolumeToDecibels(v));
    _volumes[Index(type)] = v;
    // The settings keys are the type names: "Music", "UI", "Gameplay".
    engine::Settings().SetFloat(GetAudioMixerGroup(type), v);
}

float SoundManager::GetMixerVolume(SoundType type) const {
    return _volumes[Index(type)];
}

bool SoundManager::TryGetSoundData(std::string_view soundName, const SoundData*& soundData) const {
    const auto it = _byName.find(std::string(soundName));
    soundData = it != _byName.end() ? it->second : nullptr;
    return soundData != nullptr;
}

void SoundManager::Record(RequestKind kind, std::string_view name) {
    // The oldest request makes room once the list is full, so PlayCount and PlayedNames cover the
    // latest requests, not the whole run.
    if (s_requests.size() >= MAX_REQUESTS)
        s_requests.pop_front();
    s_requests.push_back({kind, std::string(name)});
}

void SoundManager::Play(std::string_view soundName) {
    if (soundName.empty())
        return;
    // Recorded before the lookup, so a name counts as played even with no manager or no entry for
    // it.
    Record(RequestKind::Play, soundName);
    if (engine::IsLogged(engine::LogLevel::Info))
        engine::LogInfo("Sound: " + std::string(soundName));
    if (Instance == nullptr)
        return;
    const SoundData* entry = nullptr;
    if (!Instance->TryGetSoundData(soundName, entry)) {
        engine::LogWarning("There is no sound data associated with the name " + std::string(soundName));
        return;
    }
    Instance->PlayEntry(*entry);
}

// Only music looks at m_loop here: a looping Gameplay or UI entry sounds once, and repeats only
// through a LoopingSound. The one-shot cases dereference the clip, so the entry must have one.
void SoundManager::PlayEntry(const SoundData& entry) {
    switch (entry.m_soundType) {
        case SoundType::Gameplay:
            _gameplay.m_pitch = entry.Pitch();
            _gameplay.PlayOneShot(*entry.m_audioClip, entry.m_volume);
            break;
        case SoundType::UI:
            _ui.m_pitch = entry.Pitch();
            _ui.PlayOneShot(*entry.m_audioClip, entry.m_volume);
            break;
        case SoundType::Music:
            if (entry.m_loop) {
                PlayMusic(entry);
            } else {
                _musicOneShot.m_pitch = entry.Pitch();
                _musicOneShot.PlayOneShot(*entry.m_audioClip, entry.m_volume);
            }
            break;
    }
}

void SoundManager::PlayMusic(const SoundData& entry) {
    engine::AudioSource& active = Active();
    if (active.m_clip == nullptr) {
        active.m_clip = entry.m_audioClip;
        active.m_pitch = entry.Pitch();
        active.SetVolume(entry.m_volume);
        active.Play();
        return;
    }
    if (active.m_clip->m_path == entry.m_audioClip->m_path)
        return;

    // Cross-fade: the playing music fades out on its player while the new one
    // fades in on the other, each from the volume it has now.
    _fadeOut.Kill();
    _fadeIn.Kill();
    engine::AudioSource& previous = active;
    _firstMusicActive = !_firstMusicActive;
    engine::AudioSource& next = Active();
    // Going back to music that is still fading out finds its clip playing on the other player, so
    // it carries on instead of restarting: A to B, then A again in mid-fade.
    const bool sameClip = next.m_clip != nullptr && next.m_clip->m_path == entry.m_audioClip->m_path;
    next.m_clip = entry.m_audioClip;
    next.m_pitch = entry.Pitch();
    if (!sameClip || !next.IsPlaying())
        next.Play();
    const float fade = entry.m_fadeDuration;
    if (fade <= 0) {
        previous.SetVolume(0);
        previous.Stop();
        next.SetVolume(entry.m_volume);
        return;
    }
    // The captured references name the two player members, not locals, so they stay valid after
    // this call returns.
    _fadeOut = engine::To([&previous] { return previous.Volume(); },
                          [&previous](float v) { previous.SetVolume(v); }, 0.0f, fade)
                   .SetEase(engine::Ease::InSine)
                   .SetIgnoreTimeScale(true)
                   .OnComplete([&previous] { previous.Stop(); });
    _fadeIn = engine::To([&next] { return next.Volume(); }, [&next](float v) { next.SetVolume(v); },
                         entry.m_volume, fade)
                  .SetEase(engine::Ease::OutSine)
                  .SetIgnoreTimeScale(true);
}

void SoundManager::StartLoop(std::string_view soundName) {
    // Starts are not counted: a second StartLoop for a running name does nothing, and a single
    // StopLoop ends it.
    if (soundName.empty() || IsLooping(soundName))
        return;
    s_looping.emplace_back(soundName);
    Record(RequestKind::StartLoop, soundName);
    if (engine::IsLogged(engine::LogLevel::Info))
        engine::LogInfo("Sound loop start: " + std::string(soundName));
    if (Instance != nullptr)
        Instance->StartOwnLoop(soundName);
}

void SoundManager::StopLoop(std::string_view soundName) {
    auto it = std::find(s_looping.begin(), s_looping.end(), soundName);
    if (it == s_looping.end())
        return;
    s_looping.erase(it);
    Record(RequestKind::StopLoop, soundName);
    if (engine::IsLogged(engine::LogLevel::Info))
        engine::LogInfo("Sound loop stop: " + std::string(soundName));
    if (Instance != nullptr)
        Instance->StopOwnLoop(soundName);
}

void SoundManager::StartOwnLoop(std::string_view name) {
    auto it = _loops.find(name);
    if (it == _loops.end()) {
        const SoundData* entry = nullptr;
        if (!TryGetSoundData(name, entry)) {
            engine::LogWarning("There is no sound data associated with the name " + std::string(name));
            return;
        }
        // A stopped loop stays in the map, so starting it again reuses its player, and a fade-in
        // picks up from the volume it has then.
        it = _loops
                 .emplace(std::string(name),
                          std::make_unique<LoopingSound>(*entry, GetAudioMixerGroup(entry->m_soundType)))
                 .first;
    }
    it->second->Play();
}

void SoundManager::StopOwnLoop(std::string_view name) {
    if (auto it = _loops.find(name); it != _loops.end())
        it->second->Stop();
}

// Answers from the requests, not the audio: true from StartLoop until StopLoop or ClearRequests,
// even if the name has no entry.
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
    // The players are stopped directly, not through StopLoop, so the list just emptied gets no new
    // requests.
    if (Instance != nullptr)
        for (auto& [name, loop] : Instance->_loops) loop->Stop();
}

}  // namespace sw
