/*
 * Builds the whole main menu in code and answers its buttons. Build creates the widgets and
 * pop-ups while the manager object is inactive and activates it last, so the lifecycle methods
 * find their pointers set. UI contexts decide which section is visible: a button changes the
 * context, and the change comes back through OnMainContextChanged, which moves the decoration and
 * remembers the open sub-menu. Buttons that lead to another scene go through OpenSection, which
 * checks the conditions before it sets the game mode and loads. The option handlers pass their
 * widget's value on to managers that may be absent.
 */
#include "menus/main_menu_manager.h"

#include <cstdio>

#include "audio/sound_manager.h"
#include "data/achievements_manager.h"
#include "data/player_data_manager.h"
#include "data/scene_loader.h"
#include "localization/localization_manager.h"
#include "localization/localized_text.h"
#include "menus/badge.h"
#include "menus/leaderboard_ui.h"
#include "menus/main_menu_decoration.h"
#include "menus/menu_widgets.h"
#include "menus/player_profile_ui.h"
#include "menus/popup_prompt.h"
#include "menus/puzzle_selection_manager.h"
#include "online/firebase_manager.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_builder.h"
#include "themes/theme_manager.h"
#include "ui/text_icon.h"
#include "ui/ui_contexts_manager.h"
#include "util/objects_pool.h"

