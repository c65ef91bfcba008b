#pragma once

#include "audio/sounds_data.h"
#include "platform/engine/audio.h"
#include "platform/engine/tween.h"

namespace sw {

// A looping gameplay sound on a player of its own (a moving object's rumble,
// the tools' whirr), faded in when it starts and out when it stops.
class LoopingSound {
public:
    LoopingSound() = default;
    explicit LoopingSound(const SoundsData::SoundData& entry, const std::string& group);
    LoopingSound(const LoopingSound&) = delete;
    LoopingSound& operator=(const LoopingSound&) = delete;
    ~LoopingSound();

    void Play();
    void Stop();
    bool IsPlaying() const { return _audioSource.IsPlaying(); }
    const engine::AudioSource& Source() const { return _audioSource; }

private:
    SoundsData::SoundData _entry;
    engine::AudioSource _audioSource;
    engine::Tween _fade;
};

}  // namespace sw
