/*
 * Steps a ParticleSystem through a headless runtime and checks its emission, lifetimes, capacity,
 * sub-emitter and colours. Tests get a system from Make, set its fields, then let frames run or
 * call Emit by hand, and read back counts and particles. Frames last a fixed 1/60 s, so the
 * expected counts follow from rate, lifetime and number of frames. The gradient test at the end
 * needs no runtime, since it evaluates a ColorGradient directly.
 */
#include "platform/engine/particle_system.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw::engine {
namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    // The flag is written after AddComponent has returned, so the tests count on it being read no
    // earlier than that. The object stands away from the origin, so a particle at x = 2 shows that
    // positions are in world space.
    ParticleSystem& Make(bool playOnAwake = true) {
        GameObject* object = CreateGameObject("Particles");
        object->GetTransform().SetPosition({2, 0, 3});
        auto* p = object->AddComponent<ParticleSystem>();
        p->playOnAwake = playOnAwake;
        return *p;
    }
    headless::HeadlessRuntime runtime{60.0f};
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndItsBurstsEveryCycle) {
    ParticleSystem& p = Make();
    p.emissionRate = 30.0f;
    p.bursts = {{0.5f, 7}};
    p.duration = 1.0f;
    p.startLifetimeMin = p.startLifetimeMax = 10.0f;
    // The 10 s lifetime outlasts the whole test, so nothing dies before it is counted: 30 + 7 =
    // 37, then 74 once the burst has come round again.
    runtime.RunFrames(60);  // one second: 30 from the rate, one burst
    EXPECT_NEAR(p.ParticleCount(), 37, 1);
    runtime.RunFrames(60);
    EXPECT_NEAR(p.ParticleCount(), 74, 2);
}

// A runtime that nobody watches leaves its particles out: nothing is emitted,
// by rate or by hand, until it is watched again.
TEST_F(ParticleSystemTest, ARuntimeThatLeavesParticlesOutNeitherEmitsNorMovesThem) {
    ParticleSystem& p = Make();
    p.emissionRate = 30.0f;
    p.startLifetimeMin = p.startLifetimeMax = 10.0f;
    runtime.SetWatched(false);
    runtime.RunFrames(60);
    p.Emit(5);
    EXPECT_EQ(p.ParticleCount(), 0);
    runtime.SetWatched(true);
    // One watched second at 30 per second gives 30, not 60: the time spent unwatched is not made
    // up for.
    runtime.RunFrames(60);
    EXPECT_NEAR(p.ParticleCount(), 30, 1);
}

TEST_F(ParticleSystemTest, ParticlesDieAfterTheirLifetimeAndSetOffTheSubEmitter) {
    ParticleSystem& bursts = Make(false);
    ParticleSystem& rockets = Make(false);
    rockets.startLifetimeMin = rockets.startLifetimeMax = 0.5f;
    rockets.startSpeedMin = rockets.startSpeedMax = 2.0f;
    rockets.spreadAngle = 0.0f;  // straight up
    rockets.subEmitterOnDeath = &bursts;
    rockets.subEmitterBurstCount = 12;
    rockets.Emit(2);
    // 20 frames are 0.33 s, about 0.67 units at speed 2. The next 15 bring the age to 0.58 s, past
    // the 0.5 s lifetime, and 2 deaths times 12 make 24.
    runtime.RunFrames(20);
    EXPECT_EQ(rockets.ParticleCount(), 2);
    EXPECT_GT(rockets.Particles()[0].position.y, 0.5f);
    runtime.RunFrames(15);
    EXPECT_EQ(rockets.ParticleCount(), 0);
    EXPECT_EQ(bursts.ParticleCount(), 24);
    // Where the rockets died, about one unit above the emitter.
    EXPECT_NEAR(bursts.Particles()[0].position.x, 2.0f, 0.05f);
    EXPECT_NEAR(bursts.Particles()[0].position.y, 1.0f, 0.1f);
}

TEST_F(ParticleSystemTest, NeverHoldsMoreThanItsCapacityAndStopsOnDisable) {
    ParticleSystem& p = Make();
    p.maxParticles = 10;
    p.emissionRate = 600.0f;
    p.startLifetimeMin = p.startLifetimeMax = 5.0f;
    // Half a second at 600 per second asks for 300 particles, of which 10 fit.
    runtime.RunFrames(30);
    EXPECT_EQ(p.ParticleCount(), 10);
    // No frame runs between here and the checks: deactivating must drop the live particles at
    // once, and reactivating must resume emission by itself.
    p.GetGameObject().SetActive(false);
    EXPECT_EQ(p.ParticleCount(), 0);
    EXPECT_FALSE(p.IsEmitting());
    p.GetGameObject().SetActive(true);
    EXPECT_TRUE(p.IsEmitting());
}

TEST_F(ParticleSystemTest, ColoursStartBetweenTwoAndChangeOverTheLifetime) {
    ParticleSystem& p = Make(false);
    p.startColor = MinMaxGradient::Between({1, 0, 0, 1}, {0, 0, 1, 1});
    p.startLifetimeMin = p.startLifetimeMax = 1.0f;
    ColorGradient fade;
    fade.colorKeys = {{0.0f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 1}}};
    fade.alphaKeys = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    p.colorOverLifetimeEnabled = true;
    p.colorOverLifetime.mode = MinMaxGradient::Mode::Gradient;
    p.colorOverLifetime.gradientMax = fade;
    p.Emit(50);
    for (const auto& particle : p.Particles()) {
        // A mix of the two ends has red 1 - t and blue t, so the sum stays 1 wherever the random
        // pick falls.
        EXPECT_FLOAT_EQ(particle.startColor.r + particle.startColor.b, 1.0f);
        EXPECT_EQ(particle.startColor.g, 0.0f);
    }
    runtime.RunFrames(15);  // a quarter of the lifetime
    // Both start colours have alpha 1 and the fade's colour keys are white, so what is left is the
    // fade's alpha: 1 - 0.25 = 0.75.
    EXPECT_NEAR(p.ParticleColor(p.Particles()[0]).a, 0.75f, 0.02f);
}

TEST(ColorGradientTest, InterpolatesBetweenKeysAndHoldsBeyondThem) {
    ColorGradient g;
    // Colour and alpha have separate keys, and the alpha inside a colour key is ignored: at 0 the
    // result is transparent although the first colour key says 1. Time 0.5 lies halfway between
    // 0.25 and 0.75, hence half of {1, 0.5, 0}.
    g.colorKeys = {{0.25f, {0, 0, 0, 1}}, {0.75f, {1, 0.5f, 0, 1}}};
    g.alphaKeys = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    EXPECT_EQ(g.Evaluate(0.0f), (Color{0, 0, 0, 0}));
    EXPECT_EQ(g.Evaluate(0.5f), (Color{0.5f, 0.25f, 0, 0.5f}));
    EXPECT_EQ(g.Evaluate(1.0f), (Color{1, 0.5f, 0, 1}));
}

}  // namespace
}  // namespace sw::engine
