#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/tween.h"
#include "themes/theme_data.h"
#include "themes/theme_modifier.h"

namespace sw::engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace sw::engine

namespace sw::ui {
class ColorPicker;
}

namespace sw {

class ThemeColorButton;
class ThemeSceneFocusArea;
class ThemeUiElement;
class UIContextsManager;
struct UIContext;

// The two sounds of a camera focus on the theme editor's screen.
class ThemeEditionSounds : public engine::ComponentT<ThemeEditionSounds> {
public:
    static inline thread_local ThemeEditionSounds* Instance = nullptr;
    std::string m_click = "UIPositive";
    std::string m_zoom = "PopupOpen";
    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this)
            Instance = nullptr;
    }
};

// The theme editor: the player touches an area of the model scene to edit
// that kind of element's colours, the background for the environment's, or
// a button for the interface's; each colour is picked with the colour picker
// and shown at once, since every change goes straight into ThemeManager's
// current theme (the browser's private copy, never a stored or cached theme).
// There is no undo beyond cancelling one pick, and leaving is saving.
//
// The screen's builder wires the parts and the three ways out to the layers
// above (saving the created-themes file, the applied theme, the next screen).
class ThemeEditionManager : public engine::ComponentT<ThemeEditionManager> {
public:
    enum class ElementsType : int { Gameplay = 0, UI = 1, Environment = 2 };

    static constexpr float CAMERA_SECONDS = 0.5f;
    static constexpr float HUE_STEP = 0.05f;

    static inline thread_local ThemeEditionManager* Instance = nullptr;
    // Raised when the camera's intro has arrived (the tutorials wait for it).
    static inline thread_local engine::Event<> OnIntroFinished;

    // Scene: the areas in hit-test order, the camera and its placements.
    std::vector<ThemeSceneFocusArea*> _themeSceneFocusAreas;
    engine::Transform* _cameraInitialPositionTransform = nullptr;
    engine::Transform* _environmentFocusPositionTransform = nullptr;
    engine::Transform* _cameraForSelectionTransform = nullptr;
    engine::Transform* _cameraTransform = nullptr;
    engine::Camera* _camera = nullptr;
    std::vector<engine::ParticleSystem*> _particleSystems;
    // Places the camera's views (the overview, each area's, the browser's)
    // for the screen as it is now; the screen's builder knows how. Unset, a
    // resized screen keeps them.
    std::function<void()> _frameViews;
    std::string _enteredEditionSound = "EditPuzzle";

    // Screen contexts.
    UIContextsManager* _uiContextsManager = nullptr;
    const UIContext* _mainUIContext = nullptr;
    const UIContext* _themeGameplayColorsFocusContext = nullptr;
    const UIContext* _themeUIColorsFocusContext = nullptr;
    const UIContext* _themeEnvironmentColorsFocusContext = nullptr;
    const UIContext* _themeGameplayColorSelectionContext = nullptr;
    const UIContext* _themeUIColorSelectionContext = nullptr;
    const UIContext* _themeEnvironmentColorSelectionContext = nullptr;

    // Controls.
    engine::GameObject* _selfShadowPanel = nullptr;
    ThemeUiElement* _selfShadowOnBackground = nullptr;
    ThemeUiElement* _selfShadowOffBackground = nullptr;
    std::vector<ThemeColorButton*> _themeColorButtons;
    engine::GameObject* _huePanel = nullptr;
    ui::ColorPicker* _colorPicker = nullptr;

    // The record being edited and what leaving does with it.
    std::shared_ptr<ThemeData> _themeData;
    std::function<void()> _saveCreatedThemes;
    std::function<void(std::shared_ptr<ThemeData>)> _setLastValidThemeData;
    std::function<void()> _returnToSelection;

    void Awake() override;
    void Start() override;
    void Update(float deltaTime) override;
    void OnDestroy() override;

    // The control actions.
    void EditUIColors();
    void ResetCamera();
    void SetNoSelfShadow(bool noSelfShadow);
    void ColorButtonClicked(ThemeColorButton& themeColorButton);
    void OnColorModified(engine::Color newColor);
    void ColorSelectionApplied();
    void ColorSelectionCanceled();
    void HueToTheRight() { OffsetHue(HUE_STEP); }
    void HueToTheLeft() { OffsetHue(-HUE_STEP); }
    void Exit();

    // A press on the scene at a screen point (what Update does with a new
    // press): an area's group, or the environment's off the areas. False
    // when it does nothing (not in the main context, off the board plane).
    bool SelectAt(engine::Vector2 screenPoint);

    void RefreshThemeModifierUI(const ThemeModifier& themeModifier);
    void FocusCameraOn(ThemeSceneFocusArea* area, bool hideAllFocusAreas);
    void FocusCameraOnTransform(const engine::Transform& target, bool showAllFocusAreas);
    void OffsetHue(float offset);

    ElementsType GetElementsType() const { return _elementsType; }
    const ThemeModifier* GetActiveThemeModifier() const {
        return _activeThemeModifier ? &*_activeThemeModifier : nullptr;
    }
    ThemeColorButton* GetActiveColorButton() const { return _activeColorButton; }
    const engine::Tween& CameraMovement() const { return _cameraMovementSequence; }
    // The views placed again for the screen as it is now (something beside
    // the scene changed: a bubble came or went), and the camera glides to
    // where it stands or was going in the new framing.
    void FrameViewsAgain();

private:
    void ChangeContext(const UIContext* context);
    bool IsInMainContext() const;
    void RefreshSelfShadowButtons(bool noSelfShadow);
    void MoveCamera(engine::Vector3 position, engine::Quaternion rotation, float seconds, bool intro);
    // The views placed again for a resized screen, the camera on its own.
    void Reframe();
    static void Play(const std::string& sound);

    engine::Plane _puzzlePlane;
    ThemeModifier _uiColorsThemeModifier;
    ThemeModifier _environmentColorsThemeModifier;
    std::optional<ThemeModifier> _activeThemeModifier;
    ThemeColorButton* _activeColorButton = nullptr;
    ElementsType _elementsType = ElementsType::Gameplay;
    engine::Tween _cameraMovementSequence;
    // Where the camera stands, or is on its way to: a resized screen puts it
    // there again at once, framed anew.
    const engine::Transform* _cameraTarget = nullptr;
    // The screen's size the views were last placed for.
    int _framedWidth = 0, _framedHeight = 0;
    bool _exited = false;
    // The context when the screen has no contexts manager (tests of the logic alone).
    const UIContext* _currentContextWithoutManager = nullptr;
};

}  // namespace sw
