/*
 * Paints a switch by writing the theme's two switch colours into the material of the renderer
 * found under its visual part, swapped or not by toggle state. Without a theme manager or a
 * current theme, the default light theme supplies the colours.
 */
#include "gameplay/switch_visuals.h"

#include "gameplay/board_parts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_components.h"
#include "platform/engine/transform.h"
#include "themes/default_themes.h"
#include "themes/theme_manager.h"

namespace sw {

void SwitchVisuals::Awake() {
    _renderer = board_parts::VisualOf(GetTransform())
                    .GetGameObject()
                    .GetComponentInChildren<engine::MeshRenderer>(true);
    _whiteProperty = WHITE_PROPERTY;
    _yellowProperty = YELLOW_PROPERTY;
}

void SwitchVisuals::RefreshVisuals(int32_t toggleState) {
    // The switch may ask before this component's own Awake ran.
    if (_renderer == nullptr)
        Awake();
    // A switch without a renderer or material is left unpainted.
    if (_renderer == nullptr || _renderer->sharedMaterial == nullptr)
        return;
    // The current theme's switch colours, toggled by swapping them.
    const Theme& theme = ThemeManager::Instance != nullptr && ThemeManager::Instance->m_currentTheme
                             ? *ThemeManager::Instance->m_currentTheme
                             : *DefaultThemes::Light();
    const engine::Color white = theme.m_switchColors.m_white.m_color;
    const engine::Color yellow = theme.m_switchColors.m_yellow.m_color;
    // The shared material is edited in place, so other renderers using the same material change
    // with it.
    engine::Material& material = *_renderer->sharedMaterial;
    material.SetColor(_whiteProperty, toggleState == 0 ? white : yellow);
    material.SetColor(_yellowProperty, toggleState == 0 ? yellow : white);
}

}  // namespace sw
