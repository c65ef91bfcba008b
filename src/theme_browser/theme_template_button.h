#pragma once

#include <memory>

#include "platform/engine/component.h"

namespace sw::ui {
class Button;
class Image;
class Text;
}  // namespace sw::ui

namespace sw {

class Theme;
using ConstThemePtr = std::shared_ptr<const Theme>;

// A choice of the new-theme prompt: it shows the theme it stands for in
// that theme's own colours (not the screen's), so the player sees what the
// new theme starts from.
class ThemeTemplateButton : public engine::ComponentT<ThemeTemplateButton> {
public:
    static constexpr float OVERLAY_ALPHA = 0.7f;

    ConstThemePtr Theme;
    ui::Image* _background = nullptr;
    ui::Image* _overlay = nullptr;
    ui::Text* _icon = nullptr;
    ui::Text* _label = nullptr;

    // Stops the parts following the screen's theme (builder) and paints them from Theme.
    void Detach();
    void SetTheme(std::shared_ptr<const sw::Theme> theme);
};

}  // namespace sw
