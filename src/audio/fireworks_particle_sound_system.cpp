/*
 * Plays at most one sound a frame by comparing the particle count with the last one seen: 3 to 5
 * gives a single launch.
 */
#include "audio/fireworks_particle_sound_system.h"

#include "audio/sound_manager.h"

namespace sw {

void FireworksParticleSoundSystem::Update(float) {
    if (!m_particleCount)
        return;
    const int count = m_particleCount();
    if (count < _lastCount)
        SoundManager::Play(m_explosionSound);
    else if (count > _lastCount)
        SoundManager::Play(m_launchSound);
    _lastCount = count;
}

}  // namespace sw
