/*
 * Fills one card of the strip from a theme record and keeps its menu, its selection state and its
 * applied line up to date. SetThemeData decodes the record, paints the card in that theme and has
 * its picture rendered through the shared materials. RefreshUI then tells the card whether it is
 * selected and whether its theme is the applied one. The menu methods switch between the card's
 * contexts and share one cloud listener, which is started on opening and stopped on closing,
 * hiding or destruction. The menu's actions are handed on to the browser or the theme manager.
 */
#include "theme_browser/theme_preview_ui.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "localization/localization_manager.h"
#include "online/firebase_manager.h"
#include "online/firestore_data.h"
#include "platform/engine/ease.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "theme_browser/generate_theme_preview.h"
#include "theme_browser/online_theme_info_ui.h"
#include "theme_browser/theme_selection_manager.h"
#include "themes/theme_listeners.h"
#include "themes/theme_manager.h"
#include "themes/theme_serializer.h"
#include "ui/ui_contexts_manager.h"

namespace sw {

using engine::Color;

namespace {

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

void Show(ui::Button* button, bool shown) {
    if (button != nullptr)
        button->GetGameObject().SetActive(shown);
}

// A button without a ThemeUiElement keeps the colour it has.
void Paint(ui::Button* button, ThemeUiElement::ThemeColor color) {
    if (button == nullptr)
        return;
    if (auto* element = button->GetGameObject().GetComponent<ThemeUiElement>())
        element->SetThemeColor(color, false, 1.0f);
}

}  // namespace

// The sine runs from about -1 to 1 over rows 0 to 24, so s eases from 0 to 1 instead of growing
// evenly. Row 0 gives the bottom colour, row 12 has s = 0.5, an even mix, and row 24 gives the top
// colour.
Color ThemePreviewUI::GradientRow(const Theme& theme, int row) {
    // The constants as the stored look has them (not pi): the rows of every
    // copy of the game come out the same.
    const float s = (std::sin(static_cast<float>(row) / 24.0f * 3.14f - 1.57f) + 1.0f) * 0.5f;
    const Color top = theme.m_backgroundTopColor, bottom = theme.m_backgroundBottomColor;
    Color c = top * s + bottom * (1.0f - s);
    // Rounds a channel to a step of 1/255, as an 8-bit colour would hold it: 0.5 becomes 127.5,
    // then 128, then about 0.502. The clamp keeps channels outside 0 to 1 in range.
    const auto byte = [](float v) { return std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// The tween writes to the line's transform and the listener's callback holds a bare pointer to
// this card, so both must end before the card does.
void ThemePreviewUI::OnDestroy() {
    _isAppliedThemeTween.Kill();
    StopListener();
}

// An id of 0 means that no listener runs. The id is cleared even when the manager has gone, so a
// further call does nothing.
void ThemePreviewUI::StopListener() {
    if (_themeListener != 0 && FirebaseManager::Instance != nullptr)
        FirebaseManager::Instance->StopListener(_themeListener);
    _themeListener = 0;
}

ui::RectTransform& ThemePreviewUI::GetRectTransform() {
    return ui::Rt(GetGameObject());
}

// Records are compared by pointer, so another object with the same guid still fills the card
// again.
void ThemePreviewUI::SetThemeData(std::shared_ptr<ThemeData> themeData,
                                  GenerateThemePreview* generateThemePreview) {
    if (themeData == nullptr || themeData == _themeData)
        return;
    // The record is taken over before it is decoded, so a record that does not read still changes
    // the title and the buttons.
    _themeData = std::move(themeData);
    RefreshButtons();
    std::shared_ptr<Theme> theme;
    try {
        theme = ThemeSerializer::FromZippedShortTheme(_themeData->m_guid, _themeData->m_jsonZipped);
    } catch (const std::exception&) {
        // A record that no longer reads keeps the card's last look; the
        // title still says which record it is.
    }
    if (_themeTitle != nullptr) {
        // The ink travels inside the text as a colour tag. The fixed dark colour stands in when
        // there is no theme to ask.
        const Color ink = theme != nullptr ? theme->UiContentColorWithTint() : Color{0.13f, 0.14f, 0.18f, 1};
        _themeTitle->SetText("<color=" + LocalizationManager::ToHtmlStringRGB(ink) + ">" +
                             _themeData->GetShortID() + "</color>");
    }
    if (theme == nullptr)
        return;
    // Entry i is row i counted from the bottom, and the curve reaches the top colour at entry 24,
    // so the gradient is meant to have 25 images.
    for (std::size_t i = 0; i < _themeBackgroundGradient.size(); ++i)
        _themeBackgroundGradient[i]->SetColor(GradientRow(*theme, static_cast<int>(i)));
    const Color overlay = WithAlpha(theme->UiContentColorWithTint(), OVERLAY_ALPHA);
    if (_themeTitleBackground != nullptr)
        _themeTitleBackground->SetColor(theme->UiBackgroundColorWithTint());
    for (ui::Image* image :
         {_themeTitleBackgroundOverlay, _themePreviewImageOverlay, _appliedThemeLineOverlay})
        if (image != nullptr)
            image->SetColor(overlay);
    if (_appliedThemeLine != nullptr)
        _appliedThemeLine->SetColor(theme->UiAccentColorWithTint());

    // The picture: the shared materials take the card's theme for the shot.
    if (generateThemePreview != nullptr && ThemeManager::Instance != nullptr) {
        // This has to come before FillTexture2D, since the shot shows whatever theme the shared
        // materials hold then. The browser calls RefreshVisuals(nullptr) once it has placed its
        // cards, to give the materials back to the current theme.
        ThemeManager::Instance->RefreshVisuals(theme);
        // The texture is made once per card and drawn over for later records, so the image needs
        // it set a single time.
        if (_gameplayElementsTexture == nullptr) {
            _gameplayElementsTexture = generateThemePreview->GetEmptyTexture2D();
            if (_themePreviewImage != nullptr)
                _themePreviewImage->SetTexture(_gameplayElementsTexture);
        }
        generateThemePreview->FillTexture2D(*_gameplayElementsTexture);
    }
}

void ThemePreviewUI::RefreshButtons() {
    // Apply is the main action outside the player's own themes.
    Show(_applyThemeButton, true);
    Paint(_applyThemeButton, _mode == Mode::CreatedThemes ? ThemeUiElement::ThemeColor::Button
                                                          : ThemeUiElement::ThemeColor::Accent);
    Show(_editThemeButton, _mode == Mode::CreatedThemes);
    Show(_deleteThemeButton, _mode == Mode::CreatedThemes || _mode == Mode::ThemesLibrary);
    // The sign-in state is read at this moment; a later sign-in shows on the card at its next
    // RefreshButtons.
    const bool signedIn = FirebaseManager::Instance != nullptr && FirebaseManager::Instance->IsSignedIn();
    if (_onlineThemeInfo != nullptr)
        _onlineThemeInfo->SetActive(
            signedIn &&
            (_mode == Mode::SubmittedThemes || _mode == Mode::OnlineThemes || _mode == Mode::ThemesLibrary));
}

void ThemePreviewUI::RefreshUI(bool isCurrentTheme, const std::shared_ptr<ThemeData>& appliedThemeData,
                               bool instantTweens) {
    // A card that stays selected keeps its menu open (applying from the menu
    // refreshes every card); any other change closes it.
    const bool keepMenu = isCurrentTheme && _selected && _menuStatus == MenuStatus::Opening;
    // The click catcher is shared by the cards, so only a card whose own menu is being closed here
    // turns it off.
    if (!keepMenu && _menuStatus == MenuStatus::Opening && ThemeSelectionManager::Instance != nullptr)
        ThemeSelectionManager::Instance->ActivateClickAnywhereToCloseThemePreviewMenu(false);
    // Written after keepMenu was worked out, because that test needs to know whether the card was
    // selected before this call.
    _selected = isCurrentTheme;
    if (!keepMenu)
        _menuStatus = MenuStatus::Closing;
    // Scripts and tests name the selected card's controls without knowing
    // which card of the pool it is; the others keep names of their own.
    const std::string prefix =
        isCurrentTheme ? std::string("ThemeSelection/") : "ThemeSelection/" + GetGameObject().Name() + "/";
    // The selected card's button is "ThemeSelection/Apply", while a card named X has
    // "ThemeSelection/X/Apply". The ids are set again at each refresh because the selection moves
    // between cards.
    for (auto [button, name] : {std::pair{_menuButton, "Menu"}, std::pair{_applyThemeButton, "Apply"},
                                std::pair{_editThemeButton, "Edit"}, std::pair{_deleteThemeButton, "Delete"}})
        if (button != nullptr)
            button->id = prefix + name;
    if (_contexts != nullptr && !keepMenu)
        _contexts->ChangeContext(isCurrentTheme ? _menuAvailable : nullptr);
    if (!keepMenu)
        StopListener();
    // Compared by guid, because the applied record may be a different object from the one in the
    // list.
    const bool applied = appliedThemeData != nullptr && _themeData != nullptr &&
                         appliedThemeData->m_guid == _themeData->m_guid;
    // The running tween stops before the scale is read, so the next one starts from where the line
    // stands.
    _isAppliedThemeTween.Kill();
    if (_appliedThemeLine == nullptr)
        return;
    engine::Transform& line = _appliedThemeLine->GetTransform();
    const engine::Vector3 scale = line.LocalScale();
    const float target = applied ? 1.0f : 0.0f;
    const bool moving = applied ? scale.x < 1.0f : scale.x > 0.0f;
    if (!moving || instantTweens) {
        line.SetLocalScale({target, scale.y, scale.z});
        return;
    }
    // The time shrinks with the distance left: a line at scale 0.4 that grows to 1 takes 0.6 *
    // 0.25 = 0.15 seconds, so a reversed tween keeps its pace.
    const float seconds = std::abs(target - scale.x) * TWEENS_DURATION;
    _isAppliedThemeTween = engine::DOScaleX(line, target, seconds).SetEase(engine::Ease::OutSine);
}

void ThemePreviewUI::ToggleMenu() {
    if (_menuStatus == MenuStatus::Opening) {
        CloseMenu();
        return;
    }
    _menuStatus = MenuStatus::Opening;
    if (_contexts != nullptr)
        _contexts->ChangeContext(_menuOpen);
    if (ThemeSelectionManager::Instance != nullptr)
        ThemeSelectionManager::Instance->ActivateClickAnywhereToCloseThemePreviewMenu(true);
    // RefreshButtons activates the info object only for a signed-in player in a mode that shows
    // it, so its active state decides here whether to listen.
    if (_onlineThemeInfo != nullptr && _onlineThemeInfo->ActiveSelf() && _onlineThemeInfoUI != nullptr &&
        FirebaseManager::Instance != nullptr && _themeData != nullptr) {
        // _themeListener holds a single id; an older listener must be stopped before its id is
        // overwritten, or it could no longer be stopped.
        StopListener();
        _themeListener = FirebaseManager::Instance->GetCreatedThemesListener(
            _themeData->m_guid, [this](std::optional<FirestoreData::CreatedThemeFromFirestore> theme) {
                _onlineThemeInfoUI->UpdateInfo(theme);
            });
    }
}

// A selected card goes back to showing its menu button; a card that has lost the selection keeps
// the context it has.
void ThemePreviewUI::CloseMenu() {
    _menuStatus = MenuStatus::Closing;
    if (_contexts != nullptr && _selected)
        _contexts->ChangeContext(_menuAvailable);
    if (ThemeSelectionManager::Instance != nullptr)
        ThemeSelectionManager::Instance->ActivateClickAnywhereToCloseThemePreviewMenu(false);
    StopListener();
}

// Unlike CloseMenu, this takes the menu button away as well and leaves the click catcher alone. It
// serves cards that go back to the pool and screens that are being left.
void ThemePreviewUI::HideMenu() {
    _menuStatus = MenuStatus::Closing;
    if (_contexts != nullptr)
        _contexts->ChangeContext(nullptr);
    StopListener();
}

void ThemePreviewUI::ApplyTheme() {
    // The browser hears the change and moves every card's applied line.
    if (ThemeManager::Instance != nullptr)
        ThemeManager::Instance->SetAppliedThemeData(_themeData);
}

// The browser edits its own selected record, not this card's _themeData; the two agree as long as
// the menu is open on the selected card.
void ThemePreviewUI::EditTheme() {
    if (ThemeSelectionManager::Instance != nullptr)
        ThemeSelectionManager::Instance->EditTheme();
    CloseMenu();
}

void ThemePreviewUI::DeleteTheme() {
    if (ThemeSelectionManager::Instance != nullptr)
        ThemeSelectionManager::Instance->ShowDeleteThemePrompt();
    CloseMenu();
}

// The card passes its record and not its slot, since it is moved along the strip. The browser
// decides whether the tap selects the card or toggles its menu.
void ThemePreviewUI::RequestFocus() {
    if (ThemeSelectionManager::Instance != nullptr && _themeData != nullptr)
        ThemeSelectionManager::Instance->RequestFocus(_themeData);
}

}  // namespace sw
