/*
 * Shows a theme's creator and like count, and animates the count when it changes. UpdateInfo
 * writes dashes directly for a missing document, without a punch, and otherwise sends the score
 * through SetValue.
 */
#include "theme_browser/online_theme_info_ui.h"

#include <algorithm>

#include "online/firestore_data.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/ui/text.h"

namespace sw {

void OnlineThemeInfoUI::OnDestroy() {
    _iconPunch.Kill();
    _textPunch.Kill();
}

void OnlineThemeInfoUI::UpdateInfo(
    const std::optional<FirestoreData::CreatedThemeFromFirestore>& createdTheme) {
    if (!createdTheme) {
        if (_creatorName != nullptr)
            _creatorName->SetText("-");
        if (_likesCountText != nullptr)
            _likesCountText->SetText("-");
        return;
    }
    if (_creatorName != nullptr)
        _creatorName->SetText(createdTheme->creatorName);
    // A negative score is shown as 0.
    SetValue(_likesCountIcon, _likesCountText, std::max(createdTheme->score, 0));
}

void OnlineThemeInfoUI::SetValue(ui::Text* icon, ui::Text* text, int valueCount) {
    if (text == nullptr)
        return;
    const std::string value = std::to_string(valueCount);
    // Comparing the shown text lets repeated updates with the same count pass without a punch;
    // going from "-" to "0" counts as a change.
    if (text->GetText() == value)
        return;
    text->SetText(value);
    ++_punches;
    const engine::Vector3 punch{PUNCH, PUNCH, PUNCH};
    // The old punch is finished first, so the new one starts from the resting scale and quick
    // changes don't add up.
    _textPunch.Complete();
    _textPunch = engine::DOPunchScale(text->GetTransform(), punch, PUNCH_SECONDS, PUNCH_VIBRATO, 1.0f);
    if (icon != nullptr) {
        _iconPunch.Complete();
        _iconPunch = engine::DOPunchScale(icon->GetTransform(), punch, PUNCH_SECONDS, PUNCH_VIBRATO, 1.0f);
    }
}

}  // namespace sw