namespace sw {

namespace {

using Mode = GameManager::GameMode;
using ui::Rt;
using ThemeColor = ThemeUiElement::ThemeColor;
using SoundType = SoundsData::SoundType;

std::string T(std::string_view key, const std::vector<std::string>& variables = {}) {
    return LocalizationManager::Text(key, variables);
}

// A column of buttons filling `panel` from the top, one row each.
ui::Button& Row(engine::GameObject& panel, int row, int rows, const char* name, const char* id,
                const char* key, TextIcon::Icon icon) {
    ui::Button& button = menu_widgets::KeyButton(panel.GetTransform(), name, id, key, icon, true);
    // Rows count from the top while anchors grow upwards, hence the subtraction from 1: row 0 of 3
    // spans the anchors 2/3 to 1, row 2 spans 0 to 1/3.
    const float h = 1.0f / static_cast<float>(rows);
    Rt(button.GetGameObject())
        .Stretch({0, 1.0f - h * static_cast<float>(row + 1)}, {1, 1.0f - h * static_cast<float>(row)},
                 {0, 10}, {0, 10});
    return button;
}

// A section panel at the bottom centre of the screen.
engine::GameObject& SectionPanel(engine::Transform& root, const char* name, float height) {
    engine::GameObject& panel = ui::CreateWidget(root, name);
    Rt(panel).Pin({0.5f, 0}, {0, 40}, {860, height});
    // With the pivot on its bottom edge the panel stands 40 units above the screen's edge and
    // grows upwards, whatever height it is given.
    Rt(panel).pivot = {0.5f, 0};
    return panel;
}

// A labelled line of the options panel: its label on the left half.
engine::GameObject& OptionLine(engine::GameObject& body, int line, int lines, const char* name,
                               const char* key) {
    engine::GameObject& row = ui::CreateWidget(body.GetTransform(), name);
    const float h = 1.0f / static_cast<float>(lines);
    Rt(row).Stretch({0, 1.0f - h * static_cast<float>(line + 1)}, {1, 1.0f - h * static_cast<float>(line)},
                    {30, 6}, {30, 6});
    engine::GameObject& label = ui::CreateWidget(row.GetTransform(), "Label");
    // The label ends at 0.45 of the width. The controls that callers add start at 0.47 or are
    // pinned to the right edge, which keeps the two apart.
    Rt(label).Stretch({0, 0}, {0.45f, 1});
    menu_widgets::KeyLabel(label, key, 42, ui::HorizontalAlign::Left);
    return row;
}

// Builds a slider with the whole steps 0 to 10 out of a track, a fill and a handle. It has no link
// to the sound yet: Start sets its value from the mixer, and Build subscribes the handler that
// sends changes back.
ui::Slider& VolumeSlider(engine::GameObject& row, const char* id) {
    engine::GameObject& track = ui::CreateWidget(row.GetTransform(), "Slider");
    Rt(track).Stretch({0.47f, 0.3f}, {1, 0.7f});
    ui::AddImage(track, "Pill", {0.86f, 0.88f, 0.93f, 1}, true).SetBorderScale(0.4f);
    ui::Slider* slider = track.AddComponent<ui::Slider>();
    slider->id = id;
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    engine::GameObject& fill = ui::CreateWidget(track.GetTransform(), "Fill");
    Rt(fill).Stretch();
    ui::AddImage(fill, "Pill", menu_widgets::BUTTON, true).SetBorderScale(0.4f);
    Themed(fill, ThemeColor::Accent);
    slider->fillRect = &Rt(fill);
    engine::GameObject& handle = ui::CreateWidget(track.GetTransform(), "Handle");
    Rt(handle).Stretch();
    Rt(handle).sizeDelta = {56, 24};
    ui::AddImage(handle, "Circle", {1, 1, 1, 1});
    Themed(handle, ThemeColor::Button);
    slider->handleRect = &Rt(handle);
    return *slider;
}

}  // namespace

MainMenuManager& MainMenuManager::Build() {
    ui::Canvas& canvas = ui::CreateCanvas("MainMenu", 0);
    engine::Transform& root = canvas.GetTransform();
    engine::GameObject* managerObject = engine::CreateGameObject("MainMenuManager");
    // Inactive while it is being built: the lifecycle methods use the widget pointers without
    // checking most of them, so they must not run before the pointers are set. The activation is
    // therefore the last step of this method.
    managerObject->SetActive(false);
    MainMenuManager* m = managerObject->AddComponent<MainMenuManager>();
    UIContextsManager* contexts = managerObject->AddComponent<UIContextsManager>();
    m->_contexts = contexts;
    // Copies kept from an earlier screen are gone with it.
    ObjectsPool::Clear();
    m->_looks = BoardModel::CreateLooks();
    m->_decoration = &MainMenuDecoration::Build(m->_looks);
    m->_mainMenuContext = menu_widgets::Context("Main Menu");
    m->_sectionsContext = menu_widgets::Context("Main Menu - Sections");
    m->_puzzlesMenuContext = menu_widgets::Context("Main Menu - Puzzles Menu");
    m->_themesMenuContext = menu_widgets::Context("Main Menu - Themes Menu");

    // The game's name at the top.
    engine::GameObject& title = ui::CreateWidget(root, "Title");
    Rt(title).Stretch({0, 1}, {1, 1});
    Rt(title).pivot = {0.5f, 1};
    // The anchors already span the full width, so -80 leaves 40 units free on either side, while
    // 220 is the plain height.
    Rt(title).sizeDelta = {-80, 220};
    Rt(title).SetAnchoredPosition({0, -40});
    menu_widgets::KeyLabel(title, "UI/Game title", 150);
    Themed(title, ThemeColor::Accent);
    menu_widgets::ShownIn(*contexts, title, {m->_mainMenuContext}, "Title");

    // The options and the profile, in the top corners.
    ui::Button& options = menu_widgets::IconButton(root, "Options", OPTIONS_ID, TextIcon::Icon::Cog);
    Rt(options.GetGameObject()).Pin({1, 1}, {-30, -280}, {140, 140});
    Rt(options.GetGameObject()).pivot = {1, 1};
    options.onClick.Subscribe([m] { m->ShowOptions(); });
    menu_widgets::ShownIn(*contexts, options.GetGameObject(), {m->_mainMenuContext}, "Options");
    ui::Button& profile =
        menu_widgets::KeyButton(root, "Profile", PROFILE_ID, "UI/Log in", TextIcon::Icon::Profile, true);
    Rt(profile.GetGameObject()).Pin({0, 1}, {30, -280}, {420, 140});
    Rt(profile.GetGameObject()).pivot = {0, 1};
    m->_profileInfoButton = &profile;
    // Counts on the label being the button's first child. The same child carries the LocalizedText
    // that is switched off below; left on, it could write its own key's text over the one set by
    // UpdateProfileButtonStatusText.
    m->_profileInfoButtonText = profile.GetTransform().GetChild(0)->GetGameObject().GetComponent<ui::Text>();
    // Its text depends on the sign-in, not on one key.
    if (auto* localized = profile.GetTransform().GetChild(0)->GetGameObject().GetComponent<LocalizedText>())
        localized->SetEnabled(false);
    profile.onClick.Subscribe([m] { m->UpdateProfileButtonStatus(); });
    menu_widgets::ShownIn(*contexts, profile.GetGameObject(), {m->_mainMenuContext}, "Profile");

    // The sections: Play, and the two sub-menus.
    engine::GameObject& sections = SectionPanel(root, "Sections", 560);
    ui::Button& play = Row(sections, 0, 3, "Play", PLAY_ID, "UI/Play", TextIcon::Icon::Player1Button);
    play.onClick.Subscribe([m] { m->Play(); });
    ui::Button& puzzles = Row(sections, 1, 3, "Puzzles", PUZZLES_ID, "UI/Puzzles", TextIcon::Icon::Puzzle);
    puzzles.onClick.Subscribe([m] { m->PuzzlesSubMenu(); });
    ui::Button& themes = Row(sections, 2, 3, "Themes", THEMES_ID, "UI/Themes", TextIcon::Icon::Theme);
    themes.onClick.Subscribe([m] { m->ThemesSubMenu(); });
    menu_widgets::ShownIn(*contexts, sections, {m->_sectionsContext}, "Sections");

    // Hangs a round red counter on a button's top right corner and returns its Badge for one of
    // the two lists. Each count is shown twice, on the section's button and on the search button
    // in its sub-menu, so the number leads the player from one to the other.
    const auto badge = [](ui::Button& button) {
        engine::GameObject& b = ui::CreateWidget(button.GetTransform(), "Badge");
        Rt(b).Pin({1, 1}, {-6, -6}, {64, 64});
        Rt(b).pivot = {1, 1};
        ui::AddImage(b, "Circle", {0.86f, 0.2f, 0.2f, 1});
        engine::GameObject& count = ui::CreateWidget(b.GetTransform(), "Count");
        Rt(count).Stretch();
        Badge* badgeComponent = b.AddComponent<Badge>();
        badgeComponent->_countText = &ui::AddText(count, "", 34, {1, 1, 1, 1});
        return badgeComponent;
    };
    m->_newOnlinePuzzlesBadges.push_back(badge(puzzles));
    m->_newOnlineThemesBadges.push_back(badge(themes));

    engine::GameObject& puzzleMenu = SectionPanel(root, "PuzzlesMenu", 900);
    Row(puzzleMenu, 0, 5, "CreatePuzzle", CREATE_PUZZLE_ID, "UI/Create puzzle", TextIcon::Icon::Edit)
        .onClick.Subscribe([m] { m->CreatePuzzle(); });
    ui::Button& searchPuzzle =
        Row(puzzleMenu, 1, 5, "SearchPuzzle", SEARCH_PUZZLE_ID, "UI/Search puzzle", TextIcon::Icon::Search);
    searchPuzzle.onClick.Subscribe([m] { m->SearchPuzzle(); });
    m->_newOnlinePuzzlesBadges.push_back(badge(searchPuzzle));
    Row(puzzleMenu, 2, 5, "Library", PUZZLES_LIBRARY_ID, "UI/Puzzle library", TextIcon::Icon::Library)
        .onClick.Subscribe([m] { m->OpenPuzzlesLibrary(); });
    Row(puzzleMenu, 3, 5, "Leaderboards", PUZZLES_LEADERBOARDS_ID, "UI/Leaderboards",
        TextIcon::Icon::Leaderboard)
        .onClick.Subscribe([m] { m->OpenPuzzlesLeaderboards(); });
    Row(puzzleMenu, 4, 5, "Back", BACK_PUZZLES_ID, "UI/Back", TextIcon::Icon::Exit).onClick.Subscribe([m] {
        m->BackToSections();
    });
    menu_widgets::ShownIn(*contexts, puzzleMenu, {m->_puzzlesMenuContext}, "PuzzlesMenu");

    engine::GameObject& themeMenu = SectionPanel(root, "ThemesMenu", 900);
    Row(themeMenu, 0, 5, "CreateTheme", CREATE_THEME_ID, "UI/Create theme", TextIcon::Icon::Edit)
        .onClick.Subscribe([m] { m->CreateTheme(); });
    ui::Button& searchTheme =
        Row(themeMenu, 1, 5, "SearchTheme", SEARCH_THEME_ID, "UI/Search theme", TextIcon::Icon::Search);
    searchTheme.onClick.Subscribe([m] { m->SearchTheme(); });
    m->_newOnlineThemesBadges.push_back(badge(searchTheme));
    Row(themeMenu, 2, 5, "Library", THEMES_LIBRARY_ID, "UI/Theme library", TextIcon::Icon::Library)
        .onClick.Subscribe([m] { m->OpenThemesLibrary(); });
    Row(themeMenu, 3, 5, "Leaderboards", THEMES_LEADERBOARDS_ID, "UI/Leaderboards",
        TextIcon::Icon::Leaderboard)
        .onClick.Subscribe([m] { m->OpenThemesLeaderboards(); });
    Row(themeMenu, 4, 5, "Back", BACK_THEMES_ID, "UI/Back", TextIcon::Icon::Exit).onClick.Subscribe([m] {
        m->BackToSections();
    });
    menu_widgets::ShownIn(*contexts, themeMenu, {m->_themesMenuContext}, "ThemesMenu");

    // The popups.
    m->_genericInfo = &PopupPrompt::Build("MainMenuInfo", false);
    m->_genericPrompt = &PopupPrompt::Build("MainMenuPrompt", true);

    m->_optionsPopupPrompt = &PopupPrompt::Build("OptionsPopup", false, PopupPrompt::AppearFrom::Top);
    m->_leaderboardUI = &LeaderboardUI::Build(*m->_genericInfo);
    m->_playerProfileUI =
        &PlayerProfileUI::Build(*m->_genericPrompt, *m->_genericInfo, m->_optionsPopupPrompt);
    // Logging out happens inside the profile pop-up; without this callback the menu's button would
    // go on offering the profile to a player who is signed out.
    m->_playerProfileUI->onLoggedOut = [m] { m->UpdateProfileButtonStatusText(); };
    PopupPrompt& optionsPopup = *m->_optionsPopupPrompt;
    optionsPopup.SetPromptText("UI/Options");
    engine::GameObject& body = menu_widgets::OptionPanel(optionsPopup, 1560);
    constexpr int LINES = 8;
    engine::GameObject& battery = OptionLine(body, 0, LINES, "Battery", "UI/Battery saving");
    engine::GameObject& box = ui::CreateWidget(battery.GetTransform(), "Toggle");
    Rt(box).Pin({1, 0.5f}, {0, 0}, {100, 100});
    Rt(box).pivot = {1, 0.5f};
    ui::AddImage(box, "Rounded", {0.86f, 0.88f, 0.93f, 1}, true).SetBorderScale(0.5f);
    m->_batterySavingModeToggle = box.AddComponent<ui::Toggle>();
    m->_batterySavingModeToggle->id = BATTERY_ID;
    engine::GameObject& check = ui::CreateWidget(box.GetTransform(), "Check");
    Rt(check).Stretch({0, 0}, {1, 1}, {8, 8}, {8, 8});
    m->_batterySavingModeToggle->graphic = &menu_widgets::IconLabel(check, TextIcon::Icon::Check, 70);
    Themed(check, ThemeColor::Accent);
    m->_batterySavingModeToggle->onValueChanged.Subscribe([m](bool) { m->ToggleBatterySavingMode(); });

    m->_musicVolumeSlider = &VolumeSlider(OptionLine(body, 1, LINES, "Music", "UI/Music volume"), MUSIC_ID);
    m->_musicVolumeSlider->onValueChanged.Subscribe([m](float) { m->ChangeMusicVolume(); });
    m->_uiVolumeSlider =
        &VolumeSlider(OptionLine(body, 2, LINES, "Interface", "UI/Interface volume"), UI_VOLUME_ID);
    m->_uiVolumeSlider->onValueChanged.Subscribe([m](float) { m->ChangeUIVolume(); });
    m->_gameplayVolumeSlider =
        &VolumeSlider(OptionLine(body, 3, LINES, "Gameplay", "UI/Gameplay volume"), GAMEPLAY_VOLUME_ID);
    m->_gameplayVolumeSlider->onValueChanged.Subscribe([m](float) { m->ChangeGameplayVolume(); });

    engine::GameObject& language = OptionLine(body, 4, LINES, "Language", "UI/Language");
    ui::Button& previous =
        menu_widgets::ArrowButton(language.GetTransform(), "Previous", PREVIOUS_LANGUAGE_ID, false);
    Rt(previous.GetGameObject()).Pin({0.47f, 0.5f}, {0, 0}, {90, 90});
    Rt(previous.GetGameObject()).pivot = {0, 0.5f};
    previous.onClick.Subscribe([m] { m->PreviousLanguage(); });
    ui::Button& next = menu_widgets::ArrowButton(language.GetTransform(), "Next", NEXT_LANGUAGE_ID, true);
    Rt(next.GetGameObject()).Pin({1, 0.5f}, {0, 0}, {90, 90});
    Rt(next.GetGameObject()).pivot = {1, 0.5f};
    next.onClick.Subscribe([m] { m->NextLanguage(); });
    engine::GameObject& languageName = ui::CreateWidget(language.GetTransform(), "Name");
    // Leaves 100 units free on both sides, room for the arrows of 90 units.
    Rt(languageName).Stretch({0.47f, 0}, {1, 1}, {100, 0}, {100, 0});
    m->_languageText = &menu_widgets::KeyLabel(languageName, "UI/Language name", 42);
    Rt(languageName).id = LANGUAGE_ID;

    engine::GameObject& theme = OptionLine(body, 5, LINES, "DefaultTheme", "UI/Default theme");
    ui::Button& themeButton =
        menu_widgets::IconButton(theme.GetTransform(), "Switch", DEFAULT_THEME_ID, TextIcon::Icon::LightMode);
    Rt(themeButton.GetGameObject()).Pin({1, 0.5f}, {0, 0}, {110, 110});
    Rt(themeButton.GetGameObject()).pivot = {1, 0.5f};
    // The icon component and its text are looked up once and kept, because RefreshDefaultThemeIcon
    // later changes the symbol through one and the alpha through the other. The symbol given above
    // lasts only until Start.
    m->_defaultThemeIcon = themeButton.GetGameObject().GetComponentInChildren<TextIcon>(true);
    m->_defaultThemeIconGraphic = themeButton.GetGameObject().GetComponentInChildren<ui::Text>(true);
    themeButton.onClick.Subscribe([m] { m->ToggleDefaultTheme(); });

    engine::GameObject& contact = OptionLine(body, 6, LINES, "Contact", "UI/Contact");
    ui::Button& mail =
        menu_widgets::IconButton(contact.GetTransform(), "Mail", CONTACT_ID, TextIcon::Icon::Mail);
    Rt(mail.GetGameObject()).Pin({1, 0.5f}, {0, 0}, {110, 110});
    Rt(mail.GetGameObject()).pivot = {1, 0.5f};
    mail.onClick.Subscribe([m] { m->ContactMeButton(); });

    engine::GameObject& achievements = ui::CreateWidget(body.GetTransform(), "Achievements");
    Rt(achievements).Stretch({0, 0}, {1, 1.0f / LINES}, {30, 6}, {30, 6});
    m->_achievementsText = &ui::AddText(achievements, "", 36, menu_widgets::INK, ui::HorizontalAlign::Left);
    m->_achievementsText->SetAutoSize(true, 18, 36);
    Rt(achievements).id = ACHIEVEMENTS_ID;
    Themed(achievements, ThemeColor::Content);

    // Collected after the last option has been added, because the search finds only what exists by
    // now. An option created further down would be missing from the pop-up's list.
    optionsPopup._interactableElements = body.GetComponentsInChildren<ui::Selectable>(true);
    if (optionsPopup._acceptButton != nullptr)
        optionsPopup._interactableElements.push_back(optionsPopup._acceptButton);

    // Has to be set before the activation, so that the contexts manager has a context to begin
    // with. Start replaces it when the player comes back to a sub-menu.
    contexts->_initialContext = m->_sectionsContext;
    managerObject->SetActive(true);
    return *m;
}

void MainMenuManager::Awake() {
    Instance = this;
}

void MainMenuManager::OnEnable() {
    // Both events belong to classes and not to this object, so they can outlive the menu. The
    // handles are kept for OnDisable: a lambda left subscribed would be called with a `this` that
    // is gone.
    _languageSubscription = LocalizationManager::OnLanguageChanged.Subscribe([this] {
        // These texts are written by code and do not follow a language change by themselves.
        RefreshOptionTexts();
        UpdateProfileButtonStatusText();
    });
    _contextSubscription = UIContextsManager::OnMainContextChanged.Subscribe(
        [this](const UIContext* previous, const UIContext* current) {
            OnMainContextChanged(previous, current);
        });
}

void MainMenuManager::OnDisable() {
    LocalizationManager::OnLanguageChanged.Unsubscribe(_languageSubscription);
    UIContextsManager::OnMainContextChanged.Unsubscribe(_contextSubscription);
}

void MainMenuManager::OnDestroy() {
    // The tween writes to the theme icon's graphic, which must not be touched after the menu is
    // gone.
    _themeTween.Kill();
    // Cleared only if it still points here: when the next menu has already put itself into
    // Instance, its pointer must survive the end of the old one.
    if (Instance == this)
        Instance = nullptr;
}

void MainMenuManager::Start() {
    // Leaving for the menu ends the browsing.
    PuzzleSelectionManager::PuzzlesData.clear();
    const GameManager* game = GameManager::Instance;
    // The `false` here and on the sliders sets the value without a notification. Otherwise filling
    // in the saved values would call the change handlers, which would write the same values back.
    _batterySavingModeToggle->SetIsOn(game != nullptr && game->BatterySavingModeOn(), false);
    if (const SoundManager* sound = SoundManager::Instance) {
        _musicVolumeSlider->SetValue(sound->GetMixerVolume(SoundType::Music), false);
        _uiVolumeSlider->SetValue(sound->GetMixerVolume(SoundType::UI), false);
        _gameplayVolumeSlider->SetValue(sound->GetMixerVolume(SoundType::Gameplay), false);
    }
    RefreshDefaultThemeIcon();
    if (ThemeManager::Instance != nullptr)
        ThemeManager::Instance->ResetSwitchesColors();
    // The flags come from OnMainContextChanged and tell which sub-menu was open when the player
    // left. With neither set, the sections chosen in Build stay the start.
    if (_wasInThePuzzlesSection)
        _contexts->_initialContext = _puzzlesMenuContext;
    else if (_wasInTheThemesSection)
        _contexts->_initialContext = _themesMenuContext;
    // The contexts manager may already have opened the context set in Build. The comparison
    // changes it only where needed and so avoids a second change to the same context.
    if (_contexts->GetCurrentContext() != _contexts->_initialContext)
        _contexts->ChangeContext(_contexts->_initialContext);
    // The badges tell what was published since the player last looked, and
    // follow the service while the menu is open.
    const FirebaseManager* firebase = FirebaseManager::Instance;
    // Without the service both counts are 0. The first values are set here by hand, because the
    // callbacks below only report later changes.
    RefreshNewOnlinePuzzlesBadges(firebase != nullptr ? firebase->m_newCreatedPuzzles : 0);
    RefreshNewOnlineThemesBadges(firebase != nullptr ? firebase->m_newCreatedThemes : 0);
    // The callbacks go through Instance and capture nothing. They may still be registered when the
    // menu is gone, and then they find a null pointer and do nothing.
    FirebaseManager::Screens.refreshNewOnlinePuzzlesBadges = [](int count) {
        if (Instance != nullptr)
            Instance->RefreshNewOnlinePuzzlesBadges(count);
    };
    FirebaseManager::Screens.refreshNewOnlineThemesBadges = [](int count) {
        if (Instance != nullptr)
            Instance->RefreshNewOnlineThemesBadges(count);
    };
    UpdateProfileButtonStatusText();
    RefreshOptionTexts();
}

void MainMenuManager::OnMainContextChanged(const UIContext* previous, const UIContext* current) {
    if (current == nullptr) {
        // The menu is being left.
        if (_decoration != nullptr)
            _decoration->Shrink();
        // Returns before the flags are touched, so the sub-menu that was open stays remembered
        // when the menu is left.
        return;
    }
    DoPlayerJumpAnimation();
    // The first context has no predecessor. Were it to set the flags, opening on the sections
    // would clear them before Start has read them, and the way back to the sub-menu would be lost.
    if (previous == nullptr)
        return;
    // Going back to the sections makes both flags false, so the next menu opens on the sections
    // again.
    _wasInThePuzzlesSection = current == _puzzlesMenuContext;
    _wasInTheThemesSection = current == _themesMenuContext;
}

void MainMenuManager::DoPlayerJumpAnimation() {
    if (_decoration != nullptr)
        _decoration->DoPlayerJumpAnimation();
}

// Walks the built-in puzzles in order and gives the index of the first one without a solved
// record. A puzzle never played has no record and counts as unsolved; without player data the
// answer is therefore 0. When all are solved it is the last index, and for an empty list or
// without a game manager it is 0, so the result is never negative.
int MainMenuManager::FirstUnsolvedBuiltInPuzzle() {
    const GameManager* game = GameManager::Instance;
    const PlayerDataManager* data = PlayerDataManager::Instance;
    if (game == nullptr)
        return 0;
    const auto& puzzles = game->BuiltInPuzzles().m_puzzlesData;
    for (std::size_t i = 0; i < puzzles.size(); ++i) {
        const auto record = data != nullptr ? data->GetPlayedPuzzleData(puzzles[i].m_guid) : nullptr;
        if (record == nullptr || !record->m_solved)
            return static_cast<int>(i);
    }
    return puzzles.empty() ? 0 : static_cast<int>(puzzles.size()) - 1;
}

// The page goes into the settings before the scene opens. Pages count from 0 through the integer
// division: the puzzle with index PUZZLES_PER_PAGE - 1 is the last on page 0, the next one the
// first on page 1.
void MainMenuManager::Play() {
    // Play goes on where the player is: the page of the first unsolved puzzle.
    engine::Settings().SetInt(PuzzleSelectionManager::PageKey(Mode::NormalPuzzles),
                              FirstUnsolvedBuiltInPuzzle() / PuzzleSelectionManager::PUZZLES_PER_PAGE);
    OpenSection(Mode::NormalPuzzles, SceneLoader::PUZZLE_SELECTION_SCENE, false, nullptr);
}

void MainMenuManager::PuzzlesSubMenu() {
    const PlayerDataManager* data = PlayerDataManager::Instance;
    // The sub-menu opens as soon as there is one record of a played puzzle; the test counts
    // records and does not look at whether they are solved. Missing player data counts as no
    // record.
    if (data == nullptr || data->m_playedPuzzlesData.GetData().Count() == 0) {
        ShowInfo("UI/Solve puzzles first");
        return;
    }
    _contexts->ChangeContext(_puzzlesMenuContext);
}

void MainMenuManager::ThemesSubMenu() {
    const PlayerDataManager* data = PlayerDataManager::Instance;
    // The same condition as for the puzzles, so the two sub-menus become available together.
    if (data == nullptr || data->m_playedPuzzlesData.GetData().Count() == 0) {
        ShowInfo("UI/Solve puzzles first");
        return;
    }
    _contexts->ChangeContext(_themesMenuContext);
}

void MainMenuManager::BackToSections() {
    _contexts->ChangeContext(_sectionsContext);
}

void MainMenuManager::CreatePuzzle() {
    OpenSection(Mode::CreatedPuzzles, SceneLoader::PUZZLE_SELECTION_SCENE, false, nullptr);
}

void MainMenuManager::SearchPuzzle() {
    // Hands itself over as the retry: after a successful sign-in the search opens without a second
    // click, and the sign-in check is made again on the way.
    OpenSection(Mode::OnlinePuzzles, SceneLoader::PUZZLE_SELECTION_SCENE, true, [this] { SearchPuzzle(); });
}

void MainMenuManager::OpenPuzzlesLibrary() {
    OpenSection(Mode::PuzzlesLibrary, SceneLoader::PUZZLE_SELECTION_SCENE, false, nullptr);
}

void MainMenuManager::CreateTheme() {
    OpenSection(Mode::CreatedThemes, SceneLoader::THEME_SELECTION_SCENE, false, nullptr);
}

void MainMenuManager::SearchTheme() {
    OpenSection(Mode::OnlineThemes, SceneLoader::THEME_SELECTION_SCENE, true, [this] { SearchTheme(); });
}

void MainMenuManager::OpenThemesLibrary() {
    OpenSection(Mode::ThemesLibrary, SceneLoader::THEME_SELECTION_SCENE, false, nullptr);
}

void MainMenuManager::OpenPuzzlesLeaderboards() {
    const FirebaseManager* firebase = FirebaseManager::Instance;
    // Checked here because the leaderboard is a pop-up and does not pass through OpenSection. The
    // retry calls this method again, which then gets beyond this test.
    if (firebase == nullptr || !firebase->IsSignedIn()) {
        ShowNotConnected([this] { OpenPuzzlesLeaderboards(); });
        return;
    }
    _leaderboardUI->Open(Leaderboard::ONLINE_STARS);
}

void MainMenuManager::OpenThemesLeaderboards() {
    const FirebaseManager* firebase = FirebaseManager::Instance;
    if (firebase == nullptr || !firebase->IsSignedIn()) {
        ShowNotConnected([this] { OpenThemesLeaderboards(); });
        return;
    }
    // Both sub-menus share one leaderboard, and the field given here only counts before its first
    // query. After that it opens on the counter it showed last, whichever sub-menu it is opened
    // from.
    _leaderboardUI->Open(Leaderboard::THEME_CREATOR_SCORE);
}

// Leaves for another scene in a fixed order: sign-in, scene known to the engine, game mode, load.
// The first two can refuse with a message, and then the mode is still unchanged. `again` is used
// only together with `needsSignIn`; the other callers pass null.
void MainMenuManager::OpenSection(Mode mode, const char* scene, bool needsSignIn,
                                  std::function<void()> again) {
    if (needsSignIn) {
        const FirebaseManager* firebase = FirebaseManager::Instance;
        if (firebase == nullptr || !firebase->IsSignedIn()) {
            ShowNotConnected(std::move(again));
            return;
        }
    }
    // Asked before anything is changed, so a section whose scene is not registered gives a message
    // and the player stays in the menu.
    if (!engine::Runtime::Current().Scenes().IsRegistered(scene)) {
        ShowInfo("UI/Not available yet");
        return;
    }
    // Set before the load, so that the new scene can already find the mode when it starts.
    if (GameManager::Instance != nullptr)
        GameManager::Instance->m_currentGameMode = mode;
    // While a load is running, another click does not start a second one.
    if (SceneLoader::Instance != nullptr && !SceneLoader::Instance->IsLoading())
        SceneLoader::Instance->LoadScene(scene);
}

void MainMenuManager::ShowInfo(const std::string& key) {
    _genericInfo->SetPromptText(key);
    // The prompt is shared with ShowNotConnected, whose accept callback could still be in place.
    // Without this reset, closing a plain message could start a sign-in.
    _genericInfo->m_acceptPrompt = nullptr;
    _genericInfo->m_declinePrompt = nullptr;
    _genericInfo->Show();
}

void MainMenuManager::ShowNotConnected(std::function<void()> again) {
    _genericInfo->SetPromptText("Gameplay/Not connected");
    _genericInfo->m_declinePrompt = nullptr;
    // Accepting starts the sign-in, and its success leads on to what the player wanted. `again` is
    // captured by value here and in the inner lambda, because both run after this method has
    // returned.
    _genericInfo->m_acceptPrompt = [this, again] {
        FirebaseManager* firebase = FirebaseManager::Instance;
        // Without a service the sign-in would never answer: say so now.
        if (firebase == nullptr || !firebase->IsReady()) {
            ShowInfo("Gameplay/Log in failed");
            return;
        }
        firebase->Authenticate(
            [again] {
                // The retry may be empty, and calling an empty std::function throws
                // std::bad_function_call.
                if (again)
                    again();
            },
            [this] { ShowInfo("Gameplay/Log in failed"); });
    };
    _genericInfo->Show();
}

void MainMenuManager::ShowOptions() {
    // The number of unlocked achievements may have grown since the texts were last written, so
    // they are renewed on each opening.
    RefreshOptionTexts();
    _optionsPopupPrompt->Show();
}

void MainMenuManager::ToggleBatterySavingMode() {
    if (GameManager::Instance != nullptr)
        GameManager::Instance->SetBatterySavingModeOn(_batterySavingModeToggle->IsOn());
}

// Only asks for the change. The texts that the menu writes itself follow through the
// OnLanguageChanged subscription made in OnEnable, so nothing is refreshed here or in
// NextLanguage.
void MainMenuManager::PreviousLanguage() {
    if (LocalizationManager::Instance != nullptr)
        LocalizationManager::Instance->PreviousLanguage();
}

void MainMenuManager::NextLanguage() {
    if (LocalizationManager::Instance != nullptr)
        LocalizationManager::Instance->NextLanguage();
}

// The slider's 0 to 10 goes to the mixer unchanged, and Start reads it back on the same scale. The
// other two volumes work alike, so a change of range has to cover the sliders and the mixer
// together.
void MainMenuManager::ChangeMusicVolume() {
    if (SoundManager::Instance != nullptr)
        SoundManager::Instance->SetMixerVolume(SoundType::Music, _musicVolumeSlider->Value());
}

void MainMenuManager::ChangeUIVolume() {
    if (SoundManager::Instance != nullptr)
        SoundManager::Instance->SetMixerVolume(SoundType::UI, _uiVolumeSlider->Value());
}

void MainMenuManager::ChangeGameplayVolume() {
    if (SoundManager::Instance != nullptr)
        SoundManager::Instance->SetMixerVolume(SoundType::Gameplay, _gameplayVolumeSlider->Value());
}

// Percent-encodes each byte except letters, digits and - _ . ~, the characters that may stand in a
// URI as they are. It works on bytes, not on letters: a space becomes "%20", and a UTF-8 "é"
// (bytes C3 A9) becomes "%C3%A9".
std::string MainMenuManager::UriEscape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Plain char may be signed. Without the cast the byte C3 would be negative, would be
        // widened to FFFFFFC3 for the format and would not fit the buffer.
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
            u == '_' || u == '.' || u == '~') {
            out += c;
        } else {
            // Exactly enough for the percent sign, two hexadecimal digits and the closing zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", u);
            out += hex;
        }
    }
    return out;
}

