#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/render_components.h"
#include "themes/theme.h"
#include "themes/theme_data.h"

namespace sw {

// Owns the current theme and makes the screen show it: every colour of a
// theme goes into the shared render materials of the scene (one material
// list per kind of element, so setting a material recolours every object of
// that kind at once), then OnThemeChanged tells the listeners (interface
// graphics, the light, the fireworks) to take their colours again.
//
// One is created with each screen that owns one, first among the screen's
// components, so that its Start (the start sequence) runs before theirs.
class ThemeManager : public engine::ComponentT<ThemeManager> {
public:
    using Material = engine::Material;
    using MaterialPtr = std::shared_ptr<Material>;
    using Materials = std::vector<MaterialPtr>;

    enum class DefaultThemeType : int { LightMode = 0, DarkMode = 1 };

    // Integer setting: the default theme shown while no theme is applied.
    static constexpr const char* DEFAULT_THEME_KEY = "DEFAULT_THEME_KEY";
    // The animated change of theme: its length and the blend of each frame.
    static constexpr float THEME_TRANSITION_SECONDS = 0.5f;
    static constexpr float THEME_TRANSITION_STEP = 0.15f;

    // Material property names.
    static constexpr const char* BASE_COLOR = "_BaseColor";
    static constexpr const char* FACE_COLOR = "_FaceColor";
    static constexpr const char* OUTLINE_COLOR = "_OutlineColor";
    static constexpr const char* TOP_COLOR = "TopColor";
    static constexpr const char* BOTTOM_COLOR = "BottomColor";
    static constexpr const char* COLOR_TINT = "ColorTint";
    static constexpr const char* NO_SHADOW_BELOW = "NoShadowBelow";
    static constexpr const char* COLOR1 = "Color1";
    static constexpr const char* COLOR2 = "Color2";
    static constexpr const char* SHINE_COLOR = "ShineColor";
    static constexpr const char* DITHER_COLOR = "DitherColor";
    // The element sets' slots in order (tint first), as material properties.
    static constexpr const char* SLOT_PROPERTIES[Theme::GameElementColors::SLOT_COUNT] = {
        COLOR_TINT, "White", "Yellow", "Magenta", "Red", "Cyan", "Green", "Blue", "Black"};
    // "NoShadowBelow" of an element without self-shadow, and the defaults of
    // elements that have it (tiles keep it just under their top).
    static constexpr float NO_SELF_SHADOW = 10.0f;
    static constexpr float DEFAULT_NO_SHADOW_BELOW = -10.0f;
    static constexpr float TILES_NO_SHADOW_BELOW = -0.015f;

    static inline thread_local ThemeManager* Instance = nullptr;
    static inline thread_local engine::Event<> OnThemeChanged;
    static inline thread_local engine::Event<> OnThemeApplied;

    // A theme to start with instead of the applied one or the chosen default
    // (the game's --theme option, screenshots, tests). It is shown, never
    // applied or stored.
    static void SetStartThemeOverride(std::shared_ptr<const Theme> theme) {
        s_startThemeOverride = std::move(theme);
    }

    // The two data assets of the default themes (the built-in light and dark
    // themes unless the screen sets others before Start).
    std::shared_ptr<const Theme> _lightThemeAsset;
    std::shared_ptr<const Theme> _darkThemeAsset;

    // The theme shown now. Other parts read it; the theme screens replace it.
    std::shared_ptr<Theme> m_currentTheme;

    // Material groups, assigned by the scene that owns the manager. Single
    // materials may stay null.
    Materials _normalFontsMaterials, _accentFontMaterials, _starActiveFontMaterials;
    MaterialPtr _iconsFontMaterials;
    Materials _starActiveMaterials;
    MaterialPtr _starInactiveMaterial, _ambientParticlesMaterial;
    Materials _backgroundMaterials;
    MaterialPtr _editorGridMaterial, _themeEditorGridMaterial;
    Materials _blockersMaterials, _colorerMaterials, _conveyorBeltMaterials, _crateMaterials;
    Materials _objectiveMaterials;
    MaterialPtr _objectiveMaterialForEditorImage;
    Materials _objectiveForColorerMaterials, _objectiveBottomMaterials, _playerMaterials, _switchMaterials;
    Materials _teleporterBaseMaterials, _teleportersMaterials, _tileMaterials, _tileHoleMaterials;
    Materials _moveToolMaterials, _pushToolMaterials, _pullToolMaterials;
    MaterialPtr _toolDitherOverlayMaterial;

    void Awake() override;
    // The start sequence: the chosen default from the settings, private copies
    // of the two default themes, the applied theme (or the chosen default)
    // current, everything refreshed.
    void Start() override;
    void Update(float deltaTime) override;
    void OnDestroy() override;

    // Applies themeOverride, or the current theme when null, to every material
    // group, then raises OnThemeChanged with the override current for the
    // listeners (m_currentTheme is unchanged afterwards). Writes the tile-hole
    // and push/pull sets of the applied theme in place: they follow the tile
    // and move-tool sets.
    void RefreshVisuals(const std::shared_ptr<Theme>& themeOverride = nullptr);
    // The material part of a refresh (no event, no rich-text colours).
    void ApplyToMaterials(Theme& theme);

    std::shared_ptr<Theme> GetChosenDefaultTheme() const;
    std::shared_ptr<Theme> GetDefaultTheme(DefaultThemeType defaultThemeType) const;
    DefaultThemeType GetChosenDefaultThemeType() const { return _chosenDefaultThemeType; }
    // Switches light <-> dark and stores it; the current theme stays.
    void ToggleChosenDefaultTheme();

    // The applied record, or null when there is none or it holds no theme.
    std::shared_ptr<ThemeData> GetAppliedThemeData() const;
    // Makes it the applied theme (null allowed), saves the player-info file
    // and raises OnThemeApplied; does nothing when neither the old nor the
    // new record holds a theme. The current theme stays.
    void SetAppliedThemeData(std::shared_ptr<ThemeData> themeDataToApply);

    // One element set into every material of a list: "NoShadowBelow" and the
    // colour of every used slot.
    static void SetGameElementColors(const Materials& materials,
                                     const Theme::GameElementColors& gameElementColors,
                                     float defaultNoShadowBelowValue);
    // The switch colours of the override (or the current theme) into the
    // switch materials, which toggling switches change.
    void ResetSwitchesColors(const std::shared_ptr<Theme>& themeOverride = nullptr);
    MaterialPtr GetToolMaterial(PlayerAction playerAction) const;
    void RefreshToolDitherColor(PlayerAction playerAction);

    // The animated change: the current theme becomes a private copy that is
    // blended towards the target every frame for THEME_TRANSITION_SECONDS,
    // then the target itself. A change started during another replaces it.
    void ChangeThemeAnimated(std::shared_ptr<Theme> targetTheme);
    bool IsChangingTheme() const { return _transitionTarget != nullptr; }
    // The main menu's light/dark switch: toggles the chosen default when no
    // theme is applied, clears the applied theme and blends to the default.
    void SwitchDefaultThemeAnimated();

private:
    static inline thread_local std::shared_ptr<const Theme> s_startThemeOverride;

    DefaultThemeType _chosenDefaultThemeType = DefaultThemeType::LightMode;
    std::shared_ptr<Theme> _lightTheme, _darkTheme;
    // The record kept when no data files are loaded.
    std::shared_ptr<ThemeData> _appliedThemeDataInMemory;

    std::shared_ptr<Theme> _transitionTarget;
    float _transitionElapsed = 0.0f;
};

}  // namespace sw
