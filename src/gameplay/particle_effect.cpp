#include "gameplay/particle_effect.h"

namespace sw {

void ParticleEffect::Update(float deltaTime) {
    // The named settings may change at any time (the solved puzzle stretches
    // them): they apply to the particles emitted from now on.
    startColor = engine::MinMaxGradient::Between(m_startColorMin, m_startColorMax);
    startLifetimeMin = startLifetimeMax = m_lifetime;
    const float reach = 1.0f + m_trailLength / 20.0f;
    startSpeedMin = m_startSpeedMin * reach;
    startSpeedMax = m_startSpeedMax * reach;
    ParticleSystem::Update(deltaTime);
}

}  // namespace sw
