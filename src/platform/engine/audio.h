#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sw::engine {

// A sound file; the output loads it on first use.
struct AudioClip {
    std::string m_name;
    std::filesystem::path m_path;
};

// Where sound goes. The desktop backend plays through SDL2_mixer; headless
// runs (tests, tools, the server) use the recording output, which plays
// nothing and remembers what it was asked. A voice is one player's slot; its
// gain is the player's volume times its mixer group's.
class AudioOutput {
public:
    using Voice = std::uint32_t;
    virtual ~AudioOutput() = default;
    virtual void Play(Voice voice, const AudioClip& clip, float gain, float pitch, bool loop) = 0;
    virtual void SetGain(Voice voice, float gain) = 0;
    virtual void Stop(Voice voice) = 0;
    virtual bool IsPlaying(Voice voice) const = 0;
    // A sound that plays to its end over whatever else plays.
    virtual void PlayOneShot(const AudioClip& clip, float gain, float pitch) = 0;
};

class RecordingAudioOutput : public AudioOutput {
public:
    struct VoiceState {
        std::string clip;
        float gain = 0;
        float pitch = 1;
        bool loop = false;
        bool playing = false;
        int starts = 0;
    };
    struct OneShot {
        std::string clip;
        float gain = 0;
        float pitch = 1;
    };

    void Play(Voice voice, const AudioClip& clip, float gain, float pitch, bool loop) override;
    void SetGain(Voice voice, float gain) override;
    void Stop(Voice voice) override;
    bool IsPlaying(Voice voice) const override;
    void PlayOneShot(const AudioClip& clip, float gain, float pitch) override;

    const std::map<Voice, VoiceState>& Voices() const { return m_voices; }
    const std::vector<OneShot>& OneShots() const { return m_oneShots; }

private:
    std::map<Voice, VoiceState> m_voices;
    std::vector<OneShot> m_oneShots;
};

// The output in use; a recording one until a backend sets its own.
AudioOutput& GetAudioOutput();
// nullptr goes back to a fresh recording output.
void SetAudioOutput(std::unique_ptr<AudioOutput> output);
// The recording output in use, or nullptr when a backend plays for real.
RecordingAudioOutput* GetRecordingAudioOutput();

// Mixer groups, each with an exposed volume parameter in decibels (0 dB is
// full volume, -80 dB silence). Players name their group.
class AudioMixer {
public:
    // Creates the group on first use, at 0 dB.
    static void SetGroupParameter(const std::string& group, const std::string& parameter);
    static bool SetFloat(const std::string& parameter, float decibels);
    static bool GetFloat(const std::string& parameter, float& decibels);
    // The linear factor of a group's volume (1 for a group without a parameter).
    static float GroupGain(const std::string& group);
    static void Reset();
};

// A player: one clip at a time with its volume, pitch and loop, on a mixer
// group. Copies are new players that play nothing yet.
class AudioSource {
public:
    AudioSource();
    AudioSource(const AudioSource& other);
    AudioSource& operator=(const AudioSource& other);
    ~AudioSource();

    std::shared_ptr<const AudioClip> m_clip;
    float m_pitch = 1;
    bool m_loop = false;
    std::string m_outputAudioMixerGroup;

    float Volume() const { return m_volume; }
    void SetVolume(float volume);
    void Play();
    void Stop();
    bool IsPlaying() const;
    // The clip over anything this player already plays, at volume × scale.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);

    AudioOutput::Voice VoiceId() const { return m_voice; }
    // Pushes the gain again (its group's volume changed).
    void RefreshGain();

private:
    float Gain() const;

    AudioOutput::Voice m_voice;
    float m_volume = 1;
};

}  // namespace sw::engine
