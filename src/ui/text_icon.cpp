/*
 * Shows an icon by switching a text component to the icon font and writing one character into it.
 */
#include "ui/text_icon.h"

#include "platform/engine/game_object.h"
#include "platform/ui/text.h"

namespace sw {

std::string TextIcon::Character(Icon icon) {
    const int value = static_cast<int>(icon);
    if (value < 0 || value >= ICON_COUNT)
        return {};
    // Values past 25 run on beyond the capitals: Cog, 2, gives C, and Search, 26, gives 65 + 26 =
    // 91, which is [.
    return std::string(1, static_cast<char>('A' + value));
}

ui::Text* TextIcon::Target() {
    if (_text == nullptr)
        _text = GetGameObject().GetComponent<ui::Text>();
    return _text;
}

void TextIcon::Awake() {
    if (ui::Text* text = Target()) {
        text->SetFamily(ui::FontFamily::Icons);
        text->SetRichText(false);
    }
    SetIcon(_icon);
}

void TextIcon::SetIcon(Icon icon) {
    _icon = icon;
    if (ui::Text* text = Target()) {
        text->SetFamily(ui::FontFamily::Icons);
        text->SetText(Character(icon));
    }
}

}  // namespace sw
