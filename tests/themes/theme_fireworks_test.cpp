/*
 * Checks how a theme's firework colours reach two particle systems, and how the solved screen
 * starts and stops the rockets. The fixture wires one rocket system to both the theme component
 * and the starter, so colour and emission are tested on the same object. Each test then drives one
 * entry point directly, RefreshColor or OnMainContextChanged, and reads the result back from the
 * particle systems.
 */
#include "themes/theme_fireworks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "menus/puzzle_fireworks.h"
#include "menus/puzzle_ui_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "theme_fixtures.h"

namespace sw {
namespace {

using engine::Color;
using engine::ParticleSystem;

class ThemeFireworksTest : public ::testing::Test {
protected:
    ThemeFireworksTest() {
        engine::GameObject* object = engine::CreateGameObject("Fireworks");
        rockets =
            engine::CreateGameObject("Rockets", &object->GetTransform())->AddComponent<ParticleSystem>();
        bursts = engine::CreateGameObject("Bursts", &object->GetTransform())->AddComponent<ParticleSystem>();
        // With automatic play off, the particles a test counts come from its own Emit or from the
        // starter.
        rockets->playOnAwake = bursts->playOnAwake = false;
        fireworks = object->AddComponent<ThemeFireworks>();
        fireworks->_fireworksMain = rockets;
        fireworks->_fireworksSubEmitter = bursts;
        starter = object->AddComponent<PuzzleFireworks>();
        starter->_rockets = rockets;
        // Within sw, plain testing means sw::testing, the fixtures; GoogleTest's namespace needs
        // the leading colons used on the base class.
        theme = testing::SampleTheme();
        theme->m_fireworksTint = {1.0f, 0.5f, 1.0f, 1.0f};
        theme->m_fireworksColor1 = {0.8f, 0.8f, 0.2f, 1.0f};
        theme->m_fireworksColor2 = {0.2f, 0.4f, 1.0f, 0.5f};
    }
    engine::headless::HeadlessRuntime runtime;
    ParticleSystem* rockets = nullptr;
    ParticleSystem* bursts = nullptr;
    ThemeFireworks* fireworks = nullptr;
    PuzzleFireworks* starter = nullptr;
    std::shared_ptr<Theme> theme;
};

TEST_F(ThemeFireworksTest, RocketsStartBetweenTheTintedColoursAndFadeOut) {
    fireworks->RefreshColor(*theme);
    // p and q are the two firework colours times the tint, channel by channel: green is 0.8 * 0.5
    // = 0.4 for p and 0.4 * 0.5 = 0.2 for q.
    const Color p{0.8f, 0.4f, 0.2f, 1.0f}, q{0.2f, 0.2f, 1.0f, 0.5f};
    EXPECT_EQ(rockets->startColor.mode, engine::MinMaxGradient::Mode::TwoColors);
    EXPECT_EQ(rockets->startColor.colorMin, (Color{p.r, p.g, p.b, 0.5f}));
    EXPECT_EQ(rockets->startColor.colorMax, (Color{q.r, q.g, q.b, 0.5f}));
    EXPECT_EQ(fireworks->GradientMin().Evaluate(0.0f), p);
    EXPECT_EQ(fireworks->GradientMax().Evaluate(1.0f), (Color{q.r, q.g, q.b, 0.0f}));
    EXPECT_EQ(bursts->colorOverLifetime.mode, engine::MinMaxGradient::Mode::TwoGradients);
}

TEST_F(ThemeFireworksTest, RocketsInTheAirAreRepaintedAlongTheListAsBrightAsTheirLifeLeft) {
    rockets->startLifetimeMin = rockets->startLifetimeMax = 2.0f;
    rockets->Emit(4);
    runtime.RunFrames(30);  // a quarter of their life gone
    fireworks->RefreshColor(*theme);
    const Color p{0.8f, 0.4f, 0.2f, 1.0f}, q{0.2f, 0.2f, 1.0f, 0.5f};
    ASSERT_EQ(rockets->ParticleCount(), 4);
    for (int i = 0; i < 4; ++i) {
        // Stops short of 1: rocket 0 is pure q, rocket 3 is three quarters p. For rocket 1 red is
        // 0.25 * 0.8 + 0.75 * 0.2 = 0.35, stored as 89 / 255.
        const float s = static_cast<float>(i) / 4.0f;
        const Color expected = p * s + q * (1.0f - s);
        const Color c = rockets->Particles()[static_cast<std::size_t>(i)].startColor;
        // Stored as bytes.
        EXPECT_EQ(c.r, std::nearbyint(expected.r * 255.0f) / 255.0f) << i;
        EXPECT_EQ(c.b, std::nearbyint(expected.b * 255.0f) / 255.0f) << i;
        EXPECT_NEAR(c.a, 0.75f, 1.0f / 255.0f) << i;
    }
}

TEST_F(ThemeFireworksTest, TheSolvedScreenStartsThemAndAnyOtherStopsAndClearsThem) {
    starter->OnMainContextChanged(nullptr, &PuzzleUIManager::PuzzleClearedContext());
    EXPECT_TRUE(rockets->IsEmitting());
    EXPECT_GE(rockets->emissionRate, PuzzleFireworks::RATE_MIN);
    EXPECT_LE(rockets->emissionRate, PuzzleFireworks::RATE_MAX);
    EXPECT_EQ(rockets->ParticleCount(), 1);  // the first rocket goes up at once
    // Leaving for no context at all must also remove rockets already flying, hence a count of 0 as
    // well as stopped emission.
    starter->OnMainContextChanged(&PuzzleUIManager::PuzzleClearedContext(), nullptr);
    EXPECT_FALSE(rockets->IsEmitting());
    EXPECT_EQ(rockets->ParticleCount(), 0);
}

}  // namespace
}  // namespace sw
