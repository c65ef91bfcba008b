/*
 * Builds the labels, buttons and panels of the theme screens from the general UI helpers. Each
 * builder creates the object with a starting colour, then attaches a theme element that recolours
 * it. Texts with a key also get a LocalizedText, whose setter writes the new string into the text
 * when the language changes.
 */
#include "theme_browser/theme_screen_parts.h"

#include "localization/localization_manager.h"
#include "localization/localized_text.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"

namespace sw::theme_screen {

// The given size is the largest the text may take; it shrinks down to 14 to fit. The setter keeps
// a reference to the text, which sits on the same object as the LocalizedText that calls it.
ui::Text& Label(engine::GameObject& object, const char* key, float size) {
    ui::Text& text = ui::AddText(object, LocalizationManager::Text(key), size, INK);
    text.SetAutoSize(true, 14, size);
    LocalizedText* localized = object.AddComponent<LocalizedText>();
    localized->m_localizationKey = key;
    localized->_applyContentColorHtmlTag = false;
    localized->m_setText = [&text](const std::string& t) { text.SetText(t); };
    Themed(object, ThemeUiElement::ThemeColor::Content);
    return text;
}

ui::Button& IconButton(engine::Transform& parent, const std::string& name, const std::string& id,
                       TextIcon::Icon icon) {
    ui::Button& button = ui::CreateButton(parent, name, id, "", BUTTON, {1, 1, 1, 1});
    Themed(button.GetGameObject(), ThemeUiElement::ThemeColor::Button);
    // The button is created with an empty label, and that label is reused for the icon. It must
    // exist, as it is used without a check.
    ui::Text* label = button.GetGameObject().GetComponentInChildren<ui::Text>(true);
    label->SetFamily(ui::FontFamily::Icons);
    label->SetAutoSize(true, 16, 64);
    Themed(label->GetGameObject(), ThemeUiElement::ThemeColor::Content);
    TextIcon* textIcon = label->GetGameObject().AddComponent<TextIcon>();
    // The field keeps the choice for later refreshes, and SetIcon puts the glyph into the text
    // now.
    textIcon->_icon = icon;
    textIcon->SetIcon(icon);
    return button;
}

ui::Button& KeyButton(engine::Transform& parent, const std::string& name, const std::string& id,
                      const char* key) {
    ui::Button& button = ui::CreateButton(parent, name, id, "", BUTTON, {1, 1, 1, 1});
    Themed(button.GetGameObject(), ThemeUiElement::ThemeColor::Button);
    // Relies on CreateButton making the label the button's first child.
    engine::GameObject& label = button.GetTransform().GetChild(0)->GetGameObject();
    ui::Text* text = label.GetComponent<ui::Text>();
    text->SetText(LocalizationManager::Text(key));
    LocalizedText* localized = label.AddComponent<LocalizedText>();
    localized->m_localizationKey = key;
    localized->_applyContentColorHtmlTag = false;
    localized->m_setText = [text](const std::string& t) { text->SetText(t); };
    Themed(label, ThemeUiElement::ThemeColor::Content);
    return button;
}

engine::GameObject& Panel(engine::Transform& parent, const std::string& name) {
    engine::GameObject& panel = ui::CreateWidget(parent, name);
    // PANEL is what shows until the theme's background colour arrives; both use an alpha of 0.92.
    ui::AddImage(panel, "Rounded", PANEL, true);
    Themed(panel, ThemeUiElement::ThemeColor::Background, true, PANEL_ALPHA);
    return panel;
}

}  // namespace sw::theme_screen
