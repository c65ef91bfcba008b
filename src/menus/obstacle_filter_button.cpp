/*
 * Cycles one filter through its three states and repaints its icon and background to match. Each
 * change ends in Refresh(), which derives the whole look from Filter, so code that sets Filter
 * directly has to call it too.
 */
#include "menus/obstacle_filter_button.h"

#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "ui/text_icon.h"

namespace sw {

void ObstacleFilterButton::Start() {
    Refresh();
}

void ObstacleFilterButton::ChangeFilter() {
    // The step relies on the enum values running from 0 to 2 without a gap: Include gives (2 + 1)
    // % 3 = 0, which is DoesntCare again.
    Filter = static_cast<FilterType>((static_cast<int>(Filter) + 1) % 3);
    Refresh();
}

void ObstacleFilterButton::Refresh() {
    const auto paint = [this](engine::Color c) {
        if (_iconBackground != nullptr) {
            // The background keeps its own opacity; only the colour comes from the state.
            c.a = _iconBackground->GetColor().a;
            _iconBackground->SetColor(c);
        }
    };
    // The Text to switch on and off is looked up on the object that carries the TextIcon, so both
    // must sit together.
    ui::Graphic* icon = _textIcon != nullptr ? _textIcon->GetGameObject().GetComponent<ui::Text>() : nullptr;
    switch (Filter) {
        case FilterType::DoesntCare:
            if (icon != nullptr)
                icon->SetEnabled(false);
            paint(_accentColor);
            break;
        case FilterType::Exclude:
            if (icon != nullptr)
                icon->SetEnabled(true);
            if (_textIcon != nullptr)
                _textIcon->SetIcon(TextIcon::Icon::Cross);
            paint(_buttonColor);
            break;
        case FilterType::Include:
            if (icon != nullptr)
                icon->SetEnabled(true);
            if (_textIcon != nullptr)
                _textIcon->SetIcon(TextIcon::Icon::Check);
            paint(_accentColor);
            break;
    }
}

}  // namespace sw
