#pragma once

#include <memory>

#include "platform/engine/math.h"
#include "platform/engine/particle_system.h"

namespace sw {

// A board effect: an engine particle system whose settings the looks set by
// name (start colours and speeds are ranges; each particle takes a random
// value between the two ends). It emits while its object is active.
class ParticleEffect : public engine::ParticleSystem {
public:
    ParticleEffect() { emissionRate = 10.0f; }
    std::unique_ptr<engine::Component> Clone() const override {
        return std::make_unique<ParticleEffect>(*this);
    }

    engine::Color m_startColorMin{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color m_startColorMax{1.0f, 1.0f, 1.0f, 1.0f};
    float m_lifetime = 1.0f;
    float m_startSpeedMin = 1.0f;
    float m_startSpeedMax = 1.0f;
    // How far the sparks trail: longer trails throw them further.
    float m_trailLength = 0.0f;

    void Update(float deltaTime) override;
};

}  // namespace sw
