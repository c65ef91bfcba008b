/*
 * Lets interface graphics and the directional light follow ThemeManager's current theme. Enabling
 * a component subscribes its RefreshColor to OnThemeChanged under its own address, and disabling
 * it unsubscribes by that same address. The event carries no theme, so each refresh asks
 * CurrentTheme again and leaves the old colour in place when there is none.
 */
#include "themes/theme_listeners.h"

#include "platform/engine/game_object.h"
#include "platform/engine/light.h"
#include "platform/ui/graphic.h"
#include "themes/theme_manager.h"

namespace sw {

void ThemeListener::Listen(const void* owner, std::function<void()> refresh) {
    ThemeManager::OnThemeChanged.Subscribe(std::move(refresh), owner);
}

void ThemeListener::StopListening(const void* owner) {
    ThemeManager::OnThemeChanged.UnsubscribeOwner(owner);
}

// The pointer is borrowed from the manager, which replaces its theme during transitions and
// overrides, so use it within the call and don't store it.
const Theme* ThemeListener::CurrentTheme() {
    return ThemeManager::Instance != nullptr ? ThemeManager::Instance->m_currentTheme.get() : nullptr;
}

void ThemeUiElement::OnEnable() {
    Listen(this, [this] { RefreshColor(); });
}

void ThemeUiElement::OnDisable() {
    StopListening(this);
}

engine::Color ThemeUiElement::GetThemeUiElementColor(const Theme& theme) const {
    engine::Color c;
    switch (_themeColor) {
        case ThemeColor::Button:
            c = theme.m_uiButtonColor;
            break;
        case ThemeColor::Content:
            c = theme.m_uiContentColor;
            break;
        case ThemeColor::Outline:
            c = theme.m_uiOutlineColor;
            break;
        case ThemeColor::StarActive:
            c = theme.m_uiStarActiveColor;
            break;
        case ThemeColor::StarInactive:
            c = theme.m_uiStarInactiveColor;
            break;
        case ThemeColor::Background:
            c = theme.m_uiBackgroundColor;
            break;
        // Accent lands here, as does a value outside the enum.
        default:
            c = theme.m_uiAccentColor;
            break;
    }
    const engine::Color u = theme.m_uiTintColor;
    // An override replaces the whole alpha product: tint 0.5 and colour 0.8 give 0.4, but an
    // _alpha of 0.3 stays 0.3.
    return {u.r * c.r, u.g * c.g, u.b * c.b, _overrideAlpha ? _alpha : u.a * c.a};
}

void ThemeUiElement::RefreshColor() {
    const Theme* theme = CurrentTheme();
    if (theme == nullptr)
        return;
    if (_maskableGraphic) {
        _maskableGraphic(GetThemeUiElementColor(*theme));
    } else if (ui::Graphic* graphic = GetGameObject().GetComponent<ui::Graphic>()) {
        // The interface graphic on the same object (looked up each time: it
        // may come after this component).
        graphic->SetColor(GetThemeUiElementColor(*theme));
    }
}

void ThemeUiElement::SetThemeColor(ThemeColor themeColor, bool overrideAlpha, float alpha) {
    _themeColor = themeColor;
    _overrideAlpha = overrideAlpha;
    _alpha = alpha;
    RefreshColor();
}

void ThemeLight::Awake() {
    _light = GetGameObject().GetComponent<engine::DirectionalLight>();
}

void ThemeLight::OnEnable() {
    Listen(this, [this] { RefreshColor(); });
}

void ThemeLight::OnDisable() {
    StopListening(this);
}

void ThemeLight::RefreshColor() {
    // The lookup is tried again here for a light that was not yet on the object at Awake.
    if (_light == nullptr)
        Awake();
    const Theme* theme = CurrentTheme();
    if (_light != nullptr && theme != nullptr)
        _light->color = theme->m_directionLightColor;
}

ThemeUiElement& Themed(engine::GameObject& widget, ThemeUiElement::ThemeColor color, bool overrideAlpha,
                       float alpha) {
    auto* element = widget.GetComponent<ThemeUiElement>();
    if (element == nullptr)
        element = widget.AddComponent<ThemeUiElement>();
    // Only the fields are written, with no repaint here: the colour shows at the element's next
    // RefreshColor, such as its Start or a theme change. SetThemeColor repaints at once.
    element->_themeColor = color;
    element->_overrideAlpha = overrideAlpha;
    element->_alpha = alpha;
    return *element;
}

}  // namespace sw
