#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/tween.h"

namespace sw::ui {
class Button;
class Canvas;
class Image;
class Selectable;
class Text;
}  // namespace sw::ui

namespace sw {

// The one kind of popup (information, questions, option panels): a dimmed
// backdrop that catches every tap, and a panel that slides in from a side.
// Only one popup is visible at a time. Escape closes it as a tap outside
// does; Enter accepts.
class PopupPrompt : public engine::ComponentT<PopupPrompt> {
public:
    enum class AppearFrom { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    static constexpr float BACKDROP_ALPHA = 0.75f;

    ui::Image* _popupPanelBlocksRaycasts = nullptr;  // the backdrop
    engine::GameObject* _panel = nullptr;
    engine::Vector2 _startPosition{0.0f};
    AppearFrom _appearFrom = AppearFrom::Bottom;
    float _appearDuration = 0.3f;
    bool _dontHideWhenAccepted = false;
    bool _cannotBeClosedByClickingOutside = false;
    ui::Text* _promptText = nullptr;
    engine::GameObject* _popupContentPanel = nullptr;
    std::vector<ui::Selectable*> _interactableElements;
    std::string _popupPromptSound = "Popup";
    std::string _popupCloseSound = "Popup close";
    std::function<void()> m_acceptPrompt;
    std::function<void()> m_declinePrompt;
    ui::Button* _acceptButton = nullptr;
    ui::Button* _declineButton = nullptr;

    // A popup on its own canvas over every screen: the text, an accept button
    // and, for a question, a decline button. Ids are "<name>/Accept" and
    // "<name>/Decline"; the backdrop is "<name>/Outside".
    static PopupPrompt& Build(const std::string& name, bool question, AppearFrom from = AppearFrom::Bottom);

    PopupPrompt() = default;
    PopupPrompt(const PopupPrompt& other);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SetPromptText(const std::string& promptTextLocalizationKey,
                       const std::vector<std::string>& variables = {});
    void Show(bool playSounds = true, const std::string& soundOverride = {});
    void Hide(bool instantly = false);
    void OnAcceptButtonPressed();
    void OnDeclineButtonPressed();
    void ClickOutside();
    void SetCannotBeClosedByClickingOutside(bool cannot) { _cannotBeClosedByClickingOutside = cannot; }

    static void HideVisiblePopupIfAny();
    static bool HasVisiblePopup() { return _visiblePopup != nullptr; }
    static PopupPrompt* VisiblePopup() { return _visiblePopup; }

    // Whether its interactive elements are on (after the slide in).
    bool ElementsInteractable() const { return _elementsOn; }

private:
    void SetElementsInteractable(bool on);
    void SetCanvasOn(bool on);
    void KillTweens();

    static inline thread_local PopupPrompt* _visiblePopup = nullptr;
    ui::Canvas* _canvas = nullptr;
    engine::Tween _fade, _slide;
    int _cancelHandler = 0;
    std::string _promptKey;
    std::vector<std::string> _promptVariables;
    engine::SubscriptionId _languageSubscription = 0;
    bool _elementsOn = false;
};

}  // namespace sw
