#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace sw::ui {
class Graphic;
class Text;
}  // namespace sw::ui

namespace sw {

class TextIcon;

// A three-state filter of the online puzzle search, one per obstacle kind:
// doesn't care (no icon, accent background), exclude (a cross on the button
// colour), include (a check on the accent colour). A click moves it on.
class ObstacleFilterButton : public engine::ComponentT<ObstacleFilterButton> {
public:
    enum class FilterType { DoesntCare = 0, Exclude = 1, Include = 2 };

    FilterType Filter = FilterType::DoesntCare;
    TextIcon* _textIcon = nullptr;
    ui::Graphic* _iconBackground = nullptr;
    ui::Text* _text = nullptr;
    // The theme's accent and button colours (themes set them).
    engine::Color _accentColor{1.0f, 0.78f, 0.25f, 1};
    engine::Color _buttonColor{0.27f, 0.45f, 0.86f, 1};

    void Start() override;
    // DoesntCare -> Exclude -> Include -> DoesntCare.
    void ChangeFilter();
    void Refresh();
};

}  // namespace sw
