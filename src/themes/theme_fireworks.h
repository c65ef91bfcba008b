#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/particle_system.h"
#include "themes/theme.h"

namespace sw {

// Colours the celebration fireworks from the current theme: the rockets
// start between the two firework colours (times the fireworks' tint), their
// trails and bursts fade from one or the other to nothing, and rockets
// already in the air are repainted at once.
class ThemeFireworks : public engine::ComponentT<ThemeFireworks> {
public:
    // The rocket system and the burst system it sets off (not owned).
    engine::ParticleSystem* _fireworksMain = nullptr;
    engine::ParticleSystem* _fireworksSubEmitter = nullptr;

    void Start() override { RefreshColor(); }
    void OnEnable() override;
    void OnDisable() override;

    void RefreshColor();
    void RefreshColor(const Theme& theme);

    const engine::ColorGradient& GradientMin() const { return _gradientMin; }
    const engine::ColorGradient& GradientMax() const { return _gradientMax; }

private:
    std::vector<engine::ParticleSystem::Particle> _fireworksParticles;
    engine::ColorGradient _gradientMin, _gradientMax;
};

}  // namespace sw
