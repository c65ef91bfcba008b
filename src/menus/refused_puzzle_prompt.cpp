#include "menus/refused_puzzle_prompt.h"

#include <string>
#include <utility>

#include "gameplay/player_tools.h"
#include "gameplay/puzzle_manager.h"
#include "localization/localization_manager.h"
#include "localization/localized_text.h"
#include "menus/popup_prompt.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace sw {

RefusedPuzzlePrompt& RefusedPuzzlePrompt::Build(std::function<void()> back) {
    PopupPrompt& popup = PopupPrompt::Build(POPUP_NAME, false);
    // The one way on is the button: there is no board to go back to.
    popup.SetCannotBeClosedByClickingOutside(true);
    // The button names where it leads rather than a bare "OK".
    if (popup._acceptButton != nullptr)
        if (engine::Transform* label = popup._acceptButton->GetTransform().GetChild(0))
            if (auto* localized = label->GetGameObject().GetComponent<LocalizedText>())
                localized->m_localizationKey = BACK_KEY;
    // The message follows the language while it is shown.
    if (ui::Text* text = popup._promptText) {
        LocalizedText* localized = text->GetGameObject().AddComponent<LocalizedText>();
        localized->m_localizationKey = TEXT_KEY;
        localized->_applyContentColorHtmlTag = false;
        localized->m_setText = [text](const std::string& shown) { text->SetText(shown); };
    }
    RefusedPuzzlePrompt* prompt = popup.GetGameObject().AddComponent<RefusedPuzzlePrompt>();
    prompt->m_back = std::move(back);
    prompt->_popup = &popup;
    popup.m_acceptPrompt = [prompt] {
        if (prompt->m_back)
            prompt->m_back();
    };
    return *prompt;
}

void RefusedPuzzlePrompt::Update(float) {
    // Shown from the first frame after the board's start, when the refusal is
    // known and the popup's own start (which hides it) has run.
    if (_shown || _popup == nullptr || PuzzleManager::Instance == nullptr ||
        PuzzleManager::Instance->BuildError().empty())
        return;
    _shown = true;
    // No board was built: the player, and the tool indicator that follows it
    // but is not part of it, would stand alone on nothing.
    if (engine::GameObject* player = PuzzleManager::Instance->Player())
        player->SetActive(false);
    if (PlayerTools::Instance != nullptr)
        PlayerTools::Instance->GetGameObject().SetActive(false);
    _popup->Show();
}

}  // namespace sw
