/*
 * Picks the theme to show, blends from one theme to another and pushes the colours out to
 * materials and listeners. Start chooses the first theme; later changes go through
 * ChangeThemeAnimated, which sets a target that Update approaches frame by frame. Both end in
 * RefreshVisuals, which writes the materials first and then raises OnThemeChanged. The applied
 * record is kept apart from the theme on screen: setting it stores the record and raises
 * OnThemeApplied, but repaints nothing. Refreshing also writes into the theme it is given, so
 * shown themes must be modifiable copies.
 */
#include "themes/theme_manager.h"

#include <cstddef>

#include "localization/localization_manager.h"
#include "platform/engine/settings_store.h"
#include "themes/applied_theme_store.h"
#include "themes/default_themes.h"
#include "themes/theme_serializer.h"

namespace sw {

using engine::Color;

namespace {

using Materials = ThemeManager::Materials;
using MaterialPtr = ThemeManager::MaterialPtr;

void SetColor(const MaterialPtr& material, const char* property, Color color) {
    if (material)
        material->SetColor(property, color);
}

void SetColors(const Materials& materials, const char* property, Color color) {
    for (const MaterialPtr& material : materials) SetColor(material, property, color);
}

// Tile holes take the tiles' flag, tint and white; the push and pull tools
// the move tool's flag, tint, yellow, magenta and red.
void FollowSharedSlots(Theme& theme) {
    // Whole slots are copied, the used flag along with the colour, so a tint the tiles don't use
    // is not used by the holes either. Slots not named here keep the theme's own values.
    theme.m_tileHoleColors.m_noSelfShadow = theme.m_tileColors.m_noSelfShadow;
    theme.m_tileHoleColors.m_tint = theme.m_tileColors.m_tint;
    theme.m_tileHoleColors.m_white = theme.m_tileColors.m_white;
    for (Theme::GameElementColors* tool : {&theme.m_pushToolColors, &theme.m_pullToolColors}) {
        const Theme::GameElementColors& move = theme.m_moveToolColors;
        tool->m_noSelfShadow = move.m_noSelfShadow;
        tool->m_tint = move.m_tint;
        tool->m_yellow = move.m_yellow;
        tool->m_magenta = move.m_magenta;
        tool->m_red = move.m_red;
    }
}

}  // namespace

void ThemeManager::Awake() {
    Instance = this;
    if (!_lightThemeAsset)
        _lightThemeAsset = DefaultThemes::Light();
    if (!_darkThemeAsset)
        _darkThemeAsset = DefaultThemes::Dark();
}

void ThemeManager::OnDestroy() {
    // Another manager may have become Instance in its own Awake before this one is destroyed; that
    // one must stay.
    if (Instance == this)
        Instance = nullptr;
}

void ThemeManager::Start() {
    // Only a stored 1 means dark; a missing setting or another number gives light.
    _chosenDefaultThemeType = engine::Settings().GetInt(DEFAULT_THEME_KEY, 0) == 1
                                  ? DefaultThemeType::DarkMode
                                  : DefaultThemeType::LightMode;
    // The assets are const and a refresh writes into the theme it shows, so the manager works on
    // copies of them.
    _lightTheme = _lightThemeAsset->GetCopy();
    _darkTheme = _darkThemeAsset->GetCopy();
    // The order decides who wins: the start override, then the applied record, then the chosen
    // default.
    if (s_startThemeOverride) {
        m_currentTheme = s_startThemeOverride->GetCopy();
    } else if (const std::shared_ptr<ThemeData> applied = GetAppliedThemeData()) {
        try {
            m_currentTheme = ThemeSerializer::FromZippedShortTheme(applied->m_guid, applied->m_jsonZipped);
        } catch (const std::exception&) {
            // A stored theme that no longer reads: the player still gets a
            // screen, in the chosen default; the record stays as it is.
            m_currentTheme = GetChosenDefaultTheme();
        }
    } else {
        m_currentTheme = GetChosenDefaultTheme();
    }
    RefreshVisuals(nullptr);
}

void ThemeManager::Update(float deltaTime) {
    if (!_transitionTarget)
        return;
    _transitionElapsed += deltaTime;
    // The length is measured in time, so one long frame can end the blend at once.
    if (_transitionElapsed >= THEME_TRANSITION_SECONDS) {
        // The target object itself becomes current, not a copy. The target is cleared before the
        // refresh, so a listener that asks IsChangingTheme already gets false.
        m_currentTheme = std::move(_transitionTarget);
        _transitionTarget = nullptr;
        RefreshVisuals(nullptr);
        return;
    }
    // Each frame covers 15% of the distance still left, so the gap shrinks to 0.85, 0.7225, 0.614
    // and so on, fast at first and then slowly. It never quite closes, which is why the end of the
    // transition puts the target in place.
    m_currentTheme->Lerp(*m_currentTheme, *_transitionTarget, THEME_TRANSITION_STEP, false);
    RefreshVisuals(nullptr);
}

void ThemeManager::ChangeThemeAnimated(std::shared_ptr<Theme> targetTheme) {
    if (!targetTheme)
        return;
    // The blend writes into the current theme: never into a stored, cached
    // or default one.
    m_currentTheme = m_currentTheme ? m_currentTheme->GetCopy() : targetTheme->GetCopy();
    // Must follow the line above, which may still copy from targetTheme. If a change was already
    // running, the copy holds its half-blended colours, so the new one starts from what is on
    // screen with the full time ahead.
    _transitionTarget = std::move(targetTheme);
    _transitionElapsed = 0.0f;
}

void ThemeManager::SwitchDefaultThemeAnimated() {
    // Asked before the record is cleared, or the default would toggle every time. With an applied
    // theme the switch only goes back to the chosen default; without one it flips light and dark.
    if (GetAppliedThemeData() == nullptr)
        ToggleChosenDefaultTheme();
    SetAppliedThemeData(nullptr);
    ChangeThemeAnimated(GetChosenDefaultTheme());
}

std::shared_ptr<Theme> ThemeManager::GetChosenDefaultTheme() const {
    return GetDefaultTheme(_chosenDefaultThemeType);
}

std::shared_ptr<Theme> ThemeManager::GetDefaultTheme(DefaultThemeType defaultThemeType) const {
    return defaultThemeType == DefaultThemeType::DarkMode ? _darkTheme : _lightTheme;
}

void ThemeManager::ToggleChosenDefaultTheme() {
    _chosenDefaultThemeType = _chosenDefaultThemeType == DefaultThemeType::DarkMode
                                  ? DefaultThemeType::LightMode
                                  : DefaultThemeType::DarkMode;
    // Stores the enum's number, 0 or 1, which Start reads back.
    engine::Settings().SetInt(DEFAULT_THEME_KEY, static_cast<int>(_chosenDefaultThemeType));
}

std::shared_ptr<ThemeData> ThemeManager::GetAppliedThemeData() const {
    const AppliedThemeStore* store = AppliedThemeStore::Current();
    // Without a store the record lives in this manager only and is gone with it.
    std::shared_ptr<ThemeData> record =
        store != nullptr ? store->GetAppliedThemeData() : _appliedThemeDataInMemory;
    return record != nullptr && !record->m_jsonZipped.empty() ? record : nullptr;
}

void ThemeManager::SetAppliedThemeData(std::shared_ptr<ThemeData> themeDataToApply) {
    AppliedThemeStore* store = AppliedThemeStore::Current();
    const std::shared_ptr<ThemeData> current =
        store != nullptr ? store->GetAppliedThemeData() : _appliedThemeDataInMemory;
    // Both strings are copied out before the record is moved away below. A null record and one
    // without theme data both count as empty here.
    const std::string oldZipped = current ? current->m_jsonZipped : std::string();
    const std::string newZipped = themeDataToApply ? themeDataToApply->m_jsonZipped : std::string();
    // True only when both are empty. Applying the same non-empty theme again still stores it and
    // raises the event, and so does clearing one.
    if (oldZipped.empty() && newZipped == oldZipped)
        return;
    if (store != nullptr)
        store->SetAppliedThemeData(std::move(themeDataToApply));
    else
        _appliedThemeDataInMemory = std::move(themeDataToApply);
    OnThemeApplied.Invoke();
}

void ThemeManager::SetGameElementColors(const Materials& materials,
                                        const Theme::GameElementColors& gameElementColors,
                                        float defaultNoShadowBelowValue) {
    for (const MaterialPtr& material : materials) {
        if (!material)
            continue;
        // The flag wins over the caller's default: tiles get -0.015 normally, but 10 when their
        // set has no self-shadow.
        material->SetFloat(NO_SHADOW_BELOW,
                           gameElementColors.m_noSelfShadow ? NO_SELF_SHADOW : defaultNoShadowBelowValue);
        // Slot i goes to SLOT_PROPERTIES[i], so the two orders must match. An unused slot is not
        // reset: the material keeps the colour it had.
        for (int i = 0; i < Theme::GameElementColors::SLOT_COUNT; ++i) {
            const Theme::GameElementColor& slot = gameElementColors.Slot(i);
            if (slot.m_isUsed)
                material->SetColor(SLOT_PROPERTIES[i], slot.m_color);
        }
    }
}

void ThemeManager::ResetSwitchesColors(const std::shared_ptr<Theme>& themeOverride) {
    const std::shared_ptr<Theme>& theme = themeOverride ? themeOverride : m_currentTheme;
    if (theme)
        SetGameElementColors(_switchMaterials, theme->m_switchColors, DEFAULT_NO_SHADOW_BELOW);
}

ThemeManager::MaterialPtr ThemeManager::GetToolMaterial(PlayerAction playerAction) const {
    // An action other than Push or Pull gets the move tool's list; the first material stands for
    // the whole list, and an empty list gives null.
    const Materials& list = playerAction == PlayerAction::Push   ? _pushToolMaterials
                            : playerAction == PlayerAction::Pull ? _pullToolMaterials
                                                                 : _moveToolMaterials;
    return list.empty() ? nullptr : list.front();
}

void ThemeManager::RefreshToolDitherColor(PlayerAction playerAction) {
    if (!m_currentTheme)
        return;
    // An action other than Push or Move takes the pull tool's set. The white slot is read whether
    // or not it is marked as used.
    const Theme::GameElementColors& set =
        playerAction == PlayerAction::Push   ? m_currentTheme->m_pushToolColors
        : playerAction == PlayerAction::Move ? m_currentTheme->m_moveToolColors
                                             : m_currentTheme->m_pullToolColors;
    SetColor(_toolDitherOverlayMaterial, DITHER_COLOR, set.m_white.m_color);
}

void ThemeManager::RefreshVisuals(const std::shared_ptr<Theme>& themeOverride) {
    // A shared pointer of its own, so the theme outlives the call even if a listener replaces the
    // current one.
    const std::shared_ptr<Theme> applied = themeOverride ? themeOverride : m_currentTheme;
    if (!applied)
        return;
    ApplyToMaterials(*applied);

    // Rich text reads the current theme, not the override.
    if (LocalizationManager* localization = LocalizationManager::Instance;
        localization != nullptr && m_currentTheme)
        localization->RefreshColorsHex(m_currentTheme->UiContentColorWithTint(),
                                       m_currentTheme->UiAccentColorWithTint());

    // The listeners read m_currentTheme: during the event it is the override.
    std::shared_ptr<Theme> remembered = m_currentTheme;
    if (themeOverride)
        m_currentTheme = themeOverride;
    // The destructor puts the remembered theme back even when a listener throws. It does so
    // without an override too, so a listener that assigns m_currentTheme during the event loses
    // that assignment on return.
    struct Restore {
        ThemeManager& manager;
        std::shared_ptr<Theme>& remembered;
        ~Restore() { manager.m_currentTheme = std::move(remembered); }
    } restore{*this, remembered};
    OnThemeChanged.Invoke();
}

// The theme is not const because FollowSharedSlots changes it part way through. Some materials get
// a set first and single properties after it, so the order of those calls matters.
void ThemeManager::ApplyToMaterials(Theme& t) {
    const Color tint = t.m_uiTintColor;

    // The interface: fonts, icons, stars.
    SetColors(_normalFontsMaterials, OUTLINE_COLOR, t.m_uiOutlineColor * tint);
    SetColors(_accentFontMaterials, FACE_COLOR, t.m_uiAccentColor * tint);
    SetColors(_accentFontMaterials, OUTLINE_COLOR, t.m_uiOutlineColor * tint);
    SetColors(_starActiveFontMaterials, FACE_COLOR, t.m_uiStarActiveColor * tint);
    SetColors(_starActiveFontMaterials, OUTLINE_COLOR, t.m_uiOutlineColor * tint);
    SetColor(_iconsFontMaterials, FACE_COLOR, t.m_uiContentColor * tint);
    SetColor(_iconsFontMaterials, OUTLINE_COLOR, t.m_uiOutlineColor * tint);
    SetColors(_starActiveMaterials, "White", t.m_uiStarActiveColor * tint);
    SetColor(_starInactiveMaterial, "White", t.m_uiStarInactiveColor * tint);

    // The environment.
    SetColor(_ambientParticlesMaterial, BASE_COLOR, t.m_ambientParticlesColor);
    SetColors(_backgroundMaterials, TOP_COLOR, t.m_backgroundTopColor);
    SetColors(_backgroundMaterials, BOTTOM_COLOR, t.m_backgroundBottomColor);
    SetColor(_editorGridMaterial, COLOR_TINT, t.m_editorGridColor);
    SetColor(_themeEditorGridMaterial, COLOR_TINT, t.m_editorGridColor);

    // The board.
    SetGameElementColors(_blockersMaterials, t.m_blockerColors, DEFAULT_NO_SHADOW_BELOW);
    SetGameElementColors(_colorerMaterials, t.m_colorerColors, DEFAULT_NO_SHADOW_BELOW);
    // Brightened on purpose: the paint glows above the objective colours, even
    // past 1.
    static constexpr const char* COLORER_PAINT[4] = {"Yellow", "Magenta", "Red", "Cyan"};
    // Runs after the colorer set, whose yellow, magenta, red and cyan slots would otherwise
    // overwrite the paint. Objective n goes to entry n - 1, and a channel of 0.8 becomes 1.08.
    for (int n = 1; n <= 4; ++n)
        SetColors(_colorerMaterials, COLORER_PAINT[n - 1],
                  t.GetObjectiveColor(static_cast<ObjectiveType>(n)) * 1.35f);
    SetGameElementColors(_conveyorBeltMaterials, t.m_conveyorBeltColors, DEFAULT_NO_SHADOW_BELOW);
    SetGameElementColors(_crateMaterials, t.m_crateColors, DEFAULT_NO_SHADOW_BELOW);
    for (std::size_t j = 0; j < _objectiveMaterials.size(); ++j) {
        // The four objective colours repeat along the list: index 0 takes objective 1, index 3
        // takes 4 and index 4 takes 1 again.
        const Color own = t.GetObjectiveColor(static_cast<ObjectiveType>(j % 4 + 1));
        SetColor(_objectiveMaterials[j], "White", own);
        SetColor(_objectiveMaterials[j], "Yellow", t.GetObjectiveColor(ObjectiveType::None));
        // The colorer's list is matched by index and may be shorter; entries beyond the length of
        // _objectiveMaterials are not reached.
        if (j < _objectiveForColorerMaterials.size()) {
            SetColor(_objectiveForColorerMaterials[j], "White", own);
            SetColor(_objectiveForColorerMaterials[j], "Yellow", t.m_colorerColors.m_white.m_color);
        }
    }
    SetColor(_objectiveMaterialForEditorImage, "White", t.GetObjectiveColor(ObjectiveType::Objective1));
    SetColor(_objectiveMaterialForEditorImage, "Yellow", t.GetObjectiveColor(ObjectiveType::None));
    SetGameElementColors(_objectiveBottomMaterials, t.m_objectiveBottomColors, DEFAULT_NO_SHADOW_BELOW);
    SetGameElementColors(_playerMaterials, t.m_playerColors, DEFAULT_NO_SHADOW_BELOW);
    const Color w = t.m_playerColors.m_white.m_color;
    // Moves the player's white 60% of the way to pure white, so 0.5 becomes 0.8. It must come
    // after the player set, which may write Cyan itself.
    SetColors(_playerMaterials, "Cyan", w + (Color{1, 1, 1, 1} - w) * 0.6f);
    SetGameElementColors(_switchMaterials, t.m_switchColors, DEFAULT_NO_SHADOW_BELOW);
    SetGameElementColors(_teleporterBaseMaterials, t.m_teleporterBaseColors, DEFAULT_NO_SHADOW_BELOW);
    const Color baseTint = t.m_teleporterBaseColors.m_tint.m_color;
    // The index is used as the TeleporterType, so the list has to be in the enum's order. The
    // base's tint colours both main colours but not the shine.
    for (std::size_t k = 0; k < _teleportersMaterials.size(); ++k) {
        const Theme::TeleporterColors c = t.GetTeleporterColor(static_cast<TeleporterType>(k));
        SetColor(_teleportersMaterials[k], COLOR1, c.m_color1 * baseTint);
        SetColor(_teleportersMaterials[k], COLOR2, c.m_color2 * baseTint);
        SetColor(_teleportersMaterials[k], SHINE_COLOR, c.m_shineColor);
    }
    SetGameElementColors(_tileMaterials, t.m_tileColors, TILES_NO_SHADOW_BELOW);
    // Has to come before the tile-hole, push and pull sets are written, or the materials would
    // show their values from before the copy.
    FollowSharedSlots(t);
    SetGameElementColors(_tileHoleMaterials, t.m_tileHoleColors, DEFAULT_NO_SHADOW_BELOW);
    SetGameElementColors(_moveToolMaterials, t.m_moveToolColors, DEFAULT_NO_SHADOW_BELOW);
    SetGameElementColors(_pushToolMaterials, t.m_pushToolColors, DEFAULT_NO_SHADOW_BELOW);
    SetGameElementColors(_pullToolMaterials, t.m_pullToolColors, DEFAULT_NO_SHADOW_BELOW);
}

}  // namespace sw
