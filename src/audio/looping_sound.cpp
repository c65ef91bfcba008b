/*
 * Plays one looping clip and fades it with a tween on the player's volume, or starts and stops it
 * outright when the entry has no fade duration. A new fade starts from the current volume, so
 * reversing one midway makes no jump.
 */
#include "audio/looping_sound.h"

#include "platform/engine/runtime.h"

namespace sw {

LoopingSound::LoopingSound(const SoundsData::SoundData& entry, const std::string& group) : _entry(entry) {
    _audioSource.m_clip = entry.m_audioClip;
    _audioSource.m_outputAudioMixerGroup = group;
    _audioSource.m_pitch = entry.Pitch();
    _audioSource.m_loop = true;
    _audioSource.SetVolume(entry.m_fadeDuration > 0 ? 0.0f : entry.m_volume);
}

LoopingSound::~LoopingSound() {
    // The tween's callbacks use this object, so the fade must not outlive it.
    _fade.Kill();
}

void LoopingSound::Play() {
    if (_entry.m_fadeDuration > 0) {
        // Ends a running fade-out first, as its completion would stop the player.
        _fade.Kill();
        _fade =
            engine::To([this] { return _audioSource.Volume(); },
                       [this](float v) { _audioSource.SetVolume(v); }, _entry.m_volume, _entry.m_fadeDuration)
                .SetEase(engine::Ease::OutSine)
                .SetIgnoreTimeScale(true);
    }
    if (!_audioSource.IsPlaying())
        _audioSource.Play();
}

void LoopingSound::Stop() {
    if (_entry.m_fadeDuration <= 0) {
        _audioSource.Stop();
        return;
    }
    _fade.Kill();
    _fade = engine::To([this] { return _audioSource.Volume(); },
                       [this](float v) { _audioSource.SetVolume(v); }, 0.0f, _entry.m_fadeDuration)
                .SetEase(engine::Ease::InSine)
                .SetIgnoreTimeScale(true)
                .OnComplete([this] { _audioSource.Stop(); });
}

}  // namespace sw
