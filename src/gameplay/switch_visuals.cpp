#include "gameplay/switch_visuals.h"

#include "gameplay/board_parts.h"
#include "gameplay/default_palette.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_components.h"
#include "platform/engine/transform.h"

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
    if (_renderer == nullptr || _renderer->sharedMaterial == nullptr)
        return;
    // Colours of the default palette until themes exist.
    const engine::Color white = DefaultPalette::SwitchWhite();
    const engine::Color yellow = DefaultPalette::SwitchYellow();
    engine::Material& material = *_renderer->sharedMaterial;
    material.SetColor(_whiteProperty, toggleState == 0 ? white : yellow);
    material.SetColor(_yellowProperty, toggleState == 0 ? yellow : white);
}

}  // namespace sw
