/*
 * Simulates particles on the CPU: each step ages and moves the living, drops the dead, then emits
 * new ones from the timed bursts and the rate. Update and Simulate both advance through Step, and
 * emission goes through EmitAt to Spawn, which draws each particle's random values from the
 * system's own generator. Play must come first for automatic emission, since it resets the cycle
 * clock, the burst index and the fractional carry that Step works from. Colours are evaluated on
 * demand from gradients, using random shares fixed at birth.
 */
#include "platform/engine/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/transform.h"

namespace sw::engine {

namespace {

// Each system played gets its own stream, the same from run to run.
thread_local std::uint32_t t_nextSeed = 1;

Color Mix(Color a, Color b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// Both key lists go through the same sampler, which expects keys in ascending time. With keys at
// 0.2 and 0.6, time 0.3 gives t = 0.25. Without colour keys the result is white, without alpha
// keys opaque.
Color ColorGradient::Evaluate(float time) const {
    const auto sample = [time](const auto& keys, auto fallback) {
        if (keys.empty())
            return fallback;
        if (time <= keys.front().first)
            return keys.front().second;
        for (std::size_t i = 1; i < keys.size(); ++i)
            if (time <= keys[i].first) {
                const float span = keys[i].first - keys[i - 1].first;
                const float t = span > 0.0f ? (time - keys[i - 1].first) / span : 1.0f;
                return keys[i - 1].second + (keys[i].second - keys[i - 1].second) * t;
            }
        return keys.back().second;
    };
    Color c = sample(colorKeys, Color{1, 1, 1, 1});
    c.a = sample(alphaKeys, 1.0f);
    return c;
}

MinMaxGradient MinMaxGradient::Between(Color a, Color b) {
    MinMaxGradient g;
    g.mode = Mode::TwoColors;
    g.colorMin = a;
    g.colorMax = b;
    return g;
}

MinMaxGradient MinMaxGradient::BetweenGradients(ColorGradient a, ColorGradient b) {
    MinMaxGradient g;
    g.mode = Mode::TwoGradients;
    g.gradientMin = std::move(a);
    g.gradientMax = std::move(b);
    return g;
}

// The single modes read the Max member. The Min one counts only in the two-value modes, where
// share 0 gives Min and 1 gives Max.
Color MinMaxGradient::Evaluate(float time, float share) const {
    switch (mode) {
        case Mode::Color:
            return colorMax;
        case Mode::TwoColors:
            return Mix(colorMin, colorMax, share);
        case Mode::Gradient:
            return gradientMax.Evaluate(time);
        case Mode::TwoGradients:
            return Mix(gradientMin.Evaluate(time), gradientMax.Evaluate(time), share);
    }
    return colorMax;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake)
        Play();
}

void ParticleSystem::OnDisable() {
    Stop(true);
}

// Restarts the cycle but leaves living particles flying.
void ParticleSystem::Play() {
    m_random.seed(t_nextSeed++);
    m_emitting = true;
    m_cycleTime = 0.0f;
    m_emitCarry = 0.0f;
    m_nextBurst = 0;
}

void ParticleSystem::Stop(bool clear) {
    m_emitting = false;
    if (clear)
        Clear();
}

float ParticleSystem::Random(float from, float to) {
    return from + (to - from) * std::uniform_real_distribution<float>(0.0f, 1.0f)(m_random);
}

void ParticleSystem::Spawn(Vector3 at) {
    if (static_cast<int>(m_particles.size()) >= maxParticles)
        return;
    Particle p;
    p.position = at + Vector3(Random(-0.5f, 0.5f) * emitBox.x, Random(-0.5f, 0.5f) * emitBox.y,
                              Random(-0.5f, 0.5f) * emitBox.z);
    // A direction within the cone: turn the axis by a random angle up to the
    // spread, about a random perpendicular.
    const Vector3 axis = glm::length(direction) > 0.0f ? glm::normalize(direction) : Vector3(0, 1, 0);
    // The cross product below vanishes when both vectors are parallel, so a nearly vertical axis
    // takes x as its helper instead.
    const Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    const Vector3 u = glm::normalize(glm::cross(axis, helper)), v = glm::cross(axis, u);
    const float cosMax = std::cos(glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f)));
    // Drawing the cosine evenly, rather than the angle, spreads directions evenly over the cone's
    // solid angle instead of crowding them at the axis. A spread of 180 gives cosines from -1 to
    // 1, the whole sphere.
    const float cosTheta = Random(cosMax, 1.0f);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = Random(0.0f, 6.2831853f);
    const Vector3 dir = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
    p.velocity = dir * Random(startSpeedMin, startSpeedMax);
    p.startLifetime = p.remainingLifetime = Random(startLifetimeMin, startLifetimeMax);
    p.size = Random(startSizeMin, startSizeMax);
    p.startColor = startColor.Evaluate(0.0f, Random(0.0f, 1.0f));
    // A separate draw from the start colour's, so the two colours vary independently.
    p.randomShare = Random(0.0f, 1.0f);
    m_particles.push_back(p);
}

