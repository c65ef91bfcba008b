/*
 * Turns the two firework colours of the current theme, each times the tint, into particle
 * settings. The parameterless RefreshColor fetches the theme and the other does the work: it
 * rebuilds both fading gradients, gives them to the burst and rocket systems, then repaints the
 * particles in flight. While enabled, the component repeats this at each OnThemeChanged.
 */
#include "themes/theme_fireworks.h"

#include <algorithm>
#include <cmath>

#include "themes/theme_manager.h"

namespace sw {

using engine::Color;

namespace {

// A particle's colour is stored as bytes: rounded to the nearest, ties to even.
float AsByte(float channel) {
    // Clamped first because a colour times its tint may pass 1. For 0.5 the product 127.5 rounds
    // to 128, giving 128/255.
    return std::nearbyint(std::clamp(channel, 0.0f, 1.0f) * 255.0f) / 255.0f;
}

engine::ColorGradient FadingOut(Color c) {
    engine::ColorGradient g;
    g.colorKeys = {{0.0f, c}, {1.0f, c}};
    g.alphaKeys = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    return g;
}

}  // namespace

void ThemeFireworks::OnEnable() {
    ThemeManager::OnThemeChanged.Subscribe([this] { RefreshColor(); }, this);
}

void ThemeFireworks::OnDisable() {
    ThemeManager::OnThemeChanged.UnsubscribeOwner(this);
}

void ThemeFireworks::RefreshColor() {
    if (ThemeManager::Instance != nullptr && ThemeManager::Instance->m_currentTheme)
        RefreshColor(*ThemeManager::Instance->m_currentTheme);
}

void ThemeFireworks::RefreshColor(const Theme& theme) {
    const Color p = theme.m_fireworksColor1 * theme.m_fireworksTint;
    const Color q = theme.m_fireworksColor2 * theme.m_fireworksTint;
    _gradientMin = FadingOut(p);
    _gradientMax = FadingOut(q);
    if (_fireworksSubEmitter != nullptr) {
        _fireworksSubEmitter->colorOverLifetimeEnabled = true;
        _fireworksSubEmitter->colorOverLifetime =
            engine::MinMaxGradient::BetweenGradients(_gradientMin, _gradientMax);
    }
    if (_fireworksMain == nullptr)
        return;
    _fireworksMain->startColor =
        engine::MinMaxGradient::Between({p.r, p.g, p.b, 0.5f}, {q.r, q.g, q.b, 0.5f});
    _fireworksMain->colorOverLifetimeEnabled = true;
    _fireworksMain->colorOverLifetime = engine::MinMaxGradient::BetweenGradients(_gradientMin, _gradientMax);
    // Rockets already in the air, from the first colour to the second along
    // the list, each as bright as it has life left.
    const int n = _fireworksMain->GetParticles(_fireworksParticles);
    for (int i = 0; i < n; ++i) {
        engine::ParticleSystem::Particle& particle = _fireworksParticles[static_cast<std::size_t>(i)];
        // s starts at 0, so the first particle is all q; with n = 4 the last has s = 0.75 and is
        // three quarters p.
        const float s = static_cast<float>(i) / static_cast<float>(n);
        const Color c = p * s + q * (1.0f - s);
        // A zero start lifetime can't be divided by and counts as alpha 0; 0.5 left of 2 gives
        // 0.25.
        const float alpha =
            particle.startLifetime != 0.0f ? particle.remainingLifetime / particle.startLifetime : 0.0f;
        particle.startColor = {AsByte(c.r), AsByte(c.g), AsByte(c.b), AsByte(alpha)};
    }
    if (n != 0)
        _fireworksMain->SetParticles(_fireworksParticles, n);
}

}  // namespace sw
