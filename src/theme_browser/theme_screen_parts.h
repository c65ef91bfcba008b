#pragma once

#include <string>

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
constexpr engine::Color BUTTON{0.27f, 0.45f, 0.86f, 1.0f};
constexpr engine::Color INK{0.13f, 0.14f, 0.18f, 1.0f};
constexpr float PANEL_ALPHA = 0.92f;

// The widget takes that colour of the current theme, now and at every change.
ThemeUiElement& Themed(engine::GameObject& widget, ThemeUiElement::ThemeColor color,
                       bool overrideAlpha = false, float alpha = 1.0f);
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
