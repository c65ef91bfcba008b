#include "themes/theme_color_button.h"

#include "platform/ui/image.h"
#include "themes/theme_edition_manager.h"

namespace sw {

void ThemeColorButton::SetColorModifier(ColorModifier colorModifier) {
    _colorModifier = std::move(colorModifier);
    SetColor(_colorModifier.m_getValue ? _colorModifier.m_getValue() : engine::Color{1, 1, 1, 1});
}

void ThemeColorButton::SetColor(engine::Color color) {
    _color = color;
    // The swatch is opaque: a see-through colour would show the panel behind it.
    if (_colorImage != nullptr)
        _colorImage->SetColor({color.r, color.g, color.b, 1});
}

void ThemeColorButton::OnClick() {
    if (ThemeEditionManager::Instance != nullptr)
        ThemeEditionManager::Instance->ColorButtonClicked(*this);
}

}  // namespace sw
