#pragma once

#include <string>

#include "menus/menu_widgets.h"
#include "platform/engine/math.h"
#include "themes/theme_listeners.h"
#include "ui/text_icon.h"

namespace sw::engine {
class GameObject;
class Transform;
}  // namespace sw::engine

namespace sw::ui {
class Button;
class Text;
}  // namespace sw::ui

namespace sw::theme_screen {

// What the theme screens' widgets show before the theme first reaches them.
constexpr engine::Color PANEL{0.97f, 0.97f, 0.99f, 0.92f};
using menu_widgets::BUTTON;
using menu_widgets::INK;
constexpr float PANEL_ALPHA = 0.92f;

// A text that shows a localization key and follows the language.
ui::Text& Label(engine::GameObject& object, const char* key, float size);
// A themed rounded button with an icon, or with a key as its label.
ui::Button& IconButton(engine::Transform& parent, const std::string& name, const std::string& id,
                       TextIcon::Icon icon);
ui::Button& KeyButton(engine::Transform& parent, const std::string& name, const std::string& id,
                      const char* key);
// A themed panel (the background colour, a little see-through).
engine::GameObject& Panel(engine::Transform& parent, const std::string& name);

}  // namespace sw::theme_screen
