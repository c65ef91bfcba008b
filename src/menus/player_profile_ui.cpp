/*
 * Builds the profile pop-up out of widgets and keeps it in step with the player's document while
 * it is open. Build wires the controls once; Open fills them from the last known document,
 * registers a listener and shows the pop-up, and later documents arrive through RefreshData.
 * _editingUsername decides whether the name's label or its input field is active, and _listener is
 * 0 when there is nothing to stop. Only one PopupPrompt is visible at a time, so the log-out
 * question and the notices replace the profile, and their callbacks call Open to bring it back.
 */
#include "menus/player_profile_ui.h"

#include <algorithm>

#include "localization/localization_manager.h"
#include "menus/fit_to_screen.h"
#include "menus/menu_widgets.h"
#include "menus/popup_prompt.h"
#include "online/firebase_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "ui/text_icon.h"

namespace sw {

using ui::Rt;
using ThemeColor = ThemeUiElement::ThemeColor;

namespace {

// Indexed by PlayerProfileUI::Counter, as are the icons below and the values in CounterTexts, so
// the three lists must keep the same order. Counter 3, PuzzleLikes, takes "UI/Puzzle likes" and
// the heart. A missing entry would still compile and leave a null key.
constexpr std::array<const char*, PlayerProfileUI::COUNTER_COUNT> COUNTER_KEYS = {
    "UI/Puzzles solved", "UI/Online stars",     "UI/Puzzles submitted",
    "UI/Puzzle likes",   "UI/Themes submitted", "UI/Theme likes"};
constexpr std::array<TextIcon::Icon, PlayerProfileUI::COUNTER_COUNT> COUNTER_ICONS = {
    TextIcon::Icon::Check, TextIcon::Icon::Star,  TextIcon::Icon::Puzzle,
    TextIcon::Icon::Heart, TextIcon::Icon::Theme, TextIcon::Icon::Heart};

}  // namespace

// Both creator scores are shown as likes: puzzleCreatorScore lands in slot 3 and themeCreatorScore
// in slot 5.
std::array<std::string, PlayerProfileUI::COUNTER_COUNT> PlayerProfileUI::CounterTexts(
    const std::optional<FirestoreData::PlayerData>& d) {
    std::array<std::string, COUNTER_COUNT> texts;
    if (!d) {
        texts.fill("-");
        return texts;
    }
    const std::array<int32_t, COUNTER_COUNT> values = {d->puzzlesSolvedCount,    d->onlineStars,
                                                       d->puzzlesSubmittedCount, d->puzzleCreatorScore,
                                                       d->themesSubmittedCount,  d->themeCreatorScore};
    // A negative count is shown as zero: -2 gives "0", while 17 gives "17".
    for (std::size_t k = 0; k < values.size(); ++k) texts[k] = std::to_string(std::max(values[k], 0));
    return texts;
}

// The pop-up is made without a decline button, as it asks nothing. The three other pop-ups are
// kept as plain pointers, so they must live as long as the profile can use them; only options may
// be null.
PlayerProfileUI& PlayerProfileUI::Build(PopupPrompt& prompt, PopupPrompt& info, PopupPrompt* options) {
    PopupPrompt& popup = PopupPrompt::Build("Profile", false);
    popup.SetPromptText("UI/Profile");
    engine::GameObject& body = menu_widgets::OptionPanel(popup, 1400);
    popup._panel->AddComponent<FitToScreen>()->height = 1400;
    PlayerProfileUI* p = body.AddComponent<PlayerProfileUI>();
    p->_popup = &popup;
    p->_prompt = &prompt;
    p->_info = &info;
    p->_options = options;
    engine::Transform& t = body.GetTransform();

    // The name, or its field while editing, and the edit button.
    engine::GameObject& name = ui::CreateWidget(t, "Name");
    Rt(name).Stretch({0, 0.84f}, {1, 1}, {10, 6}, {10, 6});
    engine::GameObject& shown = ui::CreateWidget(name.GetTransform(), "Shown");
    Rt(shown).Stretch({0, 0}, {1, 1}, {20, 0}, {150, 0});
    Rt(shown).id = USERNAME_ID;
    p->_usernameText = &ui::AddText(shown, "-", 60, menu_widgets::INK, ui::HorizontalAlign::Left);
    p->_usernameText->SetAutoSize(true, 20, 60);
    p->_usernameText->SetWrap(false);
    Themed(shown, ThemeColor::Content);
    engine::GameObject& field = ui::CreateWidget(name.GetTransform(), "Field");
    Rt(field).Stretch({0, 0}, {1, 1}, {0, 0}, {150, 0});
    ui::AddImage(field, "Rounded", {0.86f, 0.88f, 0.93f, 1}, true);
    p->_usernameInput = field.AddComponent<ui::InputField>();
    p->_usernameInput->id = USERNAME_INPUT_ID;
    p->_usernameInput->characterLimit = FirebaseManager::USERNAME_MAX_LENGTH;
    engine::GameObject& typed = ui::CreateWidget(field.GetTransform(), "Typed");
    Rt(typed).Stretch({0, 0}, {1, 1}, {24, 4}, {24, 4});
    p->_usernameInput->textComponent =
        &ui::AddText(typed, "", 54, menu_widgets::INK, ui::HorizontalAlign::Left);
    engine::GameObject& caret = ui::CreateWidget(typed.GetTransform(), "Caret");
    Rt(caret).sizeDelta = {4, 60};
    p->_usernameInput->caret = &ui::AddImage(caret, "White", menu_widgets::INK);
    // The label and the field share the same row, so one of them has to be inactive;
    // RefreshUsernameUI swaps them.
    field.SetActive(false);
    p->_editButton = &menu_widgets::IconButton(name.GetTransform(), "Edit", EDIT_ID, TextIcon::Icon::Edit);
    Rt(p->_editButton->GetGameObject()).Pin({1, 0.5f}, {-10, 0}, {130, 130});
    // With the pivot on its right edge the button covers the stretch from 140 to 10 units left of
    // the row's end, inside the 150 that the label and the field leave free.
    Rt(p->_editButton->GetGameObject()).pivot = {1, 0.5f};
    p->_editIcon = p->_editButton->GetGameObject().GetComponentInChildren<ui::Text>(true);
    p->_editButton->onClick.Subscribe([p] { p->ToggleUsernameEditing(); });
    // Being in this list lets the pop-up's Show and Hide switch these controls together with its
    // own buttons.
    popup._interactableElements.push_back(p->_usernameInput);
    popup._interactableElements.push_back(p->_editButton);

    // Six counters, two columns of three, each an icon, its count, its name.
    engine::GameObject& counters = ui::CreateWidget(t, "Counters");
    Rt(counters).Stretch({0, 0.18f}, {1, 0.82f}, {0, 0}, {0, 0});
    for (int k = 0; k < COUNTER_COUNT; ++k) {
        // Cells fill row by row from the top. Counter 3 gets column 1, row 1, so its anchors run
        // from 0.5 to 1 across and from 1/3 to 2/3 up; the row is subtracted from 1 because
        // anchors count from the bottom.
        const float column = static_cast<float>(k % 2), row = static_cast<float>(k / 2);
        engine::GameObject& cell = ui::CreateWidget(counters.GetTransform(), "Counter" + std::to_string(k));
        Rt(cell).Stretch({column / 2, 1.0f - (row + 1) / 3}, {(column + 1) / 2, 1.0f - row / 3}, {8, 8},
                         {8, 8});
        ui::AddImage(cell, "Rounded", {1, 1, 1, 0.35f}, true);
        engine::GameObject& icon = ui::CreateWidget(cell.GetTransform(), "Icon");
        Rt(icon).Stretch({0, 0.4f}, {0.4f, 1}, {6, 6}, {6, 6});
        p->_counterIcons[static_cast<std::size_t>(k)] =
            &menu_widgets::IconLabel(icon, COUNTER_ICONS[static_cast<std::size_t>(k)], 64);
        engine::GameObject& count = ui::CreateWidget(cell.GetTransform(), "Count");
        Rt(count).Stretch({0.4f, 0.4f}, {1, 1}, {6, 6}, {12, 6});
        Rt(count).id = std::string(COUNTER_ID) + std::to_string(k);
        // The dash is more than decoration: RefreshData reads it as "no number yet" and sets the
        // first real count without a punch.
        ui::Text& value = ui::AddText(count, "-", 64, menu_widgets::INK, ui::HorizontalAlign::Left);
        value.SetAutoSize(true, 20, 64);
        value.SetWrap(false);
        Themed(count, ThemeColor::Content);
        p->_counterTexts[static_cast<std::size_t>(k)] = &value;
        engine::GameObject& label = ui::CreateWidget(cell.GetTransform(), "Name");
        Rt(label).Stretch({0, 0}, {1, 0.4f}, {8, 6}, {8, 0});
        menu_widgets::KeyLabel(label, COUNTER_KEYS[static_cast<std::size_t>(k)], 30)
            .SetAutoSize(true, 12, 30);
    }

    // Logging out.
    ui::Button& logout =
        menu_widgets::KeyButton(t, "Logout", LOGOUT_ID, "UI/Log out", TextIcon::Icon::Exit, true);
    Rt(logout.GetGameObject()).Stretch({0.2f, 0.02f}, {0.8f, 0.15f}, {0, 0}, {0, 0});
    logout.onClick.Subscribe([p] { p->Logout(); });
    popup._interactableElements.push_back(&logout);
    return *p;
}

// Also the way back from the notices and from a declined log-out, so it may run many times. Any
// earlier listener is stopped first, or its id would be overwritten and it could no longer be
// stopped. The last known document fills the labels before the pop-up appears, or dashes do when
// there is none.
void PlayerProfileUI::Open() {
    StopListening();
    FirebaseManager* firebase = FirebaseManager::Instance;
    RefreshData(firebase != nullptr ? firebase->LastPlayerData() : std::nullopt);
    if (firebase != nullptr)
        _listener = firebase->GetPlayerDataListener(
            [this](std::optional<FirestoreData::PlayerData> d) { RefreshData(d); });
    ResetUsernameEdition();
    _popup->Show();
}

void PlayerProfileUI::Close() {
    StopListening();
    _popup->Hide();
}

void PlayerProfileUI::Update(float) {
    // Closing the pop-up (its button, a tap outside) ends the listening.
    if (_listener != 0 && PopupPrompt::VisiblePopup() != _popup && !_editingUsername)
        StopListening();
}

// Clearing the id makes a second call do nothing. When the FirebaseManager is already gone the id
// is simply forgotten.
void PlayerProfileUI::StopListening() {
    if (_listener != 0 && FirebaseManager::Instance != nullptr)
        FirebaseManager::Instance->StopListener(_listener);
    _listener = 0;
}

void PlayerProfileUI::RefreshData(const std::optional<FirestoreData::PlayerData>& d) {
    _hasData = d.has_value();
    _editButton->SetInteractable(_hasData);
    _usernameInput->SetInteractable(_hasData);
    if (d) {
        // A document that arrives while the player types must not overwrite the field. The hidden
        // label still takes the new name, so the comparison on confirming is made against the
        // latest one.
        if (!_editingUsername)
            _usernameInput->SetText(d->username);
        _usernameText->SetText(d->username);
    } else {
        _usernameText->SetText("-");
    }
    const auto texts = CounterTexts(d);
    for (int k = 0; k < COUNTER_COUNT; ++k) {
        ui::Text* text = _counterTexts[static_cast<std::size_t>(k)];
        if (text->GetText() == texts[static_cast<std::size_t>(k)])
            continue;
        // A number that moves while the player looks gets a punch; the
        // dashes before the first document do not count.
        const bool moved = text->GetText() != "-" && d.has_value();
        text->SetText(texts[static_cast<std::size_t>(k)]);
        if (moved)
            Punch(k);
    }
}

// Each counter owns two neighbouring tweens, the number's and the icon's: counter 4 uses slots 8
// and 9. The previous punch is ended before the next starts, so two tweens do not pull at the same
// scale when counts change quickly.
void PlayerProfileUI::Punch(int counter) {
    std::array<ui::Text*, 2> parts = {_counterTexts[static_cast<std::size_t>(counter)],
                                      _counterIcons[static_cast<std::size_t>(counter)]};
    for (std::size_t k = 0; k < parts.size(); ++k) {
        engine::Tween& tween = _punches[static_cast<std::size_t>(counter) * 2 + k];
        tween.Kill(true);
        tween = engine::DOPunchScale(parts[k]->GetGameObject().GetTransform(), engine::Vector3(0.25f), 0.25f,
                                     10, 1.0f);
    }
}

// Leaves editing without sending, so typed text is dropped. Open relies on this: after a refused
// name the profile comes back with the label and the old name.
void PlayerProfileUI::ResetUsernameEdition() {
    _editingUsername = false;
    RefreshUsernameUI(false);
}

// The first press opens the field, the second confirms it. The waiting time is checked on both
// presses, and a refusal shows the notice with the remaining time instead of changing the mode.
void PlayerProfileUI::ToggleUsernameEditing() {
    FirebaseManager* firebase = FirebaseManager::Instance;
    std::string remaining;
    if (firebase == nullptr || !firebase->CanChangeUsername(remaining)) {
        _info->SetPromptText("UI/Too early to change username", {remaining});
        _info->m_acceptPrompt = [this] { Open(); };
        _info->m_declinePrompt = [this] { Open(); };
        _info->Show();
        return;
    }
    // Taken before the flip, as only leaving the editing mode may send a name: the first press
    // passes false, the second true.
    const bool wasEditing = _editingUsername;
    _editingUsername = !_editingUsername;
    RefreshUsernameUI(wasEditing);
}

// Brings the row in line with _editingUsername. The name is sent only when editing has just ended
// and sendToFirebase is set.
void PlayerProfileUI::RefreshUsernameUI(bool sendToFirebase) {
    FirebaseManager* firebase = FirebaseManager::Instance;
    if (_editingUsername) {
        // The dash stands for a missing name and must not become text to edit.
        _usernameInput->SetText(_usernameText->GetText() == "-" ? "" : _usernameText->GetText());
        _usernameInput->BeginEdit();
    } else if (sendToFirebase) {
        _usernameInput->EndEdit();
        const std::string name = _usernameInput->GetText();
        // An unchanged name skips both the validation and the request.
        if (name != _usernameText->GetText()) {
            const std::string error = FirebaseManager::UsernameValidationError(name);
            if (!error.empty()) {
                _info->SetPromptText(error);
                _info->m_acceptPrompt = [this] { Open(); };
                _info->m_declinePrompt = [this] { Open(); };
                _info->Show();
            } else if (firebase != nullptr) {
                firebase->ChangeUsername(name);
                // The label takes the new name at once instead of waiting for the listener to
                // deliver the changed document.
                _usernameText->SetText(name);
            }
        }
    }
    _usernameText->GetGameObject().SetActive(!_editingUsername);
    _usernameInput->GetGameObject().SetActive(_editingUsername);
    if (_editIcon != nullptr)
        _editIcon->SetText(
            TextIcon::Character(_editingUsername ? TextIcon::Icon::Check : TextIcon::Icon::Edit));
}

void PlayerProfileUI::Logout() {
    _prompt->SetPromptText("UI/Log out confirm");
    // Showing the question hides the profile, so declining has to open it again. Both callbacks
    // are set on each call because the prompt belongs to the caller and may carry others.
    _prompt->m_declinePrompt = [this] { Open(); };
    _prompt->m_acceptPrompt = [this] {
        // The listener ends before the session does, so it is not left registered for a player who
        // has logged out. The menu is told next, and the options appear last.
        StopListening();
        if (FirebaseManager::Instance != nullptr)
            FirebaseManager::Instance->Logout();
        if (onLoggedOut)
            onLoggedOut();
        if (_options != nullptr)
            _options->Show();
    };
    _prompt->Show();
}

void PlayerProfileUI::OnDestroy() {
    // The listener's callback holds this object, so it must not outlive it.
    StopListening();
    for (engine::Tween& tween : _punches) tween.Kill();
}

}  // namespace sw
