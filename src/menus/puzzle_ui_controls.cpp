/*
 * Lays out the options and hints popups and the solved screen's buttons, and carries out what
 * their controls ask for. BuildControls comes first: it creates the widgets, keeps pointers to
 * them and subscribes the handlers. RefreshControls copies the state of the managers into those
 * widgets, and runs at the end of the build and before the options or hints popup is shown. The
 * handlers pass the work on to the undo, advertisement, game and scene managers. The solved
 * screen's action is chosen when its label is refreshed and stored in _solvedAction, so a later
 * click does what the label says.
 */
#include <algorithm>
#include <cmath>

#include "ads/ads_manager.h"
#include "audio/sound_manager.h"
#include "data/game_manager.h"
#include "data/player_data_manager.h"
#include "data/scene_loader.h"
#include "gameplay/puzzle_manager.h"
#include "input/player_tools_manager.h"
#include "localization/localization_manager.h"
#include "localization/localized_text.h"
#include "menus/menu_widgets.h"
#include "menus/popup_prompt.h"
#include "menus/puzzle_selection_manager.h"
#include "menus/puzzle_ui_manager.h"
#include "online/firebase_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "themes/theme_listeners.h"
#include "ui/text_icon.h"
#include "undo/undo_manager.h"

// The puzzle screen's popups and the solved screen's buttons: how they are
// laid out, and what their controls do.

