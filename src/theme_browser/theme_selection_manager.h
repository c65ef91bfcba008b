#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/game_manager.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/engine/tween.h"
#include "themes/theme.h"
#include "themes/theme_data.h"

namespace sw::engine {
class GameObject;
class Transform;
}  // namespace sw::engine

namespace sw::ui {
class Button;
class Canvas;
class RectTransform;
class Text;
}  // namespace sw::ui

namespace sw {

class GenerateThemePreview;
class OnlineThemeSearchUI;
class PopupPrompt;
class ThemePreviewUI;
class UIContextsManager;
struct UIContext;

// The theme browser: the themes of the game mode as a strip of cards; the
// card at the centre is selected and the whole screen takes its colours,
// a live mix of the two cards around the centre while the strip is dragged,
// a glide to the selected theme when it rests. Every blend writes into the
// screen's private copy of the current theme, never into a stored or cached
// theme.
//
// Strip positions are in canvas units relative to the screen's centre: card
// i stands at offset + 300 i, so the card at 0 is the centred one.
class ThemeSelectionManager : public engine::ComponentT<ThemeSelectionManager> {
public:
    using Mode = GameManager::GameMode;
    using Query = nlohmann::json;
    using Documents = std::vector<std::shared_ptr<ThemeData>>;

    static constexpr float SPACE_BETWEEN_PREVIEWS = 300;
    static constexpr float PREVIEWS_PANEL_SPEED = 10;
    static constexpr float SNAP_SPEED = 0.3f;
    static constexpr float MIN_SCROLL_SPEED = 5;
    static constexpr float MAX_SCROLL_SPEED = 200;
    static constexpr float HIDE_DISTANCE = 30;
    static constexpr float INTRO_DURATION = 0.5f;
    static constexpr float MAX_X = 0;
    static constexpr int THEMES_PER_QUERY = 6;
    // A press held longer than this is a drag, not a tap on a card.
    static constexpr float TAP_SECONDS = 0.25f;
    // Where the strip hides while the list is rebuilt.
    static constexpr float AWAY_OFFSET = 1000;
    static constexpr float TEMPLATE_BLEND_SECONDS = 0.25f;
    static constexpr float TEMPLATE_BLEND_STEP = 0.3f;
    // The screen's bars, in canvas units: the header hangs HEADER_GAP under
    // the top edge, the arrows' bar stands ARROWS_GAP over the bottom one.
    // The model scene is framed in the band they leave free.
    static constexpr float HEADER_HEIGHT = 180;
    static constexpr float HEADER_GAP = 20;
    static constexpr float ARROWS_HEIGHT = 170;
    static constexpr float ARROWS_GAP = 40;

    static inline thread_local ThemeSelectionManager* Instance = nullptr;
    // The selected (or edited) record and the last one that was not transient;
    // they survive the trip to the editor and back.
    static inline thread_local std::shared_ptr<ThemeData> CurrentThemeData;
    static inline thread_local std::shared_ptr<ThemeData> LastValidThemeData;
    // What the editor starts on: the browser's private current theme, and the
    // theme it takes at once when the editor is ready (the template of a new
    // theme, or the edited theme itself).
    static inline thread_local std::shared_ptr<Theme> ThemeToEdit;
    static inline thread_local std::shared_ptr<const Theme> ThemeToEditTarget;
    // Raised when a selection change is heard (tests and sounds).
    static inline thread_local engine::Event<> OnCurrentThemeChanged;

    // Runs a cloud query of published themes; by default the cloud gateway
    // (refused when nobody is signed in).
    using GetCreatedThemes = std::function<void(
        const Query&, std::function<void(Documents, std::string lastDocument)>, std::function<void()>)>;
    GetCreatedThemes _getCreatedThemes;
    // Replaces the gateway for every browser made from now on (tests, tools).
    static inline thread_local GetCreatedThemes s_getCreatedThemes;

    // Where the browser's camera stands on this screen (the editor's intro
    // starts there): the whole model scene in view, clear of the bars.
    static engine::Vector3 CameraPosition();
    static engine::Quaternion CameraRotation();

    // Parts, wired by the screen's builder.
    UIContextsManager* _contexts = nullptr;
    const UIContext* _mainUIContext = nullptr;
    ui::Canvas* _canvas = nullptr;
    ui::RectTransform* _band = nullptr;   // the strip's vertical band
    ui::RectTransform* _strip = nullptr;  // the cards' parent; its x is the strip's offset
    std::vector<ThemePreviewUI*> _themePreviewsPool;
    GenerateThemePreview* _generateThemePreview = nullptr;
    ui::Text* _counterText = nullptr;
    ui::Text* _descriptionText = nullptr;
    ui::Text* _onlineCountText = nullptr;
    ui::Button* _previousButton = nullptr;
    ui::Button* _nextButton = nullptr;
    ui::Button* _actionButton = nullptr;
    ui::Button* _subcategoryButton = nullptr;
    engine::GameObject* _clickAnywhereToClose = nullptr;
    PopupPrompt* _genericPrompt = nullptr;
    PopupPrompt* _genericInfo = nullptr;
    PopupPrompt* _themeTemplatePopupPrompt = nullptr;
    std::vector<ui::Button*> _templateButtons;  // applied, current, light, dark
    float _templatePromptBaseHeight = 0;
    float _templateButtonHeight = 0;
    OnlineThemeSearchUI* _onlineThemesSearch = nullptr;
    PopupPrompt* _onlineThemesSearchPrompt = nullptr;
    engine::Transform* _camera = nullptr;
    engine::Transform* _cameraForEditionTransform = nullptr;
    std::vector<engine::Transform*> _slidingParts;

