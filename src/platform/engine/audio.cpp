/*
 * Routes sound requests from players to one replaceable output per thread, scaled by the volume of
 * the player's mixer group. A player owns a voice number and enters itself in a list; when a
 * group's decibels change, the mixer walks that list and the players on the group push their new
 * gain to the output. Output, groups and list are all thread-local, so a player must be created,
 * used and destroyed on one thread.
 */
#include "platform/engine/audio.h"

#include <algorithm>
#include <cmath>

namespace sw::engine {

namespace {

std::unique_ptr<AudioOutput>& Output() {
    static thread_local std::unique_ptr<AudioOutput> output = std::make_unique<RecordingAudioOutput>();
    return output;
}

struct Group {
    std::string parameter;
    float decibels = 0;
};

std::map<std::string, Group, std::less<>>& Groups() {
    static thread_local std::map<std::string, Group, std::less<>> groups;
    return groups;
}

std::vector<AudioSource*>& LiveSources() {
    static thread_local std::vector<AudioSource*> sources;
    return sources;
}

AudioOutput::Voice NextVoice() {
    // Incremented before use, so the first voice is 1, not the 0 that SdlMixerOutput fills its
    // channel owners with.
    static thread_local AudioOutput::Voice next = 0;
    return ++next;
}

}  // namespace

void RecordingAudioOutput::Play(Voice voice, const AudioClip& clip, float gain, float pitch, bool loop) {
    VoiceState& v = m_voices[voice];
    v.clip = clip.m_name;
    v.gain = gain;
    v.pitch = pitch;
    v.loop = loop;
    // No time passes here, so even a clip that does not loop counts as playing until Stop.
    v.playing = true;
    ++v.starts;
}

void RecordingAudioOutput::SetGain(Voice voice, float gain) {
    // A player may push its gain before it first plays; looking up instead of inserting keeps such
    // voices out of the record.
    if (auto it = m_voices.find(voice); it != m_voices.end())
        it->second.gain = gain;
}

void RecordingAudioOutput::Stop(Voice voice) {
    if (auto it = m_voices.find(voice); it != m_voices.end())
        it->second.playing = false;
}

bool RecordingAudioOutput::IsPlaying(Voice voice) const {
    const auto it = m_voices.find(voice);
    return it != m_voices.end() && it->second.playing;
}

void RecordingAudioOutput::PlayOneShot(const AudioClip& clip, float gain, float pitch) {
    // Bounded: a long headless run must not grow without end.
    if (m_oneShots.size() >= 4096)
        m_oneShots.erase(m_oneShots.begin(), m_oneShots.begin() + 2048);
    m_oneShots.push_back({clip.m_name, gain, pitch});
}

AudioOutput& GetAudioOutput() {
    return *Output();
}

void SetAudioOutput(std::unique_ptr<AudioOutput> output) {
    // A null pointer becomes a new recorder, so Output() stays non-null for GetAudioOutput to
    // dereference. The previous output is destroyed here, and references to it end.
    Output() = output != nullptr ? std::move(output) : std::make_unique<RecordingAudioOutput>();
}

RecordingAudioOutput* GetRecordingAudioOutput() {
    return dynamic_cast<RecordingAudioOutput*>(Output().get());
}

void AudioMixer::SetGroupParameter(const std::string& group, const std::string& parameter) {
    Groups()[group].parameter = parameter;
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    bool found = false;
    for (auto& [name, group] : Groups()) {
        if (group.parameter != parameter)
            continue;
        // Stored before the refresh, because RefreshGain reads it back through GroupGain. The loop
        // goes on after a match, since several groups may share a parameter.
        group.decibels = decibels;
        found = true;
        for (AudioSource* source : LiveSources())
            if (source->m_outputAudioMixerGroup == name)
                source->RefreshGain();
    }
    return found;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) {
    for (const auto& [name, group] : Groups())
        if (group.parameter == parameter) {
            decibels = group.decibels;
            return true;
        }
    return false;
}

float AudioMixer::GroupGain(const std::string& group) {
    const auto it = Groups().find(group);
    if (it == Groups().end())
        return 1.0f;
    // Decibels to amplitude: 0 gives 1, -20 gives 0.1 and -80 gives 0.0001.
    return std::pow(10.0f, it->second.decibels / 20.0f);
}

void AudioMixer::Reset() {
    Groups().clear();
}

AudioSource::AudioSource() : m_voice(NextVoice()) {
    LiveSources().push_back(this);
}

AudioSource::AudioSource(const AudioSource& other)
    : m_clip(other.m_clip),
      m_pitch(other.m_pitch),
      m_loop(other.m_loop),
      m_outputAudioMixerGroup(other.m_outputAudioMixerGroup),
      m_voice(NextVoice()),
      m_volume(other.m_volume) {
    LiveSources().push_back(this);
}

AudioSource& AudioSource::operator=(const AudioSource& other) {
    // The player keeps its own voice and stops what it was playing; the check keeps
    // self-assignment from cutting the sound.
    if (this != &other) {
        Stop();
        m_clip = other.m_clip;
        m_pitch = other.m_pitch;
        m_loop = other.m_loop;
        m_outputAudioMixerGroup = other.m_outputAudioMixerGroup;
        m_volume = other.m_volume;
    }
    return *this;
}

AudioSource::~AudioSource() {
    GetAudioOutput().Stop(m_voice);
    // Without this, SetFloat would call RefreshGain on a destroyed player.
    std::erase(LiveSources(), this);
}

float AudioSource::Gain() const {
    return std::clamp(m_volume, 0.0f, 1.0f) * AudioMixer::GroupGain(m_outputAudioMixerGroup);
}

void AudioSource::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    GetAudioOutput().SetGain(m_voice, Gain());
}

void AudioSource::RefreshGain() {
    GetAudioOutput().SetGain(m_voice, Gain());
}

void AudioSource::Play() {
    if (m_clip == nullptr)
        return;
    GetAudioOutput().Play(m_voice, *m_clip, Gain(), m_pitch, m_loop);
}

void AudioSource::Stop() {
    GetAudioOutput().Stop(m_voice);
}

bool AudioSource::IsPlaying() const {
    return GetAudioOutput().IsPlaying(m_voice);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    // Volume 0.5, a group at -20 dB and scale 0.5 give 0.5 * 0.1 * 0.5 = 0.025. A one-shot has no
    // voice, so later SetVolume calls do not reach it.
    GetAudioOutput().PlayOneShot(clip, Gain() * std::clamp(volumeScale, 0.0f, 1.0f), m_pitch);
}

}  // namespace sw::engine
