/*
 * Paints a template button in the colours of the theme it is given. Detach first switches off the
 * listeners that would recolour the parts, and SetTheme then applies the colours, skipping parts
 * that are null.
 */
#include "theme_browser/theme_template_button.h"

#include "platform/engine/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "themes/theme.h"
#include "themes/theme_listeners.h"

namespace sw {

void ThemeTemplateButton::Detach() {
    for (engine::Component* part : std::initializer_list<engine::Component*>{_background, _icon, _label})
        if (part != nullptr)
            if (auto* element = part->GetGameObject().GetComponent<ThemeUiElement>())
                element->SetEnabled(false);
}

void ThemeTemplateButton::SetTheme(std::shared_ptr<const sw::Theme> theme) {
    // A null theme is stored too, but the button keeps the colours it had.
    Theme = std::move(theme);
    if (Theme == nullptr)
        return;
    if (_background != nullptr)
        _background->SetColor(Theme->UiButtonColorWithTint());
    if (_overlay != nullptr) {
        engine::Color c = Theme->UiContentColorWithTint();
        c.a = OVERLAY_ALPHA;
        _overlay->SetColor(c);
    }
    for (ui::Text* text : {_icon, _label})
        if (text != nullptr)
            text->SetColor(Theme->UiContentColorWithTint());
}

}  // namespace sw
