#pragma once

#include <memory>
#include <vector>

#include "data/game_manager.h"
#include "platform/engine/component.h"
#include "platform/engine/tween.h"
#include "themes/theme_data.h"

namespace sw::engine {
class RenderTexture;
}

namespace sw::ui {
class Button;
class Image;
class RawImage;
class RectTransform;
class Text;
}  // namespace sw::ui

namespace sw {

class GenerateThemePreview;
class OnlineThemeInfoUI;
class Theme;
class ThemeUiElement;
class UIContextsManager;
struct UIContext;

// One card of the theme browser's strip: a picture of a few board elements
// in the theme's colours over the theme's background gradient, its short id
// in its own colours, a line under it while it is the applied theme, and,
// while selected, a menu of what can be done with it in the browser's mode.
// A card shows a theme without making it current. The browser keeps a few
// and re-fills them as the strip scrolls.
class ThemePreviewUI : public engine::ComponentT<ThemePreviewUI> {
public:
    enum class MenuStatus : int { Opening = 0, Closing = 1 };
    using Mode = GameManager::GameMode;
    static constexpr int GRADIENT_COLORS_NUMBER = 25;
    static constexpr float TWEENS_DURATION = 0.25f;
    static constexpr float OVERLAY_ALPHA = 0.7f;

    // The card's own contexts: selected (menu button shown), menu open.
    UIContextsManager* _contexts = nullptr;
    const UIContext* _menuAvailable = nullptr;
    const UIContext* _menuOpen = nullptr;

    ui::Text* _themeTitle = nullptr;
    ui::Image* _themeTitleBackground = nullptr;
    ui::Image* _themeTitleBackgroundOverlay = nullptr;
    ui::Image* _appliedThemeLine = nullptr;
    ui::Image* _appliedThemeLineOverlay = nullptr;
    ui::RawImage* _themePreviewImage = nullptr;
    ui::Image* _themePreviewImageOverlay = nullptr;
    std::vector<ui::Image*> _themeBackgroundGradient;  // rows from the bottom
    ui::Button* _cardButton = nullptr;
    ui::Button* _menuButton = nullptr;
    ui::Button* _applyThemeButton = nullptr;
    ui::Button* _editThemeButton = nullptr;
    ui::Button* _deleteThemeButton = nullptr;
    // Shown only to a signed-in player: who made it, its likes.
    engine::GameObject* _onlineThemeInfo = nullptr;
    OnlineThemeInfoUI* _onlineThemeInfoUI = nullptr;

    // The browser's mode (which buttons the menu offers); set by the browser.
    Mode _mode = Mode::CreatedThemes;

    void OnDestroy() override;

    // Fills the card; nothing happens for the record it already shows. The
    // picture is taken with the generator (the shared materials then hold
    // the card's theme until the caller refreshes the screen's own).
    void SetThemeData(std::shared_ptr<ThemeData> themeData, GenerateThemePreview* generateThemePreview);
    const std::shared_ptr<ThemeData>& GetThemeData() const { return _themeData; }
    void RefreshButtons();
    void RefreshUI(bool isCurrentTheme, const std::shared_ptr<ThemeData>& appliedThemeData,
                   bool instantTweens);
    void ToggleMenu();
    void CloseMenu();
    void HideMenu();
    MenuStatus GetMenuStatus() const { return _menuStatus; }
    bool IsSelected() const { return _selected; }
    ui::RectTransform& GetRectTransform();
    const std::shared_ptr<engine::RenderTexture>& PreviewTexture() const { return _gameplayElementsTexture; }

    // Menu actions.
    void ApplyTheme();
    void EditTheme();
    void DeleteTheme();
    void RequestFocus();

    // The background gradient's row i (0 at the bottom) of 25: the theme's
    // bottom colour blending into its top colour.
    static engine::Color GradientRow(const Theme& theme, int row);

private:
    std::shared_ptr<ThemeData> _themeData;
    std::shared_ptr<engine::RenderTexture> _gameplayElementsTexture;
    MenuStatus _menuStatus = MenuStatus::Closing;
    bool _selected = false;
    engine::Tween _isAppliedThemeTween;
    // The live listener on the theme's cloud document while the menu is open.
    int _themeListener = 0;
    void StopListener();
};

}  // namespace sw
