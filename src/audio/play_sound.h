#pragma once

#include <memory>
#include <string>

#include "audio/looping_sound.h"
#include "audio/sounds_data.h"
#include "platform/engine/component.h"

namespace sw {

// Plays one named sound. A looping gameplay sound gets a player of its own on
// this component, faded in by Play and out by Stop; anything else goes through
// the sound manager.
class PlaySound : public engine::ComponentT<PlaySound> {
public:
    std::string _soundName;
    bool _playOnStart = true;

    PlaySound() = default;
    // A copy has its own player, made at its own first run.
    PlaySound(const PlaySound& other)
        : engine::ComponentT<PlaySound>(other),
          _soundName(other._soundName),
          _playOnStart(other._playOnStart) {}

    void Start() override;
    void OnDestroy() override;

    void Play();
    void Stop();
    // Whether the name was found in the table at the first run.
    bool Found() const { return _found; }
    const LoopingSound* OwnPlayer() const { return _ownPlayer.get(); }

private:
    void Prepare();

    bool _prepared = false;
    bool _found = false;
    SoundsData::SoundData _soundData;
    std::unique_ptr<LoopingSound> _ownPlayer;
};

}  // namespace sw