    void Awake() override;
    void Start() override;
    void Update(float deltaTime) override;
    void OnDestroy() override;

    // Controls.
    void PreviousTheme();
    void NextTheme();
    void CloseThemePreviewMenu();
    void ShowTemplatePrompt();
    void CreateNewThemeFromAppliedTheme();
    void CreateNewThemeFromCurrentTheme();
    void CreateNewThemeFromLightTheme();
    void CreateNewThemeFromDarkTheme();
    void CreateNewTheme(const Theme& templateTheme);
    void ToggleThemesSubcategoryMode();
    void Exit();
    // Called by cards.
    void RequestFocus(const std::shared_ptr<ThemeData>& themeData);
    void EditTheme();
    void ShowDeleteThemePrompt();
    void DeleteTheme();
    void ActivateClickAnywhereToCloseThemePreviewMenu(bool on);
    // Called by the search prompt.
    void NewOnlineThemeSearchQuery();

    Mode GetMode() const { return _mode; }
    int CurrentIndex() const { return _currentThemeIndex; }
    std::size_t ThemeCount() const { return _themesData != nullptr ? _themesData->size() : 0; }
    float StripOffset() const;
    float MinX() const { return _minX; }
    bool IsBusy() const { return _doingContextIntro || _doingContextOutro; }
    const std::vector<std::shared_ptr<ThemeData>>* Themes() const { return _themesData; }
    const std::shared_ptr<Theme>& SelectedTheme() const { return _currentTheme; }
    // Card of list index i, or none.
    ThemePreviewUI* CardAt(std::size_t i) const {
        return i < _themePreviews.size() ? _themePreviews[i] : nullptr;
    }
    const Query& CurrentQuery() const { return _currentQuery; }
    int IndexDistanceToLoadNewThemes() const { return _indexDistanceToLoadNewThemes; }
    float Movement() const { return _movement; }

    // One frame's strip logic (what Update does when no intro or outro runs).
    void StepStrip(float deltaTime);

private:
    engine::Routine RefreshAll(bool firstTime);
    engine::Routine BlendThen(std::shared_ptr<const Theme> target, float seconds, std::function<void()> then);
    void BuildCards();
    void ChangeCurrentTheme(bool instantTweens);
    void RefreshCounter();
    // The header's words, in the current language (what the list is).
    void RefreshTexts();
    void RecycleCards(float moved);
    void PlaceCard(ThemePreviewUI& card, std::size_t slot);
    void ReturnToPool(ThemePreviewUI& card);
    void SetStripOffset(float x);
    float CardX(std::size_t i) const;
    void RecomputeMinX();
    std::shared_ptr<Theme> Decoded(const std::shared_ptr<ThemeData>& data) const;
    std::shared_ptr<Theme> AppliedOrDefault() const;
    std::shared_ptr<ThemeData> AppliedRecord() const;
    void BlendTowards(const Theme& target, float t, bool lerpNoSelfShadows);
    void BlendBetween(const Theme& a, const Theme& b, float t);
    std::vector<std::shared_ptr<ThemeData>>* LocalList(Mode mode);
    void SaveList();
    void FetchNextPage();
    void Intro();
    void Outro();
    void ShowInfo(const char* key);

    std::vector<std::shared_ptr<ThemeData>>* _themesData = nullptr;
    std::vector<ThemePreviewUI*> _themePreviews;
    std::vector<std::shared_ptr<ThemeData>> _onlineThemes;
    std::vector<std::shared_ptr<ThemeData>> _listWithoutDataFiles;
    int _currentThemeIndex = -1;
    std::shared_ptr<Theme> _currentTheme;
    float _minX = 0;
    float _movement = 0;
    bool _isPlayerScrollingThroughThemes = false;
    bool _pressInBand = false;
    float _timeWhenStartedScrolling = -1000;
    float _mouseLastXposition = 0;
    float _scaleFactor = 1;
    float _themePreviewsPanelInitialX = 0;
    float _themePreviewsPanelPreviousX = 0;
    int _indexDistanceToLoadNewThemes = 1;
    bool _doingContextIntro = false;
    // The screen's size the camera was last placed for.
    int _framedWidth = 0, _framedHeight = 0;
    bool _doingContextOutro = false;
    bool _fetchingThemes = false;
    bool _noMoreThemes = false;
    std::string _lastThemeDocumentSnapshot;
    Query _currentQuery;
    Mode _mode = Mode::CreatedThemes;
    engine::SubscriptionId _appliedSubscription = 0;
    engine::SubscriptionId _languageSubscription = 0;
    std::vector<engine::Tween> _tweens;
};

}  // namespace sw
