#pragma once

#include <functional>
#include <string>

#include "platform/engine/component.h"

namespace sw {

// Gives a fireworks effect its sounds: a rocket that appears is a launch, one
// that bursts (the count falls) an explosion. Watches the effect's particle
// count frame by frame.
class FireworksParticleSoundSystem : public engine::ComponentT<FireworksParticleSoundSystem> {
public:
    // The effect's live particle count (the rockets).
    std::function<int()> m_particleCount;
    std::string m_launchSound = "FireworkLaunch";
    std::string m_explosionSound = "FireworkExplosion";

    void Update(float dt) override;

private:
    int _lastCount = 0;
};

}  // namespace sw
