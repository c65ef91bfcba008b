#pragma once

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/ui/text_layout.h"
#include "themes/theme_listeners.h"
#include "ui/text_icon.h"
#include "ui/ui_contexts_manager.h"

namespace sw::ui {
class Button;
class Dropdown;
class Text;
}  // namespace sw::ui

namespace sw {
class PopupPrompt;
}

namespace sw::menu_widgets {

// What the menus' widgets show before the current theme first reaches them.
constexpr engine::Color PANEL{0.97f, 0.97f, 0.99f, 0.94f};
constexpr engine::Color BUTTON{0.27f, 0.45f, 0.86f, 1.0f};
constexpr engine::Color INK{0.13f, 0.14f, 0.18f, 1.0f};
constexpr engine::Color ON_BUTTON{1, 1, 1, 1};
// The light ground of the search prompts' text fields and choices.
constexpr engine::Color FIELD{0.86f, 0.88f, 0.93f, 1};

// A text widget showing a localization key, shown again in the new language
// whenever it changes.
ui::Text& KeyLabel(engine::GameObject& object, const std::string& key, float size,
                   ui::HorizontalAlign align = ui::HorizontalAlign::Center);

// A text widget drawing one icon of the icon font, in the content colour.
ui::Text& IconLabel(engine::GameObject& object, TextIcon::Icon icon, float size);

// A themed button with a localized label and, when `icon` is given, an
// icon on the label's left. `id` is its stable id for scripts and tests.
ui::Button& KeyButton(engine::Transform& parent, const std::string& name, const std::string& id,
                      const std::string& key, TextIcon::Icon icon = TextIcon::Icon::Octogon,
                      bool withIcon = false);

// A round themed button that shows only an icon.
ui::Button& IconButton(engine::Transform& parent, const std::string& name, const std::string& id,
                       TextIcon::Icon icon);

// Makes a popup an option panel `height` tall: its text at the top, its
// buttons at the bottom, and the body returned between them for the
// panel's own controls (add them to the popup's interactable elements).
engine::GameObject& OptionPanel(PopupPrompt& popup, float height);

// A round themed button with an arrow pointing left or right (pages, languages).
ui::Button& ArrowButton(engine::Transform& parent, const std::string& name, const std::string& id,
                        bool right);

// Makes `object` a choice on a field-coloured ground: the chosen caption on
// the left, shrinking to fit, and a down arrow on the right. `id` is its
// stable id for scripts and tests.
ui::Dropdown& FieldDropdown(engine::GameObject& object, const std::string& id);

// The widget shows while the screen's context is in one of `contexts`; it
// grows in and shrinks away (so that a hidden widget takes no taps).
void ShownIn(UIContextsManager& manager, engine::GameObject& widget, std::vector<const UIContext*> contexts,
             const std::string& name);

// The context of that name in the shipped tree; a context of its own (and a
// logged error) when the tree lacks it, so that a screen still works.
const UIContext* Context(const char* name);

}  // namespace sw::menu_widgets