std::string MainMenuManager::ContactLink() {
    // An address stored in the settings takes precedence over the built-in one.
    const std::string address = engine::Settings().GetString(SUPPORT_EMAIL_KEY, DEFAULT_SUPPORT_EMAIL);
    // Version and platform go into the subject, so a message tells which build it is about. The
    // finished text is escaped as a whole below, because it holds spaces and translated letters
    // that may not stand raw in a link.
    const std::string subject = T("UI/Mail subject") + " v" + engine::Application::Version() + " - " +
                                engine::Application::Platform();
    return "mailto:" + address + "?subject=" + UriEscape(subject) + "&body=" + UriEscape("");
}

void MainMenuManager::ContactMeButton() {
    const std::string link = ContactLink();
    // A refused link is only written to the log; the menu shows no message for it.
    if (!engine::Application::OpenURL(link))
        engine::LogWarning("No mail program took the contact link " + link);
}

void MainMenuManager::RefreshDefaultThemeIcon() {
    const ThemeManager* themes = ThemeManager::Instance;
    if (themes == nullptr || _defaultThemeIcon == nullptr)
        return;
    // Shows the chosen default theme, which need not be the one on the screen: while a player
    // theme is applied the symbol stays the same and is drawn at half alpha below.
    _defaultThemeIcon->SetIcon(themes->GetChosenDefaultThemeType() == ThemeManager::DefaultThemeType::DarkMode
                                   ? TextIcon::Icon::DarkMode
                                   : TextIcon::Icon::LightMode);
    // A player theme hides the default one: the icon says so.
    engine::Color c = _defaultThemeIconGraphic->GetColor();
    c.a = themes->GetAppliedThemeData() != nullptr ? 0.5f : 1.0f;
    _defaultThemeIconGraphic->SetColor(c);
}

