#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace sw {

// A particle effect's settings, as data: the desktop renderer draws it while
// its object is active. Start colours and speeds are ranges; each particle
// takes a random value between the two ends.
class ParticleEffect : public engine::ComponentT<ParticleEffect> {
public:
    engine::Color m_startColorMin{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color m_startColorMax{1.0f, 1.0f, 1.0f, 1.0f};
    float m_lifetime = 1.0f;
    float m_startSpeedMin = 1.0f;
    float m_startSpeedMax = 1.0f;
    float m_trailLength = 0.0f;
};

}  // namespace sw
