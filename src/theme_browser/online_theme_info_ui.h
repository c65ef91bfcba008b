#pragma once

#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/tween.h"

namespace sw::FirestoreData {
struct CreatedThemeFromFirestore;
}

namespace sw::ui {
class Text;
}

namespace sw {

// Who made a published theme and how many like it, on its card, kept up to
// date while the card's menu is open.
class OnlineThemeInfoUI : public engine::ComponentT<OnlineThemeInfoUI> {
public:
    static constexpr float PUNCH = 0.25f;
    static constexpr float PUNCH_SECONDS = 0.25f;
    static constexpr int PUNCH_VIBRATO = 10;

    ui::Text* _creatorName = nullptr;
    ui::Text* _likesCountIcon = nullptr;
    ui::Text* _likesCountText = nullptr;

    // The document's creator and likes (never below 0), or "-" for both
    // when the document does not exist.
    void UpdateInfo(const std::optional<FirestoreData::CreatedThemeFromFirestore>& createdTheme);
    // Shows the value; a change punches the text and its icon.
    void SetValue(ui::Text* icon, ui::Text* text, int valueCount);
    int Punches() const { return _punches; }

    void OnDestroy() override;

private:
    int _punches = 0;
    engine::Tween _iconPunch, _textPunch;
};

}  // namespace sw
