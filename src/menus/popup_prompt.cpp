/*
 * Builds modal pop-ups and runs their showing, hiding and answers. Build lays out a backdrop, a
 * panel and one or two buttons; Show fades the backdrop in and slides the panel to its place, and
 * Hide does the reverse in half the time. _visiblePopup is shared by all pop-ups and names the one
 * on screen, so showing one hides the other. Accepting and declining hide the pop-up before
 * running the caller's callback, and a tap outside or the cancel action goes the way of declining.
 */
#include "menus/popup_prompt.h"

#include "audio/sound_manager.h"
#include "localization/localization_manager.h"
#include "localization/localized_text.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"

namespace sw {

namespace {

using ui::Rt;

constexpr int POPUP_SORTING_ORDER = 100;

// Moves the resting position out along one axis and keeps the other. Hiding goes a little farther
// than showing starts: for Left and a panel resting at {0, 0}, it enters from {-1000, 0} and
// leaves to {-1200, 0}. A value outside the enum leaves the panel where it rests.
engine::Vector2 Offscreen(PopupPrompt::AppearFrom from, engine::Vector2 shown, bool hiding) {
    const float x = hiding ? 1200.0f : 1000.0f, y = hiding ? 1400.0f : 1300.0f;
    switch (from) {
        case PopupPrompt::AppearFrom::Left:
            return {-x, shown.y};
        case PopupPrompt::AppearFrom::Right:
            return {x, shown.y};
        case PopupPrompt::AppearFrom::Top:
            return {shown.x, y};
        case PopupPrompt::AppearFrom::Bottom:
            return {shown.x, -y};
    }
    return shown;
}

}  // namespace

// Copies the settings only. The widget pointers, tweens, cancel handler and callbacks belong to
// the source's own objects, so the copy must get its own.
PopupPrompt::PopupPrompt(const PopupPrompt& other)
    : engine::ComponentT<PopupPrompt>(other),
      _appearFrom(other._appearFrom),
      _appearDuration(other._appearDuration),
      _dontHideWhenAccepted(other._dontHideWhenAccepted),
      _cannotBeClosedByClickingOutside(other._cannotBeClosedByClickingOutside),
      _popupPromptSound(other._popupPromptSound),
      _popupCloseSound(other._popupCloseSound) {}

PopupPrompt& PopupPrompt::Build(const std::string& name, bool question, AppearFrom from) {
    ui::Canvas& canvas = ui::CreateCanvas(name, POPUP_SORTING_ORDER);
    engine::GameObject& root = canvas.GetGameObject();

    engine::GameObject& backdrop = ui::CreateWidget(root.GetTransform(), "Outside");
    Rt(backdrop).Stretch();
    // Starts fully transparent; Show and Hide animate this alpha.
    ui::Image& dim = ui::AddImage(backdrop, "White", {0, 0, 0, 0});
    ui::Button* outside = backdrop.AddComponent<ui::Button>();
    outside->id = name + "/Outside";
    // The backdrop is no button to look at: no tint when pressed.
    outside->colors = {};
    outside->colors.highlighted = outside->colors.pressed = outside->colors.disabled = outside->colors.normal;

    engine::GameObject& panel = ui::CreateWidget(root.GetTransform(), "Panel");
    Rt(panel).Pin({0.5f, 0.5f}, {0, 0}, {900, 620});
    ui::AddImage(panel, "Rounded", {0.98f, 0.98f, 1.0f, 1}, true);
    engine::GameObject& text = ui::CreateWidget(panel.GetTransform(), "Text");
    Rt(text).Stretch({0, 0.3f}, {1, 1}, {48, 0}, {48, 40});
    ui::Text& prompt = ui::AddText(text, "", 46, {0.13f, 0.14f, 0.18f, 1});
    prompt.SetAutoSize(true, 24, 46);

    engine::GameObject& content = ui::CreateWidget(panel.GetTransform(), "Content");
    Rt(content).Stretch({0, 0}, {1, 0.3f}, {40, 36}, {40, 0});
    PopupPrompt* popup = root.AddComponent<PopupPrompt>();
    const engine::Color accent{0.27f, 0.45f, 0.86f, 1}, grey{0.55f, 0.57f, 0.62f, 1};
    ui::Button& accept = ui::CreateButton(content.GetTransform(), "Accept", name + "/Accept",
                                          LocalizationManager::Text(question ? "Popup/Yes" : "Popup/OK"),
                                          accent, {1, 1, 1, 1});
    // A question puts No on the left 48% and Yes on the right 48% with a gap of 4% between them;
    // otherwise a single OK takes the middle half.
    if (question) {
        Rt(accept.GetGameObject()).Stretch({0.52f, 0}, {1, 1});
        ui::Button& decline = ui::CreateButton(content.GetTransform(), "Decline", name + "/Decline",
                                               LocalizationManager::Text("Popup/No"), grey, {1, 1, 1, 1});
        Rt(decline.GetGameObject()).Stretch({0, 0}, {0.48f, 1});
        popup->_declineButton = &decline;
        decline.onClick.Subscribe([popup] { popup->OnDeclineButtonPressed(); });
    } else {
        Rt(accept.GetGameObject()).Stretch({0.25f, 0}, {0.75f, 1});
    }
    // The buttons' words follow the language.
    for (ui::Button* b : {&accept, popup->_declineButton}) {
        // Without a question there is no decline button, and its pointer is still null here.
        if (b == nullptr)
            continue;
        engine::GameObject& label = b->GetTransform().GetChild(0)->GetGameObject();
        ui::Text* t = label.GetComponent<ui::Text>();
        LocalizedText* localized = label.AddComponent<LocalizedText>();
        localized->m_localizationKey = b == &accept ? (question ? "Popup/Yes" : "Popup/OK") : "Popup/No";
        localized->_applyContentColorHtmlTag = false;
        localized->m_setText = [t](const std::string& text) { t->SetText(text); };
    }
    popup->_acceptButton = &accept;
    accept.onClick.Subscribe([popup] { popup->OnAcceptButtonPressed(); });
    outside->onClick.Subscribe([popup] { popup->ClickOutside(); });

    popup->_popupPanelBlocksRaycasts = &dim;
    popup->_panel = &panel;
    popup->_promptText = &prompt;
    popup->_popupContentPanel = &content;
    popup->_appearFrom = from;
    return *popup;
}

// Remembers where the panel rests, which is the end of the slide in Show and the base for both
// off-screen points. The list of elements is rebuilt from the content panel, so anything added to
// it earlier is lost and extra elements have to be pushed afterwards.
void PopupPrompt::Awake() {
    _canvas = GetGameObject().GetComponent<ui::Canvas>();
    SetCanvasOn(false);
    if (_panel != nullptr)
        _startPosition = Rt(*_panel).AnchoredPosition();
    _interactableElements.clear();
    if (_popupContentPanel != nullptr)
        _interactableElements = _popupContentPanel->GetComponentsInChildren<ui::Selectable>(true);
}

void PopupPrompt::Start() {
    Hide(true);
}

// The tweens and the cancel handler hold pointers to this pop-up or its widgets, and _visiblePopup
// may too, so all of them are let go here. The event system may already be gone.
void PopupPrompt::OnDestroy() {
    KillTweens();
    if (_visiblePopup == this)
        _visiblePopup = nullptr;
    if (_cancelHandler != 0 && ui::EventSystem::Current() != nullptr)
        ui::EventSystem::Current()->RemoveCancelHandler(_cancelHandler);
    _cancelHandler = 0;
}

void PopupPrompt::KillTweens() {
    _fade.Kill();
    _slide.Kill();
}

void PopupPrompt::SetCanvasOn(bool on) {
    if (_canvas != nullptr)
        _canvas->SetEnabled(on);
}

void PopupPrompt::SetElementsInteractable(bool on) {
    _elementsOn = on;
    for (ui::Selectable* s : _interactableElements) s->SetInteractable(on);
}

// The key and the variables are kept, not just the finished text, so that the question can be
// translated again when the language changes.
void PopupPrompt::SetPromptText(const std::string& key, const std::vector<std::string>& variables) {
    _promptKey = key;
    _promptVariables = variables;
    if (_promptText != nullptr)
        _promptText->SetText(LocalizationManager::Text(key, variables));
}

void PopupPrompt::OnEnable() {
    // An open popup's question follows the language as every label does.
    _languageSubscription = LocalizationManager::OnLanguageChanged.Subscribe([this] {
        // An empty key means no question was set through SetPromptText, so there is nothing to
        // translate.
        if (!_promptKey.empty() && _promptText != nullptr)
            _promptText->SetText(LocalizationManager::Text(_promptKey, _promptVariables));
    });
}

// Pairs with OnEnable: the subscribed function holds this object, and a second enabling would
// otherwise subscribe it twice.
void PopupPrompt::OnDisable() {
    LocalizationManager::OnLanguageChanged.Unsubscribe(_languageSubscription);
}

void PopupPrompt::Show(bool playSounds, const std::string& soundOverride) {
    // The other pop-up is only hidden; neither of its callbacks runs, so being replaced does not
    // count as an answer.
    if (_visiblePopup != nullptr && _visiblePopup != this)
        _visiblePopup->Hide(false);
    _visiblePopup = this;
    SetCanvasOn(true);
    KillTweens();
    // One handler per showing: calling Show again while open keeps the first instead of stacking
    // another.
    if (ui::EventSystem* es = ui::EventSystem::Current(); es != nullptr && _cancelHandler == 0)
        _cancelHandler = es->PushCancelHandler([this] {
            // Returns false when another pop-up is the visible one, and true otherwise, even if
            // ClickOutside refuses to close: a pop-up that must be answered still uses up the
            // cancel action.
            if (_visiblePopup != this)
                return false;
            ClickOutside();
            return true;
        });
    if (_popupPanelBlocksRaycasts != nullptr) {
        ui::Image* backdrop = _popupPanelBlocksRaycasts;
        // Fades from the current alpha rather than from zero, so showing again in the middle of a
        // fade-out does not make the backdrop jump.
        _fade = engine::To([backdrop] { return backdrop->GetColor().a; },
                           [backdrop](float a) { backdrop->SetAlpha(a); }, BACKDROP_ALPHA, _appearDuration)
                    .SetEase(engine::Ease::OutSine);
    }
    if (_panel != nullptr) {
        ui::RectTransform& panel = Rt(*_panel);
        panel.SetAnchoredPosition(Offscreen(_appearFrom, _startPosition, false));
        _slide = engine::DOLocalMove(_panel->GetTransform(), {_startPosition.x, _startPosition.y, 0},
                                     _appearDuration)
                     .SetEase(engine::Ease::OutSine)
                     .OnComplete([this] {
                         // The buttons come on only when the panel has arrived, so after a Hide a
                         // tap during the slide gives no answer. The focus then goes to the accept
                         // button.
                         SetElementsInteractable(true);
                         if (ui::EventSystem* es = ui::EventSystem::Current();
                             es != nullptr && _acceptButton != nullptr)
                             es->SetFocus(_acceptButton);
                     });
    } else {
        SetElementsInteractable(true);
    }
    if (playSounds)
        SoundManager::Play(soundOverride.empty() ? _popupPromptSound : soundOverride);
}

// The state changes at once and only the picture takes time: the pop-up stops being the visible
// one and its elements go off before the animation, so a second tap while it leaves cannot answer
// again.
void PopupPrompt::Hide(bool instantly) {
    if (_visiblePopup == this)
        _visiblePopup = nullptr;
    SetElementsInteractable(false);
    if (ui::EventSystem* es = ui::EventSystem::Current(); es != nullptr) {
        if (_cancelHandler != 0)
            es->RemoveCancelHandler(_cancelHandler);
        // The null check is for pop-ups without a decline button, where having no focus at all
        // would equal the null pointer. Focus on anything else is left alone.
        if (es->Focused() == _acceptButton || (es->Focused() != nullptr && es->Focused() == _declineButton))
            es->SetFocus(nullptr);
    }
    _cancelHandler = 0;
    KillTweens();
    // An _appearDuration of 0.4 gives an exit of 0.2.
    const float duration = instantly ? 0.0f : _appearDuration * 0.5f;
    if (_popupPanelBlocksRaycasts != nullptr) {
        ui::Image* backdrop = _popupPanelBlocksRaycasts;
        if (instantly)
            backdrop->SetAlpha(0);
        else
            _fade = engine::To([backdrop] { return backdrop->GetColor().a; },
                               [backdrop](float a) { backdrop->SetAlpha(a); }, 0.0f, duration)
                        .SetEase(engine::Ease::OutSine);
    }
    // Without a panel there is no slide whose end could turn the canvas off, so it goes off here.
    if (_panel == nullptr) {
        SetCanvasOn(false);
        return;
    }
    const engine::Vector2 away = Offscreen(_appearFrom, _startPosition, true);
    if (instantly) {
        Rt(*_panel).SetAnchoredPosition(away);
        SetCanvasOn(false);
        return;
    }
    _slide = engine::DOLocalMove(_panel->GetTransform(), {away.x, away.y, 0}, duration)
                 .SetEase(engine::Ease::OutSine)
                 .OnComplete([this] {
                     // Shown again meanwhile: stays on.
                     if (_visiblePopup != this)
                         SetCanvasOn(false);
                 });
}

// Hiding comes first so that a callback may show this or another pop-up without having it hidden
// again afterwards. With _dontHideWhenAccepted the pop-up stays, and closing it is left to the
// callback or to a later call.
void PopupPrompt::OnAcceptButtonPressed() {
    if (!_dontHideWhenAccepted)
        Hide(false);
    if (m_acceptPrompt)
        m_acceptPrompt();
}

void PopupPrompt::OnDeclineButtonPressed() {
    Hide(false);
    if (m_declinePrompt)
        m_declinePrompt();
}

// Counts as declining, so m_declinePrompt runs even on a pop-up that has only an OK button. That
// is how a tap beside the profile's notices leads back to the profile.
void PopupPrompt::ClickOutside() {
    if (_cannotBeClosedByClickingOutside)
        return;
    SoundManager::Play(_popupCloseSound);
    OnDeclineButtonPressed();
}

// Closes without an answer: neither callback runs.
void PopupPrompt::HideVisiblePopupIfAny() {
    if (_visiblePopup != nullptr)
        _visiblePopup->Hide(false);
}

}  // namespace sw