void MainMenuManager::ToggleDefaultTheme() {
    ThemeManager* themes = ThemeManager::Instance;
    if (themes == nullptr)
        return;
    // Blends the screen towards the chosen default (the applied player theme
    // is dropped, or the default switches between light and dark).
    themes->SwitchDefaultThemeAnimated();
    // Comes after the switch, so that it reads the new choice. The alpha it sets is replaced a few
    // lines below, where the fade begins.
    RefreshDefaultThemeIcon();
    // A fade left over from a quick earlier click would go on writing the alpha against the new
    // one.
    _themeTween.Kill();
    engine::Color c = _defaultThemeIconGraphic->GetColor();
    c.a = 0.5f;
    _defaultThemeIconGraphic->SetColor(c);
    ui::Text* graphic = _defaultThemeIconGraphic;
    // Fades the icon from the 0.5 set above to 1 in the same time as the theme's own transition,
    // so both end together.
    _themeTween = engine::To([graphic] { return graphic->GetColor().a; },
                             [graphic](float a) {
                                 // Reads the colour anew at each step and replaces only its alpha.
                                 // A colour captured at the start would undo what the theme change
                                 // gives the icon in the meantime.
                                 engine::Color color = graphic->GetColor();
                                 color.a = a;
                                 graphic->SetColor(color);
                             },
                             1.0f, ThemeManager::THEME_TRANSITION_SECONDS);
}

