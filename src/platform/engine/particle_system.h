#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace sw::engine {

class Material;

// A colour over a 0..1 time: colour keys and alpha keys, each linear between
// its keys and held beyond the first and the last.
struct ColorGradient {
    std::vector<std::pair<float, Color>> colorKeys;  // (time, colour; its alpha unused)
    std::vector<std::pair<float, float>> alphaKeys;  // (time, alpha)

    Color Evaluate(float time) const;
};

// A colour that is one colour, a random mix of two, a gradient, or a random
// mix of two gradients (each particle keeps its random share for life).
struct MinMaxGradient {
    enum class Mode { Color, TwoColors, Gradient, TwoGradients };
    Mode mode = Mode::Color;
    Color colorMin{1, 1, 1, 1}, colorMax{1, 1, 1, 1};
    ColorGradient gradientMin, gradientMax;

    static MinMaxGradient Between(Color a, Color b);
    static MinMaxGradient BetweenGradients(ColorGradient a, ColorGradient b);
    // At `time` (0..1) for a particle whose random share is `share` (0..1).
    Color Evaluate(float time, float share) const;
};

// A small particle system: particles are emitted at the object's world
// position (rate per second, timed bursts, or Emit), fly in world space under
// gravity, take a start colour and optionally a colour over their lifetime,
// and die when their lifetime is over, when they may set off a burst of a
// sub-emitter where they died. The desktop backend draws each system in one
// instanced draw (a small mesh per particle). Simulated in Update with the
// frame's delta time, so it runs headless too.
class ParticleSystem : public ComponentT<ParticleSystem> {
public:
    struct Particle {
        Vector3 position{0.0f};
        Vector3 velocity{0.0f};
        Color startColor{1, 1, 1, 1};
        float remainingLifetime = 0.0f;
        float startLifetime = 0.0f;
        float size = 0.1f;
        float randomShare = 0.0f;  // for the colour over lifetime
    };
    struct Burst {
        float time = 0.0f;  // seconds into each cycle
        int count = 0;
    };

    // Emission.
    bool playOnAwake = true;
    bool looping = true;
    float duration = 1.0f;  // one cycle, for the bursts and a system that does not loop
    float emissionRate = 0.0f;
    std::vector<Burst> bursts;
    int maxParticles = 500;
    // Particles.
    float startLifetimeMin = 1.0f, startLifetimeMax = 1.0f;
    float startSpeedMin = 1.0f, startSpeedMax = 1.0f;
    float startSizeMin = 0.08f, startSizeMax = 0.08f;
    // Directions within `spreadAngle` degrees of `direction` (world space);
    // 180 is every direction.
    Vector3 direction{0.0f, 1.0f, 0.0f};
    float spreadAngle = 30.0f;
    // Emitted anywhere in a box of this size around the object.
    Vector3 emitBox{0.0f};
    Vector3 gravity{0.0f};
    MinMaxGradient startColor;
    bool colorOverLifetimeEnabled = false;
    MinMaxGradient colorOverLifetime;
    // Bursts at every dying particle's place (not owned).
    ParticleSystem* subEmitterOnDeath = nullptr;
    int subEmitterBurstCount = 0;
    // Drawing: the mesh of one particle; the material's "_BaseColor", when it
    // has one, multiplies every particle. Sparks are a few pixels wide: the
    // coarsest sphere looks as round there.
    std::string mesh = "spark";
    std::shared_ptr<Material> material;

    void OnEnable() override;
    void OnDisable() override;
    void Update(float deltaTime) override;

    void Play();
    // Stops emitting; the particles alive fly on unless cleared.
    void Stop(bool clear = false);
    void Clear() { m_particles.clear(); }
    bool IsEmitting() const { return m_emitting; }
    // Emits `count` particles at once at the object (or at `at`).
    void Emit(int count);
    void EmitAt(Vector3 at, int count);
    // Advances by `seconds` as if that much time had passed.
    void Simulate(float seconds);

    int ParticleCount() const { return static_cast<int>(m_particles.size()); }
    const std::vector<Particle>& Particles() const { return m_particles; }
    // The live particles into `buffer` (grown to maxParticles once); returns
    // how many. SetParticles writes the first `count` back.
    int GetParticles(std::vector<Particle>& buffer) const;
    void SetParticles(const std::vector<Particle>& buffer, int count);
    // What a particle looks like now: its start colour times its colour over
    // lifetime.
    Color ParticleColor(const Particle& particle) const;

private:
    void Step(float deltaTime);
    void Spawn(Vector3 at);
    float Random(float from, float to);

    std::vector<Particle> m_particles;
    std::mt19937 m_random{1};
    float m_cycleTime = 0.0f;
    float m_emitCarry = 0.0f;
    std::size_t m_nextBurst = 0;
    bool m_emitting = false;
};

}  // namespace sw::engine