namespace sw {

namespace {

using ui::Rt;
using Mode = GameManager::GameMode;

using menu_widgets::BUTTON;
using menu_widgets::INK;
// Label opacity for a button that can't be used at the moment.
constexpr float DIMMED = 0.5f;

// A label that shows its key in the current language.
ui::Text& Label(engine::GameObject& widget, const char* key, float size, engine::Color color) {
    // The text is translated at once, so it is right before LocalizedText does anything.
    ui::Text& text = ui::AddText(widget, LocalizationManager::Text(key), size, color);
    text.SetAutoSize(true, 20, size);
    auto* localized = widget.AddComponent<LocalizedText>();
    localized->m_localizationKey = key;
    localized->_applyContentColorHtmlTag = false;
    // LocalizedText writes through this callback. It holds a reference to the text, which sits on
    // the same widget as the component.
    localized->m_setText = [&text](const std::string& s) { text.SetText(s); };
    return text;
}

// Adds a full-width button 120 high whose upper edge lies `top` units below the parent's upper
// edge. The text is returned through `label`, so callers can dim it later.
ui::Button& PanelButton(engine::Transform& parent, const char* name, const char* id, const char* key,
                        float top, ui::Text*& label) {
    ui::Button& button = ui::CreateButton(parent, name, id, "", BUTTON, {1, 1, 1, 1});
    Rt(button.GetGameObject()).Stretch({0, 1}, {1, 1}, {0, 0}, {0, 0});
    Rt(button.GetGameObject()).pivot = {0.5f, 1};
    Rt(button.GetGameObject()).sizeDelta = {0, 120};
    // The anchor is the parent's top edge and y grows upwards, hence the minus sign.
    Rt(button.GetGameObject()).SetAnchoredPosition({0, -top});
    // The popup's own colours, as its OK button has.
    engine::GameObject& text = button.GetTransform().GetChild(0)->GetGameObject();
    label = &Label(text, key, 44, {1, 1, 1, 1});
    return button;
}

// A row of the popup: its caption (with the value) above a slider.
ui::Slider& SliderRow(engine::Transform& parent, const char* id, float top, float min, float max,
                      ui::Text*& caption) {
    engine::GameObject& text = ui::CreateWidget(parent, "Caption");
    Rt(text).Stretch({0, 1}, {1, 1});
    Rt(text).pivot = {0.5f, 1};
    Rt(text).sizeDelta = {0, 70};
    Rt(text).SetAnchoredPosition({0, -top});
    caption = &ui::AddText(text, "", 42, INK);
    caption->SetAutoSize(true, 20, 42);
    engine::GameObject& row = ui::CreateWidget(parent, "Slider");
    Rt(row).Stretch({0, 1}, {1, 1}, {30, 0}, {30, 0});
    Rt(row).pivot = {0.5f, 1};
    // On a stretched widget this is a difference from the parent's width: -60 leaves 30 free on
    // each side.
    Rt(row).sizeDelta = {-60, 90};
    // The caption is 70 high, so the slider starts 6 below it. With its own height of 90, the
    // whole row ends 166 below `top`.
    Rt(row).SetAnchoredPosition({0, -top - 76});
    ui::AddImage(row, "Pill", {0.82f, 0.84f, 0.9f, 1}, true).SetBorderScale(0.5f);
    ui::Slider& slider = *row.AddComponent<ui::Slider>();
    slider.id = id;
    slider.minValue = min;
    slider.maxValue = max;
    // Both users count in steps: speed levels in one popup, tenths of the solution in the other.
    slider.wholeNumbers = true;
    engine::GameObject& fill = ui::CreateWidget(row.GetTransform(), "Fill");
    Rt(fill).Stretch();
    ui::AddImage(fill, "Pill", BUTTON, true).SetBorderScale(0.5f);
    slider.fillRect = &Rt(fill);
    engine::GameObject& handle = ui::CreateWidget(row.GetTransform(), "Handle");
    Rt(handle).Stretch({0, 0}, {0, 1});
    // Stretched over the row's height, the handle is 90 wide and 20 taller than the row, so 110
    // high.
    Rt(handle).sizeDelta = {90, 20};
    ui::AddImage(handle, "Circle", {0.2f, 0.33f, 0.7f, 1});
    slider.handleRect = &Rt(handle);
    return slider;
}

// A popup whose panel holds a title and the given rows, and an OK button.
PopupPrompt& OptionsLikePopup(const std::string& name, const char* titleKey, float height) {
    PopupPrompt& popup = PopupPrompt::Build(name, false);
    Rt(*popup._panel).sizeDelta = {900, height};
    Rt(popup._promptText->GetGameObject()).Stretch({0, 1}, {1, 1}, {48, 0}, {48, 0});
    Rt(popup._promptText->GetGameObject()).pivot = {0.5f, 1};
    Rt(popup._promptText->GetGameObject()).sizeDelta = {-96, 110};
    // The title takes the band from 30 to 140 below the panel's top.
    Rt(popup._promptText->GetGameObject()).SetAnchoredPosition({0, -30});
    popup.SetPromptText(titleKey);
    // The OK button along the bottom; the rows above it.
    Rt(*popup._popupContentPanel).Stretch({0, 0}, {1, 1}, {60, 40}, {60, 150});
    Rt(popup._acceptButton->GetGameObject()).Stretch({0.25f, 0}, {0.75f, 0});
    Rt(popup._acceptButton->GetGameObject()).pivot = {0.5f, 0};
    Rt(popup._acceptButton->GetGameObject()).sizeDelta = {0, 110};
    return popup;
}

}  // namespace

// Creates every control before the closing call to RefreshControls, which reads the pointers
// stored here. The click handlers capture `this`, so the manager has to outlive the buttons.
void PuzzleUIManager::BuildControls(engine::Transform& canvasRoot, ui::Button& optionsButton,
                                    ui::Button& hintsButton) {
    optionsButton.onClick.Subscribe([this] { ShowOptions(); });
    hintsButton.onClick.Subscribe([this] { ShowHintsPrompt(); });

    // Options: the game speed, resetting the board, leaving the puzzle.
    PopupPrompt& options = OptionsLikePopup("Puzzle/OptionsPopup", "HUD/Options", 980);
    _optionsPopupPrompt = &options;
    // Offsets from the top of the content: speed slider 0 to 166, reset 230 to 350, exit 380 to
    // 500, control modes 530 to 660. A taller row means moving those below it.
    engine::Transform& rows = options._popupContentPanel->GetTransform();
    _gameSpeedSlider =
        &SliderRow(rows, GAME_SPEED_SLIDER_ID, 0, static_cast<float>(GameManager::MIN_GAME_SPEED_LEVEL),
                   static_cast<float>(GameManager::MAX_GAME_SPEED_LEVEL), _gameSpeedText);
    _gameSpeedSlider->onValueChanged.Subscribe([this](float v) { OnGameSpeedChanged(v); }, this);
    ui::Text* resetLabel = nullptr;
    ui::Text* exitLabel = nullptr;
    _resetButton = &PanelButton(rows, "Reset", OPTIONS_RESET_ID, "HUD/Reset", 230, resetLabel);
    _resetButton->onClick.Subscribe([this] { ResetPuzzle(); });
    ui::Button& exit = PanelButton(rows, "Exit", OPTIONS_EXIT_ID, "HUD/Exit", 380, exitLabel);
    // The control mode: one button on the player, two, or the screen's pad.
    const char* modeIds[3] = {CONTROLS_ONE_BUTTON_ID, CONTROLS_TWO_BUTTONS_ID, CONTROLS_UI_BUTTONS_ID};
    const TextIcon::Icon modeIcons[3] = {TextIcon::Icon::Player1Button, TextIcon::Icon::Player2Buttons,
                                         TextIcon::Icon::PlayerUiButtons};
    // The loop index is cast to PlayerControlMode on a click and compared with the current mode on
    // a refresh, so the ids and icons must keep the order of that enum.
    for (int i = 0; i < 3; ++i) {
        ui::Button& mode = ui::CreateButton(rows, modeIds[i], modeIds[i], "", BUTTON, {1, 1, 1, 1});
        // Each button takes a third of the width. Only inner edges are inset, by 12 each, which
        // leaves 24 between neighbours and keeps the outer edges in line with the rows above.
        Rt(mode.GetGameObject())
            .Stretch({i / 3.0f, 1}, {(i + 1) / 3.0f, 1}, {i == 0 ? 0.0f : 12.0f, 0},
                     {i == 2 ? 0.0f : 12.0f, 0});
        Rt(mode.GetGameObject()).pivot = {0.5f, 1};
        Rt(mode.GetGameObject()).sizeDelta.y = 130;
        // Only y changes. The uneven insets put x off zero, for example -6 for the first button (0
        // on the left, 12 on the right), and setting it to 0 would shift the button.
        Rt(mode.GetGameObject()).SetAnchoredPosition({Rt(mode.GetGameObject()).AnchoredPosition().x, -530});
        auto* background = mode.GetGameObject().AddComponent<ThemeUiElement>();
        background->_themeColor = ThemeUiElement::ThemeColor::Button;
        // Kept so that RefreshControlModeButtons can recolour it when the mode changes.
        _controlModeBackgrounds[static_cast<std::size_t>(i)] = background;
        engine::GameObject& icon = mode.GetTransform().GetChild(0)->GetGameObject();
        icon.GetComponent<ui::Text>()->SetFontSize(80);
        Themed(icon, ThemeUiElement::ThemeColor::Content);
        icon.AddComponent<TextIcon>()->SetIcon(modeIcons[i]);
        mode.onClick.Subscribe([this, i] {
            if (PlayerToolsManager::Instance != nullptr)
                PlayerToolsManager::Instance->SetPlayerControlMode(
                    static_cast<PlayerToolsManager::PlayerControlMode>(i));
            RefreshControlModeButtons();
        });
    }
    // The popup closes first, and stays closed even if ExitPuzzle then returns early because a
    // scene is loading.
    exit.onClick.Subscribe([this] {
        if (_optionsPopupPrompt != nullptr)
            _optionsPopupPrompt->Hide(true);
        ExitPuzzle();
    });

    // Hints: how much of the solution, through the advertisement, or the
    // player's own best solution.
    PopupPrompt& hints = OptionsLikePopup("Puzzle/HintsPopup", "HUD/Hints", 980);
    _hintsPrompt = &hints;
    engine::Transform& hintRows = hints._popupContentPanel->GetTransform();
    // The slider counts tenths of the solution; HintsShare turns them into a fraction.
    _hintsPercentageSlider = &SliderRow(hintRows, HINTS_SLIDER_ID, 0, static_cast<float>(MIN_HINTS_TENTHS),
                                        static_cast<float>(MAX_HINTS_TENTHS), _hintsPercentageText);
    // Set before the handler below is subscribed. The caption gets its first text from
    // RefreshControls at the end.
    _hintsPercentageSlider->SetValue(static_cast<float>(DEFAULT_HINTS_TENTHS), false);
    _hintsPercentageSlider->onValueChanged.Subscribe([this](float) { RefreshHintsPercentageText(); }, this);
    _adButton = &PanelButton(hintRows, "AdButton", AD_BUTTON_ID, "HUD/Show hints", 230, _adButtonText);
    _adButton->onClick.Subscribe([this] { OnAdButtonClicked(); });
    _mySolutionButton =
        &PanelButton(hintRows, "MySolution", MY_SOLUTION_ID, "HUD/My solution", 380, _mySolutionButtonText);
    _mySolutionButton->onClick.Subscribe([this] { OnMySolutionButtonClicked(); });

    // These two popups are shared by several messages, so whoever shows one must first set its
    // text and replace the callbacks left by the previous use.
    _genericPrompt = &PopupPrompt::Build("Puzzle/Prompt", true);
    _genericInfo = &PopupPrompt::Build("Puzzle/Info", false);

    // The solved screen: the button that leads on, and one that closes it to
    // step through the solution.
    engine::GameObject& solved = ui::CreateWidget(canvasRoot, "SolvedButtons");
    Rt(solved).Stretch({0, 0}, {1, 0});
    Rt(solved).pivot = {0.5f, 0};
    // 20 free on each side, since the widget is stretched across the canvas.
    Rt(solved).sizeDelta = {-40, 170};
    Rt(solved).SetAnchoredPosition({0, 210});
    _solvedPanel = &solved;
    ui::Button& close = ui::CreateButton(solved.GetTransform(), "Close", SOLVED_CLOSE_ID, "",
                                         {0.55f, 0.57f, 0.62f, 1}, {1, 1, 1, 1});
    // Close takes the left 38% of the bar and the action button the rest.
    Rt(close.GetGameObject()).Stretch({0, 0}, {0.38f, 1}, {12, 16}, {12, 16});
    Themed(close.GetGameObject(), ThemeUiElement::ThemeColor::Button);
    Label(close.GetTransform().GetChild(0)->GetGameObject(), "HUD/Replay", 44, {1, 1, 1, 1});
    close.onClick.Subscribe([this] { OnHidePuzzleSolvedUI(); });
    _solvedActionButton =
        &ui::CreateButton(solved.GetTransform(), "Action", SOLVED_ACTION_ID, "", BUTTON, {1, 1, 1, 1});
    Rt(_solvedActionButton->GetGameObject()).Stretch({0.38f, 0}, {1, 1}, {12, 16}, {12, 16});
    Themed(_solvedActionButton->GetGameObject(), ThemeUiElement::ThemeColor::Accent);
    _solvedActionText = _solvedActionButton->GetGameObject().GetComponentInChildren<ui::Text>(true);
    _solvedActionText->SetFontSize(48);
    _solvedActionButton->onClick.Subscribe([this] { OnActionPuzzleSolvedUI(); });
    solved.SetActive(false);
    RefreshControls();
}

// Lights the button of the current mode and returns the others to the plain button colour. Without
// a tools manager the first button is lit.
void PuzzleUIManager::RefreshControlModeButtons() {
    const int current = PlayerToolsManager::Instance != nullptr
                            ? static_cast<int>(PlayerToolsManager::Instance->GetPlayerControlMode())
                            : 0;
    for (int i = 0; i < 3; ++i)
        if (ThemeUiElement* background = _controlModeBackgrounds[static_cast<std::size_t>(i)])
            background->SetThemeColor(
                i == current ? ThemeUiElement::ThemeColor::Accent : ThemeUiElement::ThemeColor::Button, false,
                1.0f);
}

// Brings the widgets up to date with the managers. Widgets and managers are checked for null, and
// without a GameManager the speed caption shows 1.
void PuzzleUIManager::RefreshControls() {
    RefreshControlModeButtons();
    if (_gameSpeedSlider != nullptr && GameManager::Instance != nullptr)
        _gameSpeedSlider->SetValue(static_cast<float>(GameManager::Instance->GameSpeedLevel()), false);
    if (_gameSpeedText != nullptr)
        _gameSpeedText->SetText(LocalizationManager::Text(
            "HUD/Game speed",
            {std::to_string(GameManager::Instance != nullptr ? GameManager::Instance->GameSpeedLevel()
                                                             : 1)}));
    RefreshHintsPercentageText();
    const bool own = GameManager::CurrentGameMode() == Mode::CreatedPuzzles;
    // Left alone for the player's own puzzles: ShowHintsPrompt shows their whole solution without
    // opening this popup.
    if (_adButton != nullptr && !own) {
        // Usable once the rewarded placement is ready.
        const auto enableAd = [this] {
            // This may be called some time after the request, so the pointers are checked again.
            if (_adButton == nullptr)
                return;
            _adButton->SetInteractable(true);
            if (_adButtonText != nullptr)
                _adButtonText->SetAlpha(1.0f);
        };
        // Disabled before the request is made: if the answer came at once, disabling afterwards
        // would undo it.
        _adButton->SetInteractable(false);
        if (_adButtonText != nullptr)
            _adButtonText->SetAlpha(DIMMED);
        if (AdsManager::Instance != nullptr)
            AdsManager::Instance->IsAdsReady(AdsManager::RewardedId(), enableAd);
        else
            enableAd();  // no advertising at all: the hints come at once
    }
    RefreshMySolutionButton();
    if (_mySolutionButton != nullptr) {
        // Interactable state and opacity come from the same test, so the label is dimmed exactly
        // when the button does not answer.
        _mySolutionButton->SetInteractable(MySolutionButtonInteractable());
        if (_mySolutionButtonText != nullptr)
            _mySolutionButtonText->SetAlpha(MySolutionButtonInteractable() ? 1.0f : DIMMED);
    }
    RefreshSolvedButtons();
}

void PuzzleUIManager::RefreshSolvedButtons() {
    // Stored before the check for a missing label, because OnActionPuzzleSolvedUI relies on it
    // either way.
    _solvedAction = ChooseSolvedAction();
    if (_solvedActionText == nullptr)
        return;
    const char* key = _solvedAction == SolvedAction::NextPuzzle ? "HUD/Next puzzle"
                      : _solvedAction == SolvedAction::Publish  ? "HUD/Publish"
                                                                : "HUD/Exit";
    _solvedActionText->SetText(LocalizationManager::Text(key));
}

void PuzzleUIManager::ShowOptions() {
    // The speed, control mode or language may have changed since the popup was last open.
    RefreshControls();
    if (_optionsPopupPrompt != nullptr) {
        _optionsPopupPrompt->SetPromptText("HUD/Options");  // in the language of now
        _optionsPopupPrompt->Show();
    }
}

void PuzzleUIManager::OnGameSpeedChanged(float value) {
    // Rounded rather than cut: a value of 2.9999 must give level 3, while a bare cast would give
    // 2.
    if (GameManager::Instance != nullptr)
        GameManager::Instance->SetGameSpeedLevel(static_cast<int>(std::nearbyint(value)));
    // The level is read back from the manager, so the caption shows what was stored and not what
    // was asked for.
    if (_gameSpeedText != nullptr)
        _gameSpeedText->SetText(LocalizationManager::Text(
            "HUD/Game speed",
            {std::to_string(GameManager::Instance != nullptr ? GameManager::Instance->GameSpeedLevel()
                                                             : 1)}));
}

// The board is reset only before play; at other times the click just closes the popup.
void PuzzleUIManager::ResetPuzzle() {
    if (UndoManager* undo = UndoManager::Instance; undo != nullptr && IsBeforePlay())
        undo->ResetPuzzle(UndoManager::ResetMode::ClearAllActionsIfFirstSnapshot);
    if (_optionsPopupPrompt != nullptr)
        _optionsPopupPrompt->Hide();
}

// The chosen part of the solution as a fraction: 7 tenths give 0.7. Without a slider the default
// is used.
float PuzzleUIManager::HintsShare() const {
    const float tenths = _hintsPercentageSlider != nullptr ? std::nearbyint(_hintsPercentageSlider->Value())
                                                           : static_cast<float>(DEFAULT_HINTS_TENTHS);
    return tenths / 10.0f;
}

void PuzzleUIManager::RefreshHintsPercentageText() {
    // 0.7 gives "70%". Rounding keeps a product that falls just under a whole number from losing
    // one percent.
    if (_hintsPercentageText != nullptr)
        _hintsPercentageText->SetText(std::to_string(static_cast<int>(std::lround(HintsShare() * 100.0f))) +
                                      "%");
}

// Either shows the whole solution at once or opens the hints popup, depending on the game mode
// and, for submitted puzzles, on the player's record.
void PuzzleUIManager::ShowHintsPrompt() {
    UndoManager* undo = UndoManager::Instance;
    const Mode mode = GameManager::CurrentGameMode();
    bool whole = mode == Mode::CreatedPuzzles;
    if (mode == Mode::SubmittedPuzzles) {
        // The whole stored solution, unless another player found a shorter
        // one than the player's own: then the popup lets them choose.
        whole = true;
        const std::shared_ptr<PuzzleData>& puzzle = PuzzleManager::CurrentPuzzleData;
        // If the data manager, the puzzle or a record of it is missing, `whole` stays true.
        if (PlayerDataManager* data = PlayerDataManager::Instance; data != nullptr && puzzle != nullptr)
            if (const auto record = data->GetPlayedPuzzleData(puzzle->m_guid))
                whole = !(PuzzleManager::Instance != nullptr &&
                          static_cast<int>(record->m_playerSolution.size()) >
                              PuzzleManager::Instance->GetPuzzleSolutionLength());
    }
    // This way no advertisement is asked for. The popup is hidden too, in case it is open.
    if (whole) {
        if (undo != nullptr)
            undo->ShowHints(1.0f, false);
        if (_hintsPrompt != nullptr)
            _hintsPrompt->Hide(true);
        return;
    }
    // Puts the advertisement button back to disabled until the placement reports ready, and
    // updates the other rows.
    RefreshControls();
    if (_hintsPrompt != nullptr) {
        _hintsPrompt->SetPromptText("HUD/Hints");
        _hintsPrompt->Show();
    }
}

void PuzzleUIManager::OnMySolutionButtonClicked() {
    if (UndoManager::Instance != nullptr)
        UndoManager::Instance->ShowMySolution();
    if (_hintsPrompt != nullptr)
        _hintsPrompt->Hide();
}

void PuzzleUIManager::OnAdButtonClicked() {
    // Read once and copied into the callbacks, so moving the slider while the advertisement runs
    // can't change what is given.
    const float share = HintsShare();
    if (_hintsPrompt != nullptr)
        _hintsPrompt->Hide();
    const auto give = [](float s) {
        if (UndoManager::Instance != nullptr)
            UndoManager::Instance->ShowHints(s, true);
    };
    const auto closed = [give, share] { give(share); };
    // Half or less is given in full even after a skip. With 8 tenths chosen, the player is told
    // first and gets 0.5 on accepting. Without the info popup the full share is given.
    const auto skipped = [this, give, share] {
        if (share <= 0.5f || _genericInfo == nullptr) {
            give(share);
            return;
        }
        // Skipped: more than half is not given.
        _genericInfo->SetPromptText("UI/Ad skipped but > 50%");
        // A click outside would close the popup without running the accept callback, and the half
        // share would be lost.
        _genericInfo->SetCannotBeClosedByClickingOutside(true);
        _genericInfo->m_acceptPrompt = [this, give] {
            give(0.5f);
            // The popup is shared with ShowInfo, whose messages would otherwise keep this
            // restriction.
            _genericInfo->SetCannotBeClosedByClickingOutside(false);
        };
        _genericInfo->Show();
    };
    // After an error no hints are given, only the message.
    const auto error = [this] { ShowInfo("UI/Ad error"); };
    // Without an advertisement manager the share is given as if the advertisement had been
    // watched.
    if (AdsManager::Instance != nullptr)
        AdsManager::Instance->ShowInterstitialAd(closed, skipped, error);
    else
        closed();
}

void PuzzleUIManager::ShowInfo(const char* key) {
    if (_genericInfo == nullptr)
        return;
    _genericInfo->SetPromptText(key);
    // Clears a callback left by an earlier use; otherwise accepting a plain message could give out
    // the half share of hints again.
    _genericInfo->m_acceptPrompt = nullptr;
    _genericInfo->Show();
}

void PuzzleUIManager::ShowLoseSolutionWarningPrompt(std::function<void()> onAccept) {
    // With no popup to ask through, the action goes ahead instead of being dropped.
    if (_genericPrompt == nullptr) {
        if (onAccept)
            onAccept();
        return;
    }
    _genericPrompt->SetPromptText("Gameplay/Lose solution");
    _genericPrompt->m_acceptPrompt = std::move(onAccept);
    // The popup is shared, so a decline callback from another use must not run here.
    _genericPrompt->m_declinePrompt = nullptr;
    _genericPrompt->Show(true);
}

// Returns the puzzle after the current one in the catalogue, or null when there is no game or
// puzzle, when the current one is not in the catalogue, or when it is the last.
std::shared_ptr<PuzzleData> PuzzleUIManager::NextBuiltInPuzzle() {
    const GameManager* game = GameManager::Instance;
    const std::shared_ptr<PuzzleData>& puzzle = PuzzleManager::CurrentPuzzleData;
    if (game == nullptr || puzzle == nullptr)
        return nullptr;
    // Until the selection screen keeps the browsed list, the catalogue is it.
    const int index = game->BuiltInPuzzleIndex(puzzle->m_guid);
    const auto& all = game->BuiltInPuzzles().m_puzzlesData;
    // With 10 puzzles, index 8 still has a successor, while index 9 gives 10 >= 10 and returns
    // null.
    if (index < 0 || index + 1 >= static_cast<int>(all.size()))
        return nullptr;
    // A copy, so the caller's puzzle is separate from the catalogue entry.
    return std::make_shared<PuzzleData>(all[static_cast<std::size_t>(index) + 1]);
}

PuzzleUIManager::SolvedAction PuzzleUIManager::ChooseSolvedAction() {
    switch (GameManager::CurrentGameMode()) {
        case Mode::NormalPuzzles: {
            const std::shared_ptr<PuzzleData> next = NextBuiltInPuzzle();
            const PlayerDataManager* data = PlayerDataManager::Instance;
            // Offered only if the next puzzle has no play record. A next puzzle already played, or
            // missing player data, leads to Exit instead.
            if (next != nullptr && data != nullptr && data->GetPlayedPuzzleData(next->m_guid) == nullptr)
                return SolvedAction::NextPuzzle;
            return SolvedAction::Exit;
        }
        case Mode::CreatedPuzzles:
            return SolvedAction::Publish;
        default:
            return SolvedAction::Exit;
    }
}

void PuzzleUIManager::ExitPuzzle() {
    // A second click while a scene is loading must not save the page or start another load.
    if (SceneLoader::Instance == nullptr || SceneLoader::Instance->IsLoading())
        return;
    // The browser opens again on the puzzle's page.
    const std::shared_ptr<PuzzleData>& puzzle = PuzzleManager::CurrentPuzzleData;
    if (GameManager::Instance != nullptr && puzzle != nullptr && engine::Runtime::HasCurrent()) {
        const int index = GameManager::Instance->BuiltInPuzzleIndex(puzzle->m_guid);
        // A puzzle outside the catalogue leaves the saved page as it is. The integer division
        // counts pages from 0, so the first PUZZLES_PER_PAGE puzzles give page 0.
        if (index >= 0)
            engine::Settings().SetInt(PuzzleSelectionManager::PageKey(GameManager::CurrentGameMode()),
                                      index / PUZZLES_PER_PAGE);
    }
    if (PuzzleManager::Instance != nullptr)
        PuzzleManager::Instance->OnExitingPuzzle();
    // The selection screen when the game has one; else the start screen's
    // stand-in, which opens a puzzle again.
    const bool selection = engine::Runtime::HasCurrent() && engine::Runtime::Current().Scenes().IsRegistered(
                                                                SceneLoader::PUZZLE_SELECTION_SCENE);
    SceneLoader::Instance->LoadScene(selection ? SceneLoader::PUZZLE_SELECTION_SCENE
                                               : SceneLoader::MAIN_MENU_SCENE);
}

// Goes back to the state before play with the actions kept, so the solution can be stepped
// through, and starts the puzzle music again.
void PuzzleUIManager::OnHidePuzzleSolvedUI() {
    RefreshMySolutionButton();
    if (UndoManager::Instance != nullptr)
        UndoManager::Instance->ResetPuzzle(UndoManager::ResetMode::DontClearActions);
    ChangeMainContext(_beforePlayContext);
    SoundManager::Play(sounds::PUZZLE_MUSIC);
}

void PuzzleUIManager::OnActionPuzzleSolvedUI() {
    // Uses the action stored by RefreshSolvedButtons instead of choosing again, so the click
    // matches the label.
    switch (_solvedAction) {
        case SolvedAction::NextPuzzle: {
            // Only the kind of action was stored, so the puzzle itself is looked up now and may
            // turn out to be null.
            std::shared_ptr<PuzzleData> next = NextBuiltInPuzzle();
            if (next == nullptr || SceneLoader::Instance == nullptr || SceneLoader::Instance->IsLoading())
                return;
            // Must run before CurrentPuzzleData is replaced, so that it still finds the puzzle
            // being left.
            if (PuzzleManager::Instance != nullptr)
                PuzzleManager::Instance->OnExitingPuzzle();
            // Replaced before the load is requested, so the puzzle scene starts with the new
            // puzzle.
            PuzzleManager::CurrentPuzzleData = std::move(next);
            SceneLoader::Instance->LoadScene(SceneLoader::PUZZLE_SCENE);
            return;
        }
        case SolvedAction::Publish:
            // Publishing needs a signed-in player; offline it says so.
            if (FirebaseManager::Instance == nullptr || !FirebaseManager::Instance->IsLoggedIn()) {
                ShowInfo("Gameplay/Not connected");
                return;
            }
            ShowInfo("Gameplay/Submit puzzle");
            return;
        case SolvedAction::Exit:
            ExitPuzzle();
            return;
    }
}

}  // namespace sw
