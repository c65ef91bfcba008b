#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "themes/theme_modifier.h"

namespace sw::ui {
class Image;
}

namespace sw {

// One colour button of the theme editor's row: its swatch shows the colour
// the player last committed for its entry (the theme itself may show a
// colour being tried in the picker meanwhile).
class ThemeColorButton : public engine::ComponentT<ThemeColorButton> {
public:
    ui::Image* _colorImage = nullptr;

    // Remembers the entry and paints the swatch with its current colour.
    void SetColorModifier(ColorModifier colorModifier);
    const ColorModifier& GetColorModifier() const { return _colorModifier; }
    void SetColor(engine::Color color);
    engine::Color GetColor() const { return _color; }
    // The button's press: the editor opens the picker for this entry.
    void OnClick();

private:
    ColorModifier _colorModifier;
    engine::Color _color{1, 1, 1, 1};
};

}  // namespace sw