void MainMenuManager::RefreshOptionTexts() {
    const std::string key = "UI/Language name";
    _languageText->SetText(T(key));
    // Passes the unlocked and the total number to the translated text as its variables, in this
    // order.
    if (_achievementsText != nullptr)
        _achievementsText->SetText(
            T("UI/Achievements", {std::to_string(AchievementsManager::UnlockedCount()),
                                  std::to_string(AchievementsManager::ACHIEVEMENTS_COUNT)}));
}

// Sets the text by hand, because the label's LocalizedText is disabled in Build. It has to be
// called after each change of sign-in or language; without a service the player counts as signed
// out.
void MainMenuManager::UpdateProfileButtonStatusText() {
    const FirebaseManager* firebase = FirebaseManager::Instance;
    const bool signedIn = firebase != nullptr && firebase->IsSignedIn();
    _profileInfoButtonText->SetText(T(signedIn ? "UI/Profile" : "UI/Log in"));
}

// Handles a click on the profile button: it opens the profile for a signed-in player and starts a
// sign-in otherwise. A successful sign-in only changes the button's text, so the profile itself
// opens with the next click.
void MainMenuManager::UpdateProfileButtonStatus() {
    FirebaseManager* firebase = FirebaseManager::Instance;
    if (firebase != nullptr && firebase->IsSignedIn()) {
        _playerProfileUI->Open();
        return;
    }
    // The same early answer as in ShowNotConnected: the message comes now instead of a wait for a
    // service that is not there.
    if (firebase == nullptr || !firebase->IsReady()) {
        ShowInfo("Gameplay/Log in failed");
        return;
    }
    firebase->Authenticate([this] { UpdateProfileButtonStatusText(); },
                           [this] { ShowInfo("Gameplay/Log in failed"); });
}

// Gives one count to every badge in the list, so the Puzzles button and the search button below it
// cannot show different numbers.
void MainMenuManager::RefreshNewOnlinePuzzlesBadges(int count) {
    for (Badge* badge : _newOnlinePuzzlesBadges) badge->SetCount(count);
}

// Does the same for the Themes button and its search button.
void MainMenuManager::RefreshNewOnlineThemesBadges(int count) {
    for (Badge* badge : _newOnlineThemesBadges) badge->SetCount(count);
}

}  // namespace sw
