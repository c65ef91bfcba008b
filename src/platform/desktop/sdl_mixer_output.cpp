/*
 * Plays sounds through SDL_mixer. Chunk loads a clip once and keeps it, along with a resampled
 * copy for each pitch used, and Start puts a chunk on a free channel. Looping or controllable
 * sounds are addressed by a voice, while one-shots have none. Channels are reused once their sound
 * ends, so m_voices alone proves nothing: it is checked against m_channelOwner and the mixer's own
 * state before a channel is touched.
 */
#include "platform/desktop/sdl_mixer_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/engine/log.h"

namespace sw::engine::desktop {

namespace {

// Gains outside 0 to 1 are clamped; 0.5 becomes 64 of the mixer's 128.
int Volume(float gain) {
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// A chunk of the same sound played `pitch` times faster: the samples are
// taken as if recorded at rate × pitch and converted to the device's rate.
Mix_Chunk* Resampled(const Mix_Chunk* source, float pitch) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0)
        return nullptr;
    SDL_AudioCVT cvt;
    // At a device rate of 44100 and a pitch of 2, the samples are declared as 88200 and converted
    // to 44100, leaving half as many, which play in half the time.
    const int from = static_cast<int>(std::lround(rate * pitch));
    if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), from, format,
                          static_cast<Uint8>(channels), rate) < 0)
        return nullptr;
    cvt.len = static_cast<int>(source->alen);
    // The conversion works in place and may grow the data on the way, so the buffer is len_mult
    // times the source's length.
    cvt.buf = static_cast<Uint8*>(
        SDL_malloc(static_cast<std::size_t>(cvt.len) * static_cast<std::size_t>(cvt.len_mult)));
    if (cvt.buf == nullptr)
        return nullptr;
    std::memcpy(cvt.buf, source->abuf, source->alen);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    // The chunk owns the buffer and frees it with SDL_free.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(cvt.buf, static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len));
    if (chunk == nullptr) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    // Mix_QuickLoad_RAW marks the buffer as not its own; without this, Mix_FreeChunk would leak
    // it.
    chunk->allocated = 1;
    return chunk;
}

}  // namespace

std::unique_ptr<SdlMixerOutput> SdlMixerOutput::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error != nullptr)
            *error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error != nullptr)
            *error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(CHANNELS);
    return std::unique_ptr<SdlMixerOutput>(new SdlMixerOutput());
}

SdlMixerOutput::~SdlMixerOutput() {
    // Playback stops before the chunks are freed, and they are freed before the mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [key, chunk] : m_chunks) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerOutput::Chunk(const AudioClip& clip, float pitch) {
    // The pitch is rounded to hundredths to limit the number of copies: 1.257 is stored as 126,
    // and 1.004 becomes 100, the plain sound.
    const int cents = static_cast<int>(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 100));
    const std::string path = clip.m_path.string();
    if (auto it = m_chunks.find({path, cents}); it != m_chunks.end())
        return it->second;
    // A file that failed once is not tried or logged again, at any pitch.
    if (std::find(m_failed.begin(), m_failed.end(), path) != m_failed.end())
        return nullptr;
    Mix_Chunk* chunk = nullptr;
    if (cents == 100) {
        chunk = Mix_LoadWAV(path.c_str());
        if (chunk == nullptr) {
            LogError("Sound: cannot load " + path + ": " + Mix_GetError());
            m_failed.push_back(path);
            return nullptr;
        }
    } else {
        // Recurses one level at most, since a pitch of 1 takes the branch above.
        Mix_Chunk* plain = Chunk(clip, 1.0f);
        chunk = plain != nullptr ? Resampled(plain, static_cast<float>(cents) / 100.0f) : nullptr;
        if (chunk == nullptr)
            chunk = plain;  // heard at its own pitch rather than not at all
        // The plain chunk is already stored under 100; storing it under a second key would make
        // the destructor free it twice.
        if (chunk == plain)
            return plain;
    }
    m_chunks[{path, cents}] = chunk;
    return chunk;
}

bool SdlMixerOutput::CanLoad(const AudioClip& clip, float pitch) {
    return Chunk(clip, pitch) != nullptr;
}

int SdlMixerOutput::Start(Mix_Chunk* chunk, float gain, int loops) {
    const int channel = Mix_PlayChannel(-1, chunk, loops);
    if (channel < 0) {
        LogWarning(std::string("Sound: no free channel: ") + Mix_GetError());
        return -1;
    }
    // A channel keeps the volume of its previous sound, so it is set on every start.
    Mix_Volume(channel, Volume(gain));
    return channel;
}

void SdlMixerOutput::Play(Voice voice, const AudioClip& clip, float gain, float pitch, bool loop) {
    // Comes first, so a voice never holds two channels; if the new clip then fails to load, the
    // voice stays silent.
    Stop(voice);
    Mix_Chunk* chunk = Chunk(clip, pitch);
    if (chunk == nullptr)
        return;
    const int channel = Start(chunk, gain, loop ? -1 : 0);
    if (channel < 0)
        return;
    m_channelOwner[static_cast<std::size_t>(channel)] = voice;
    m_voices[voice] = {channel, chunk};
}

// Gives -1 once the voice's sound has ended, even though its entry stays in m_voices until Stop or
// the next Play.
int SdlMixerOutput::ChannelOf(Voice voice) const {
    const auto it = m_voices.find(voice);
    if (it == m_voices.end() || it->second.channel < 0)
        return -1;
    const int channel = it->second.channel;
    // The channel is the voice's only while it still plays the voice's chunk:
    // a finished one-shot frees it for others.
    if (m_channelOwner[static_cast<std::size_t>(channel)] != voice || !Mix_Playing(channel) ||
        Mix_GetChunk(channel) != it->second.chunk)
        return -1;
    return channel;
}

int SdlMixerOutput::ChannelVolume(int channel) {
    return Mix_Volume(channel, -1);
}

bool SdlMixerOutput::ChannelPlaying(int channel) {
    return Mix_Playing(channel) != 0;
}

void SdlMixerOutput::SetGain(Voice voice, float gain) {
    if (const int channel = ChannelOf(voice); channel >= 0)
        Mix_Volume(channel, Volume(gain));
}

void SdlMixerOutput::Stop(Voice voice) {
    if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_HaltChannel(channel);
        m_channelOwner[static_cast<std::size_t>(channel)] = 0;
    }
    m_voices.erase(voice);
}

bool SdlMixerOutput::IsPlaying(Voice voice) const {
    return ChannelOf(voice) >= 0;
}

void SdlMixerOutput::PlayOneShot(const AudioClip& clip, float gain, float pitch) {
    Mix_Chunk* chunk = Chunk(clip, pitch);
    if (chunk == nullptr)
        return;
    // Clearing the owner matters when a one-shot lands on the channel of a finished voice with the
    // same chunk: otherwise ChannelOf would take it for that voice, and Stop would cut it off.
    if (const int channel = Start(chunk, gain, 0); channel >= 0)
        m_channelOwner[static_cast<std::size_t>(channel)] = 0;
}

}  // namespace sw::engine::desktop