void ParticleSystem::EmitAt(Vector3 at, int count) {
    if (!Runtime::CurrentIsWatched())
        return;
    for (int i = 0; i < count; ++i) Spawn(at);
}

void ParticleSystem::Emit(int count) {
    EmitAt(GetGameObject().GetTransform().Position(), count);
}

void ParticleSystem::Step(float deltaTime) {
    if (deltaTime <= 0.0f)
        return;
    // Age and move; the dead go, and may set off the sub-emitter.
    std::size_t kept = 0;
    for (Particle& p : m_particles) {
        p.remainingLifetime -= deltaTime;
        if (p.remainingLifetime <= 0.0f) {
            if (subEmitterOnDeath != nullptr && subEmitterBurstCount > 0)
                subEmitterOnDeath->EmitAt(p.position, subEmitterBurstCount);
            continue;
        }
        p.velocity += gravity * deltaTime;
        p.position += p.velocity * deltaTime;
        // Survivors are packed to the front in their old order, and the resize after the loop cuts
        // off the rest.
        m_particles[kept++] = p;
    }
    m_particles.resize(kept);

    if (!m_emitting)
        return;
    // Emission follows the movement, so a new particle stays at its birthplace until the next
    // step.
    const Vector3 at = GetGameObject().GetTransform().Position();
    m_cycleTime += deltaTime;
    // The index only moves forward within a cycle, so bursts must be sorted by time: a later one
    // waits behind any that is not yet due.
    while (m_nextBurst < bursts.size() && bursts[m_nextBurst].time <= m_cycleTime)
        EmitAt(at, bursts[m_nextBurst++].count);
    // The fraction carries over so that the rate holds at any frame length: 90 per second at 1/60
    // s makes 1.5, so one is emitted now and two next step.
    m_emitCarry += emissionRate * deltaTime;
    const int due = static_cast<int>(m_emitCarry);
    m_emitCarry -= static_cast<float>(due);
    EmitAt(at, due);
    if (m_cycleTime >= duration && duration > 0.0f) {
        if (looping) {
            // Keeps the overshoot so that cycles do not drift: 1.02 s into a 1 s cycle becomes
            // 0.02.
            m_cycleTime = std::fmod(m_cycleTime, duration);
            m_nextBurst = 0;
        } else {
            m_emitting = false;
        }
    }
}

void ParticleSystem::Update(float deltaTime) {
    if (Runtime::CurrentIsWatched())
        Step(deltaTime);
}

void ParticleSystem::Simulate(float seconds) {
    constexpr float STEP = 1.0f / 60.0f;
    // Small steps keep the motion close to that of normal frames; 0.04 s runs as two full steps
    // and a shorter rest.
    for (; seconds > 0.0f; seconds -= STEP) Step(std::min(seconds, STEP));
}

int ParticleSystem::GetParticles(std::vector<Particle>& buffer) const {
    if (buffer.size() < static_cast<std::size_t>(maxParticles))
        buffer.resize(static_cast<std::size_t>(maxParticles));
    // Entries past the returned count are leftovers, not live particles.
    const std::size_t n = std::min(buffer.size(), m_particles.size());
    std::copy_n(m_particles.begin(), n, buffer.begin());
    return static_cast<int>(n);
}

void ParticleSystem::SetParticles(const std::vector<Particle>& buffer, int count) {
    const std::size_t n = std::min({static_cast<std::size_t>(std::max(count, 0)), buffer.size(),
                                    static_cast<std::size_t>(maxParticles)});
    m_particles.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
}

Color ParticleSystem::ParticleColor(const Particle& particle) const {
    if (!colorOverLifetimeEnabled)
        return particle.startColor;
    // Age runs from 0 at birth to 1 at death: 0.5 s left of 2 s gives 0.75. It is clamped because
    // SetParticles can write back any lifetimes.
    const float age =
        particle.startLifetime > 0.0f ? 1.0f - particle.remainingLifetime / particle.startLifetime : 1.0f;
    return particle.startColor *
           colorOverLifetime.Evaluate(std::clamp(age, 0.0f, 1.0f), particle.randomShare);
}

}  // namespace sw::engine
