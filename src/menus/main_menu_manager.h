#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/game_manager.h"
#include "menus/board_model.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/tween.h"

namespace sw::ui {
class Button;
class Slider;
class Text;
class Toggle;
}  // namespace sw::ui

namespace sw {

class Badge;
class LeaderboardUI;
class PlayerProfileUI;
class MainMenuDecoration;
class PopupPrompt;
class TextIcon;
class UIContextsManager;
struct UIContext;

// The hub of the game: Play and the puzzles and themes sub-menus set the game
// mode and open the browser of each section; the options (battery saving,
// three volumes, language, the light or dark default theme, contact) and
// the player's profile open in popups. The menu remembers which sub-menu
// was open when the player comes back.
class MainMenuManager : public engine::ComponentT<MainMenuManager> {
public:
    // Stable ids, for tests and --drive scripts.
    static constexpr const char* PLAY_ID = "MainMenu/Play";
    static constexpr const char* PUZZLES_ID = "MainMenu/Puzzles";
    static constexpr const char* THEMES_ID = "MainMenu/Themes";
    static constexpr const char* OPTIONS_ID = "MainMenu/Options";
    static constexpr const char* PROFILE_ID = "MainMenu/Profile";
    static constexpr const char* CREATE_PUZZLE_ID = "MainMenu/CreatePuzzle";
    static constexpr const char* SEARCH_PUZZLE_ID = "MainMenu/SearchPuzzle";
    static constexpr const char* PUZZLES_LIBRARY_ID = "MainMenu/PuzzlesLibrary";
    static constexpr const char* PUZZLES_LEADERBOARDS_ID = "MainMenu/PuzzlesLeaderboards";
    static constexpr const char* CREATE_THEME_ID = "MainMenu/CreateTheme";
    static constexpr const char* SEARCH_THEME_ID = "MainMenu/SearchTheme";
    static constexpr const char* THEMES_LIBRARY_ID = "MainMenu/ThemesLibrary";
    static constexpr const char* THEMES_LEADERBOARDS_ID = "MainMenu/ThemesLeaderboards";
    static constexpr const char* BACK_PUZZLES_ID = "MainMenu/PuzzlesBack";
    static constexpr const char* BACK_THEMES_ID = "MainMenu/ThemesBack";
    static constexpr const char* BATTERY_ID = "Options/BatterySaving";
    static constexpr const char* MUSIC_ID = "Options/Music";
    static constexpr const char* UI_VOLUME_ID = "Options/UI";
    static constexpr const char* GAMEPLAY_VOLUME_ID = "Options/Gameplay";
    static constexpr const char* PREVIOUS_LANGUAGE_ID = "Options/PreviousLanguage";
    static constexpr const char* NEXT_LANGUAGE_ID = "Options/NextLanguage";
    static constexpr const char* LANGUAGE_ID = "Options/Language";
    static constexpr const char* DEFAULT_THEME_ID = "Options/DefaultTheme";
    static constexpr const char* CONTACT_ID = "Options/Contact";
    static constexpr const char* ACHIEVEMENTS_ID = "Options/Achievements";

    // Settings: where the support address lives, and what it is until set.
    static constexpr const char* SUPPORT_EMAIL_KEY = "SUPPORT_EMAIL_KEY";
    static constexpr const char* DEFAULT_SUPPORT_EMAIL = "support@slidewise.game";
    static constexpr const char* ONLINE_PUZZLES_LAST_SESSION_KEY = "ONLINE_PUZZLES_LAST_SESSION_KEY";
    static constexpr const char* ONLINE_THEMES_LAST_SESSION_KEY = "ONLINE_THEMES_LAST_SESSION_KEY";

    static inline thread_local MainMenuManager* Instance = nullptr;
    // Which sub-menu was current when the menu was left.
    static inline thread_local bool _wasInThePuzzlesSection = false;
    static inline thread_local bool _wasInTheThemesSection = false;

    // Creates the menu (canvas, sections, popups, contexts) in the current scene.
    static MainMenuManager& Build();

    UIContextsManager* _contexts = nullptr;
    const UIContext* _mainMenuContext = nullptr;
    const UIContext* _sectionsContext = nullptr;
    const UIContext* _puzzlesMenuContext = nullptr;
    const UIContext* _themesMenuContext = nullptr;

    PopupPrompt* _optionsPopupPrompt = nullptr;
    PopupPrompt* _genericPrompt = nullptr;
    PopupPrompt* _genericInfo = nullptr;
    PopupPrompt* _profileInfoPopup = nullptr;
    LeaderboardUI* _leaderboardUI = nullptr;
    PlayerProfileUI* _playerProfileUI = nullptr;
    ui::Toggle* _batterySavingModeToggle = nullptr;
    ui::Slider* _musicVolumeSlider = nullptr;
    ui::Slider* _uiVolumeSlider = nullptr;
    ui::Slider* _gameplayVolumeSlider = nullptr;
    ui::Text* _languageText = nullptr;
    TextIcon* _defaultThemeIcon = nullptr;
    ui::Text* _defaultThemeIconGraphic = nullptr;
    ui::Button* _profileInfoButton = nullptr;
    ui::Text* _profileInfoButtonText = nullptr;
    ui::Text* _achievementsText = nullptr;
    std::vector<Badge*> _newOnlinePuzzlesBadges;
    std::vector<Badge*> _newOnlineThemesBadges;
    engine::Tween _themeTween;
    // The little scene of tiles, crates and the player, and the looks it is made of.
    BoardModel::Looks _looks;
    MainMenuDecoration* _decoration = nullptr;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The menu's buttons.
    void Play();
    void PuzzlesSubMenu();
    void ThemesSubMenu();
    void BackToSections();
    void CreatePuzzle();
    void SearchPuzzle();
    void OpenPuzzlesLibrary();
    void OpenPuzzlesLeaderboards();
    void CreateTheme();
    void SearchTheme();
    void OpenThemesLibrary();
    void OpenThemesLeaderboards();
    void ShowOptions();
    void ToggleBatterySavingMode();
    void PreviousLanguage();
    void NextLanguage();
    void ChangeMusicVolume();
    void ChangeUIVolume();
    void ChangeGameplayVolume();
    void ContactMeButton();
    void ToggleDefaultTheme();
    void UpdateProfileButtonStatus();

    void DoPlayerJumpAnimation();
    void RefreshNewOnlinePuzzlesBadges(int newOnlinePuzzlesCount);
    void RefreshNewOnlineThemesBadges(int newOnlineThemesCount);

    // The mailto: link of the contact button: the support address, the
    // localized subject with the version and platform, an empty body.
    static std::string ContactLink();
    // Percent-escapes everything but unreserved characters (RFC 3986).
    static std::string UriEscape(std::string_view text);
    // The place in the built-in catalogue of the first puzzle the player has
    // not solved (the last one when all are).
    static int FirstUnsolvedBuiltInPuzzle();

private:
    void OpenSection(GameManager::GameMode mode, const char* scene, bool needsSignIn,
                     std::function<void()> again);
    void ShowInfo(const std::string& key);
    void ShowNotConnected(std::function<void()> again);
    void RefreshOptionTexts();
    void UpdateProfileButtonStatusText();
    void RefreshDefaultThemeIcon();
    void OnMainContextChanged(const UIContext* previous, const UIContext* current);

    engine::SubscriptionId _languageSubscription = 0;
    engine::SubscriptionId _contextSubscription = 0;
    engine::SubscriptionId _themeSubscription = 0;
};

}  // namespace sw
