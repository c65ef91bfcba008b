/*
 * Looks the label's key up through the manager and hands the text to m_setText at Start, on
 * re-enabling and on either event.
 */
#include "localization/localized_text.h"

#include "localization/localization_manager.h"

namespace sw {

void LocalizedText::Start() {
    _started = true;
    RefreshText();
}

void LocalizedText::OnEnable() {
    // Passing this as the owner lets OnDisable remove both handlers, whose lambdas hold a raw
    // pointer.
    LocalizationManager::OnLanguageChanged.Subscribe([this] { RefreshText(); }, this);
    LocalizationManager::OnColorsChanged.Subscribe([this] { RefreshText(); }, this);
    // The language may have changed while the label was away.
    if (_started)
        RefreshText();
}

void LocalizedText::OnDisable() {
    LocalizationManager::OnLanguageChanged.UnsubscribeOwner(this);
    LocalizationManager::OnColorsChanged.UnsubscribeOwner(this);
}

void LocalizedText::RefreshText() {
    _text = LocalizationManager::Text(m_localizationKey, {}, _applyContentColorHtmlTag);
    if (m_setText)
        m_setText(_text);
}

}  // namespace sw
