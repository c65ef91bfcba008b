#include "menus/review_prompt.h"

#include "data/app_review_manager.h"
#include "localization/localized_text.h"
#include "menus/main_menu_manager.h"
#include "menus/popup_prompt.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"

namespace sw {

namespace {

// A popup hides itself when it starts, so a prompt asked for on the frame it
// is built would vanish at once: it is shown on its next frame instead.
class ShowOnNextFrame : public engine::ComponentT<ShowOnNextFrame> {
public:
    void Update(float) override {
        if (!m_pending || m_popup == nullptr)
            return;
        m_pending = false;
        m_popup->Show();
    }

    PopupPrompt* m_popup = nullptr;
    bool m_pending = false;
};

void Relabel(ui::Button* button, const char* key) {
    if (button == nullptr)
        return;
    if (auto* label = button->GetGameObject().GetComponentInChildren<LocalizedText>(true)) {
        label->m_localizationKey = key;
        label->RefreshText();
    }
}

void Open(const std::string& link, const char* what) {
    if (!engine::Application::OpenURL(link))
        engine::LogWarning(std::string("Nothing took the ") + what + " link " + link);
}

// The screen's prompt, built the first time it is needed there.
ShowOnNextFrame& Prompt() {
    if (engine::GameObject* built = engine::Find(ReviewPrompt::NAME))
        if (auto* shower = built->GetComponent<ShowOnNextFrame>())
            return *shower;
    PopupPrompt& popup = PopupPrompt::Build(ReviewPrompt::NAME, true);
    popup.SetPromptText("UI/Review prompt");
    Relabel(popup._acceptButton, "UI/Rate");
    Relabel(popup._declineButton, "UI/Send feedback");
    popup.m_acceptPrompt = [] {
        Open(engine::Settings().GetString(ReviewPrompt::REVIEW_URL_KEY, ReviewPrompt::DEFAULT_REVIEW_URL),
             "review");
    };
    // Feedback from the button only: a tap outside just closes the prompt.
    if (popup._declineButton != nullptr)
        popup._declineButton->onClick.Subscribe(
            [] { Open(MainMenuManager::ContactLink(), "feedback mail"); });
    ShowOnNextFrame* shower = popup.GetGameObject().AddComponent<ShowOnNextFrame>();
    shower->m_popup = &popup;
    return *shower;
}

}  // namespace

void ReviewPrompt::Install() {
    AppReviewManager::s_showReviewPrompt = [] { Show(); };
}

void ReviewPrompt::Show() {
    Prompt().m_pending = true;
}

}  // namespace sw
