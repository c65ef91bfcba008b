#pragma once

#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "themes/theme.h"

namespace sw::engine {
class DirectionalLight;
}

namespace sw {

// The listeners of OnThemeChanged: each takes its colours from the current
// theme once when it starts and whenever the theme changes while it is
// enabled. One that is disabled during a change keeps its old colours until
// the next change after it is enabled again.
class ThemeListener {
protected:
    // Subscribes / unsubscribes `owner` with `refresh`.
    static void Listen(const void* owner, std::function<void()> refresh);
    static void StopListening(const void* owner);
    // The current theme of ThemeManager::Instance, or null.
    static const Theme* CurrentTheme();
};

// Colours one interface graphic from the current theme.
class ThemeUiElement : public engine::ComponentT<ThemeUiElement>, ThemeListener {
public:
    enum class ThemeColor : int {
        Accent = 0,
        Button = 1,
        Content = 2,
        Outline = 3,
        StarActive = 4,
        StarInactive = 5,
        Background = 6
    };

    ThemeColor _themeColor = ThemeColor::Accent;
    bool _overrideAlpha = false;
    float _alpha = 1.0f;
    // How to set the colour of what it colours; unset, it colours the
    // interface graphic (image, text) on its own object.
    std::function<void(const engine::Color&)> _maskableGraphic;

    void Start() override { RefreshColor(); }
    void OnEnable() override;
    void OnDisable() override;

    void RefreshColor();
    // Tint x the chosen interface colour in r, g, b; alpha from the tint and
    // colour, or _alpha when overridden.
    engine::Color GetThemeUiElementColor(const Theme& theme) const;
    void SetThemeColor(ThemeColor themeColor, bool overrideAlpha, float alpha);
};

// Makes an interface widget take `color` of the current theme, now and at
// every theme change (with `alpha` instead of the colour's when
// `overrideAlpha`). A widget that already follows the theme keeps its one
// element, which takes the new colour.
ThemeUiElement& Themed(engine::GameObject& widget, ThemeUiElement::ThemeColor color,
                       bool overrideAlpha = false, float alpha = 1.0f);

// Colours the directional light on the same object, with no tint.
class ThemeLight : public engine::ComponentT<ThemeLight>, ThemeListener {
public:
    void Awake() override;
    void Start() override { RefreshColor(); }
    void OnEnable() override;
    void OnDisable() override;
    void RefreshColor();

private:
    engine::DirectionalLight* _light = nullptr;
};

}  // namespace sw
