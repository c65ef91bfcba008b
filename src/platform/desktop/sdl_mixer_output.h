#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/audio.h"

struct Mix_Chunk;

namespace sw::engine::desktop {

// Sound through SDL2_mixer: every clip is decoded once (Ogg Vorbis) into a
// chunk, a player's voice takes a mixer channel while it plays, and one-shots
// take any free channel. SDL_mixer has no pitch control, so a pitched clip is
// resampled once into a chunk of its own.
class SdlMixerOutput : public AudioOutput {
public:
    static constexpr int CHANNELS = 32;

    // Opens the audio device; nullptr (and `error` says why) when there is none.
    static std::unique_ptr<SdlMixerOutput> Open(std::string* error = nullptr);
    ~SdlMixerOutput() override;
    SdlMixerOutput(const SdlMixerOutput&) = delete;
    SdlMixerOutput& operator=(const SdlMixerOutput&) = delete;

    void Play(Voice voice, const AudioClip& clip, float gain, float pitch, bool loop) override;
    void SetGain(Voice voice, float gain) override;
    void Stop(Voice voice) override;
    bool IsPlaying(Voice voice) const override;
    void PlayOneShot(const AudioClip& clip, float gain, float pitch) override;

    // The mixer channel a voice plays on (-1 when it plays nothing) and a
    // channel's volume (0..128), for tests.
    int ChannelOf(Voice voice) const;
    static int ChannelVolume(int channel);
    static bool ChannelPlaying(int channel);
    // Whether the clip could be decoded (it is loaded then).
    bool CanLoad(const AudioClip& clip, float pitch = 1);

private:
    SdlMixerOutput() = default;
    Mix_Chunk* Chunk(const AudioClip& clip, float pitch);
    int Start(Mix_Chunk* chunk, float gain, int loops);

    struct Playing {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
    };
    std::map<std::pair<std::string, int>, Mix_Chunk*> m_chunks;  // (path, pitch in cents)
    std::map<Voice, Playing> m_voices;
    std::vector<Voice> m_channelOwner = std::vector<Voice>(CHANNELS, 0);
    std::vector<std::string> m_failed;
};

}  // namespace sw::engine::desktop
