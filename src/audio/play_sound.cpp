/*
 * Resolves the sound's name once, at the first Start or Play, then plays it on its own
 * LoopingSound or hands the name to the SoundManager. Stop reaches only the own player.
 */
#include "audio/play_sound.h"

#include "audio/sound_manager.h"
#include "platform/engine/log.h"

namespace sw {

void PlaySound::Prepare() {
    if (_prepared)
        return;
    // Set before the lookup, so a miss is final: the manager's name table has to be filled before
    // the first Prepare, or a looping gameplay sound gets no player of its own.
    _prepared = true;
    const SoundsData::SoundData* entry = nullptr;
    if (SoundManager::Instance == nullptr || !SoundManager::Instance->TryGetSoundData(_soundName, entry)) {
        if (!_soundName.empty() && SoundManager::Instance != nullptr)
            engine::LogWarning("There is no sound data associated with the name " + _soundName);
        return;
    }
    _found = true;
    _soundData = *entry;
    if (_soundData.m_soundType == SoundsData::SoundType::Gameplay && _soundData.m_loop)
        _ownPlayer = std::make_unique<LoopingSound>(_soundData,
                                                    SoundManager::GetAudioMixerGroup(_soundData.m_soundType));
}

void PlaySound::Start() {
    Prepare();
    if (!_found)
        return;
    if (_playOnStart)
        Play();
}

void PlaySound::OnDestroy() {
    _ownPlayer.reset();
}

void PlaySound::Play() {
    Prepare();
    if (_ownPlayer != nullptr)
        _ownPlayer->Play();
    else
        SoundManager::Play(_soundName);
}

void PlaySound::Stop() {
    if (_ownPlayer != nullptr)
        _ownPlayer->Stop();
}

}  // namespace sw
