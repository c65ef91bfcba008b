/*
 * Runs the theme editor's scene: a tap on the board or a call to EditUIColors chooses what to
 * edit, and the colour picker's changes show at once. The choice sets _elementsType, switches the
 * interface context and fills the colour buttons from a ThemeModifier. ColorButtonClicked then
 * makes one button active, and picker events act on that button until confirm or cancel clears it.
 * Edits go through the modifiers' setters, followed by RefreshVisuals. Camera glides share one
 * sequence, so a new one replaces the last, and Exit packs the current theme into its record.
 */
#include "themes/theme_edition_manager.h"

#include <cmath>

#include "audio/sound_manager.h"
#include "platform/engine/display.h"
#include "platform/engine/ease.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/event_system.h"
#include "puzzle/string_zipper.h"
#include "themes/theme_color_button.h"
#include "themes/theme_listeners.h"
#include "themes/theme_manager.h"
#include "themes/theme_scene_focus_area.h"
#include "themes/theme_serializer.h"
#include "ui/ui_contexts_manager.h"

namespace sw {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Sets Instance, through which ThemeColorButton::OnClick reaches the editor. The picker
// subscriptions carry this object as their owner, so that OnDestroy can remove them.
void ThemeEditionManager::Awake() {
    Instance = this;
    // The board plane through the origin, facing up: touches become board points on it.
    _puzzlePlane = engine::Plane({0, 1, 0}, {0, 0, 0});
    if (_colorPicker != nullptr) {
        _colorPicker->onColorChanged.Subscribe([this](Color c) { OnColorModified(c); }, this);
        _colorPicker->onConfirm.Subscribe([this](Color) { ColorSelectionApplied(); }, this);
        _colorPicker->onCancel.Subscribe([this] { ColorSelectionCanceled(); }, this);
    }
}

// The subscribed lambdas hold a raw pointer to this object, so they must be gone before it is, and
// the camera glide is ended along with them.
void ThemeEditionManager::OnDestroy() {
    if (_colorPicker != nullptr) {
        _colorPicker->onColorChanged.UnsubscribeOwner(this);
        _colorPicker->onConfirm.UnsubscribeOwner(this);
        _colorPicker->onCancel.UnsubscribeOwner(this);
    }
    _cameraMovementSequence.Kill();
    // Cleared only while it still points here, so that an editor that has since taken over the
    // slot keeps it.
    if (Instance == this)
        Instance = nullptr;
}

void ThemeEditionManager::Start() {
    // The intro: the camera comes back from where the browser's camera stands.
    if (_cameraTransform != nullptr && _cameraForSelectionTransform != nullptr) {
        // The camera's own pose is read first, because the next lines overwrite it and the intro
        // has to end there.
        const Vector3 position = _cameraTransform->Position();
        const engine::Quaternion rotation = _cameraTransform->Rotation();
        _cameraTransform->SetPosition(_cameraForSelectionTransform->Position());
        _cameraTransform->SetRotation(_cameraForSelectionTransform->Rotation());
        MoveCamera(position, rotation, CAMERA_SECONDS, true);
    }
    // The screen's builder placed the views for the screen as it is now.
    _cameraTarget = _cameraInitialPositionTransform;
    // Recording the size keeps the first Update from calling Reframe, which would end the intro at
    // once.
    _framedWidth = engine::Display::Width();
    _framedHeight = engine::Display::Height();
    Play(_enteredEditionSound);
    // The scene's effects start under way, not empty.
    for (engine::ParticleSystem* particles : _particleSystems)
        if (particles != nullptr)
            particles->Simulate(0.5f);
    // Both groups are made once here and reused each time the environment or the interface is
    // opened.
    _uiColorsThemeModifier = ThemeModifier::InterfaceGroup();
    _environmentColorsThemeModifier = ThemeModifier::EnvironmentGroup();
    ChangeContext(_mainUIContext);
}

// Reframing comes before the tap is read, so the ray of a tap in the same frame is cast from the
// camera's new pose.
void ThemeEditionManager::Update(float) {
    if (_framedWidth != engine::Display::Width() || _framedHeight != engine::Display::Height())
        Reframe();
    if (!engine::Input::PointerDown())
        return;
    const Vector2 p = engine::Input::PointerPosition();
    // A press that belongs to the interface stops here; otherwise pressing a button would also
    // select the board behind it.
    if (ui::EventSystem::HasFocusedElement() || ui::EventSystem::IsPointerOverUi(p))
        return;
    SelectAt(p);
}

// Returns true when something was selected, the environment included. It returns false outside the
// main context, without a camera, or when the ray misses the board plane.
bool ThemeEditionManager::SelectAt(Vector2 screenPoint) {
    if (!IsInMainContext() || _camera == nullptr)
        return false;
    const engine::Ray ray = _camera->ScreenPointToRay(screenPoint);
    float enter = 0;
    if (!_puzzlePlane.Raycast(ray, enter))
        return false;
    const Vector3 hit = ray.GetPoint(enter);
    // The first area containing the point wins, so the list order decides where areas overlap.
    for (ThemeSceneFocusArea* area : _themeSceneFocusAreas) {
        if (area == nullptr || !area->IsInArea(hit))
            continue;
        // Remembered for ColorButtonClicked, which picks the matching colour selection context
        // from it.
        _elementsType = ElementsType::Gameplay;
        ChangeContext(_themeGameplayColorsFocusContext);
        RefreshThemeModifierUI(area->GetThemeModifier());
        FocusCameraOn(area, false);
        return true;
    }
    // A point on the plane but in no area means the environment.
    _elementsType = ElementsType::Environment;
    ChangeContext(_themeEnvironmentColorsFocusContext);
    RefreshThemeModifierUI(_environmentColorsThemeModifier);
    // With no area and false this moves and hides nothing and just plays the two sounds; the glide
    // is started separately below.
    FocusCameraOn(nullptr, false);
    if (_environmentFocusPositionTransform != nullptr)
        FocusCameraOnTransform(*_environmentFocusPositionTransform, false);
    return true;
}

// Works from the main context only. Passing no area and true hides every focus area, and the
// camera gets no new target.
void ThemeEditionManager::EditUIColors() {
    if (!IsInMainContext())
        return;
    _elementsType = ElementsType::UI;
    ChangeContext(_themeUIColorsFocusContext);
    RefreshThemeModifierUI(_uiColorsThemeModifier);
    FocusCameraOn(nullptr, true);
}

// The remembered modifier is the one SetNoSelfShadow and OffsetHue later act on. Buttons pair with
// entries by index: with three entries and five buttons, buttons 0 to 2 show and 3 and 4 are
// switched off. Entries beyond the last button get none.
void ThemeEditionManager::RefreshThemeModifierUI(const ThemeModifier& themeModifier) {
    _activeThemeModifier = themeModifier;
    const bool hasSelfShadow = themeModifier.m_noSelfShadowModifier.has_value();
    if (_selfShadowPanel != nullptr)
        _selfShadowPanel->SetActive(hasSelfShadow);
    if (hasSelfShadow && themeModifier.m_noSelfShadowModifier->m_getValue)
        RefreshSelfShadowButtons(themeModifier.m_noSelfShadowModifier->m_getValue());
    const std::size_t count = themeModifier.m_colorModifiers.size();
    for (std::size_t i = 0; i < _themeColorButtons.size(); ++i) {
        ThemeColorButton* button = _themeColorButtons[i];
        if (button == nullptr)
            continue;
        button->GetGameObject().SetActive(i < count);
        if (i < count)
            button->SetColorModifier(themeModifier.m_colorModifiers[i]);
    }
    if (_huePanel != nullptr)
        _huePanel->SetActive(count > 1);
}

// The flag is negative, so true accents the off button and false the on button.
void ThemeEditionManager::RefreshSelfShadowButtons(bool noSelfShadow) {
    using C = ThemeUiElement::ThemeColor;
    if (_selfShadowOnBackground != nullptr)
        _selfShadowOnBackground->SetThemeColor(noSelfShadow ? C::Button : C::Accent, false, 1);
    if (_selfShadowOffBackground != nullptr)
        _selfShadowOffBackground->SetThemeColor(noSelfShadow ? C::Accent : C::Button, false, 1);
}

// Does nothing unless the active modifier has a self-shadow entry. The value is set before
// RefreshVisuals so that the refresh can show it.
void ThemeEditionManager::SetNoSelfShadow(bool noSelfShadow) {
    if (!_activeThemeModifier || !_activeThemeModifier->m_noSelfShadowModifier)
        return;
    _activeThemeModifier->m_noSelfShadowModifier->m_setValue(noSelfShadow);
    if (ThemeManager::Instance != nullptr)
        ThemeManager::Instance->RefreshVisuals(nullptr);
    RefreshSelfShadowButtons(noSelfShadow);
}

// Given an area, glides to it and hides the others, whatever the flag says. Given none, the flag
// decides whether all areas hide or all stay. The sounds play in each case.
void ThemeEditionManager::FocusCameraOn(ThemeSceneFocusArea* focused, bool hideAllFocusAreas) {
    const Vector3 focusPoint = focused != nullptr ? focused->GetObjectsInitialPosition() : Vector3(0.0f);
    for (ThemeSceneFocusArea* area : _themeSceneFocusAreas) {
        if (area == nullptr)
            continue;
        if (area == focused)
            FocusCameraOnTransform(area->GetTransform(), false);
        else if (focused != nullptr || hideAllFocusAreas)
            area->Hide(focusPoint);
    }
    if (ThemeEditionSounds::Instance != nullptr) {
        Play(ThemeEditionSounds::Instance->m_click);
        Play(ThemeEditionSounds::Instance->m_zoom);
    }
}

void ThemeEditionManager::FocusCameraOnTransform(const engine::Transform& target, bool showAllFocusAreas) {
    _cameraMovementSequence.Kill();
    if (showAllFocusAreas)
        for (ThemeSceneFocusArea* area : _themeSceneFocusAreas)
            if (area != nullptr)
                area->Show();
    // Kept as a pointer, so the transform must outlive its time as the target. In return, Reframe
    // and FrameViewsAgain read its pose as it stands after _frameViews has run.
    _cameraTarget = &target;
    MoveCamera(target.Position(), target.Rotation(), CAMERA_SECONDS, false);
}

// The new size is stored first, so one change of size reframes once.
void ThemeEditionManager::Reframe() {
    _framedWidth = engine::Display::Width();
    _framedHeight = engine::Display::Height();
    if (_frameViews)
        _frameViews();
    if (_cameraTransform == nullptr || _cameraTarget == nullptr)
        return;
    // A glide under way ends where it was going (the intro's end still tells
    // the tutorials), and the camera stands in the new framing at once.
    _cameraMovementSequence.Complete(true);
    _cameraMovementSequence.Kill();
    // Set after the glide is completed, since its end pose was taken before the views were framed
    // again.
    _cameraTransform->SetPosition(_cameraTarget->Position());
    _cameraTransform->SetRotation(_cameraTarget->Rotation());
}

// Unlike Reframe, this glides to the target's new pose instead of jumping, and leaves the recorded
// screen size alone.
void ThemeEditionManager::FrameViewsAgain() {
    if (_frameViews)
        _frameViews();
    if (_cameraTarget != nullptr)
        MoveCamera(_cameraTarget->Position(), _cameraTarget->Rotation(), CAMERA_SECONDS, false);
}

// Join runs the turn alongside the move, so the glide lasts the given seconds rather than twice
// that. Only the intro raises OnIntroFinished on completion.
void ThemeEditionManager::MoveCamera(Vector3 position, engine::Quaternion rotation, float seconds,
                                     bool intro) {
    if (_cameraTransform == nullptr)
        return;
    const engine::Ease ease = intro ? engine::Ease::InOutSine : engine::Ease::OutQuad;
    // A sequence made through the tween manager: a bare handle animates nothing.
    _cameraMovementSequence.Kill();
    engine::Sequence sequence = engine::NewSequence();
    sequence.Append(engine::DOMove(*_cameraTransform, position, seconds).SetEase(ease));
    sequence.Join(engine::DORotateQuaternion(*_cameraTransform, rotation, seconds).SetEase(ease));
    if (intro)
        sequence.OnComplete([] { OnIntroFinished.Invoke(); });
    _cameraMovementSequence = sequence;
}

// Brings back the hidden areas and returns the camera to its starting view; the interface context
// is left as it is.
void ThemeEditionManager::ResetCamera() {
    if (_cameraInitialPositionTransform != nullptr)
        FocusCameraOnTransform(*_cameraInitialPositionTransform, true);
    if (ThemeEditionSounds::Instance != nullptr)
        Play(ThemeEditionSounds::Instance->m_zoom);
}

// _elementsType comes from the last selection, so the picker opens in the context belonging to
// what is being edited.
void ThemeEditionManager::ColorButtonClicked(ThemeColorButton& button) {
    switch (_elementsType) {
        case ElementsType::Environment:
            ChangeContext(_themeEnvironmentColorSelectionContext);
            break;
        case ElementsType::UI:
            ChangeContext(_themeUIColorSelectionContext);
            break;
        case ElementsType::Gameplay:
            ChangeContext(_themeGameplayColorSelectionContext);
            break;
    }
    // The initial colour before the button counts as active: setting it is no change.
    _activeColorButton = nullptr;
    if (_colorPicker != nullptr)
        _colorPicker->SetColor(button.GetColor());
    _activeColorButton = &button;
}

// Writes the colour being tried through the entry's setter but leaves the button's own colour
// alone, which is what cancelling goes back to.
void ThemeEditionManager::OnColorModified(Color newColor) {
    if (_activeColorButton == nullptr)
        return;
    const ColorModifier& entry = _activeColorButton->GetColorModifier();
    if (entry.m_setValue)
        entry.m_setValue(newColor);
    if (ThemeManager::Instance != nullptr)
        ThemeManager::Instance->RefreshVisuals(nullptr);
}

// The setter already received the colour while it was being tried, so only the swatch has to catch
// up. Clearing the active button makes later picker events do nothing.
void ThemeEditionManager::ColorSelectionApplied() {
    if (_activeColorButton != nullptr && _colorPicker != nullptr)
        _activeColorButton->SetColor(_colorPicker->GetColor());
    _activeColorButton = nullptr;
}

// Puts the last committed colour back by the same path as an edit: a red swatch with blue being
// tried returns to red. This must come before the button is cleared, as OnColorModified ignores
// calls without one.
void ThemeEditionManager::ColorSelectionCanceled() {
    if (_activeColorButton != nullptr)
        OnColorModified(_activeColorButton->GetColor());
    _activeColorButton = nullptr;
}

// Shifts each entry from its present value, so repeated calls add up. The swatches change as well,
// so the shifted colours count as committed and a later cancel returns to them.
void ThemeEditionManager::OffsetHue(float offset) {
    if (!_activeThemeModifier)
        return;
    const std::vector<ColorModifier>& entries = _activeThemeModifier->m_colorModifiers;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ColorModifier& entry = entries[i];
        if (!entry.m_getValue || !entry.m_setValue)
            continue;
        ui::Hsv hsv = ui::RgbToHsv(entry.m_getValue());
        hsv.h += offset;
        // Wraps the hue into 0..1: 0.9 + 0.2 gives 1.1 and becomes 0.1, while 0.1 - 0.2 gives
        // -0.1, whose floor is -1, and becomes 0.9.
        hsv.h -= std::floor(hsv.h);
        const Color color = ui::HsvToRgb(hsv, 1.0f);
        // An entry without a button is still shifted in the theme.
        if (i < _themeColorButtons.size() && _themeColorButtons[i] != nullptr)
            _themeColorButtons[i]->SetColor(color);
        entry.m_setValue(color);
    }
    if (ThemeManager::Instance != nullptr)
        ThemeManager::Instance->RefreshVisuals(nullptr);
}

// Takes effect once. _exited is set only after the record and the current theme are known to
// exist, so a call that came too early can be repeated.
void ThemeEditionManager::Exit() {
    if (_exited)
        return;
    ThemeManager* themes = ThemeManager::Instance;
    if (_themeData == nullptr || themes == nullptr || themes->m_currentTheme == nullptr)
        return;
    _exited = true;
    _themeData->m_jsonZipped =
        StringZipper::ZipString(ThemeSerializer::GetShortSerialization(*themes->m_currentTheme));
    // Saving must follow the packing above, or the stored record would hold the earlier string.
    if (_saveCreatedThemes)
        _saveCreatedThemes();
    if (_setLastValidThemeData)
        _setLastValidThemeData(_themeData);
    themes->SetAppliedThemeData(_themeData);
    if (_returnToSelection)
        _returnToSelection();
}

// Without a manager the context is kept here, so that IsInMainContext can still answer and taps
// still select.
void ThemeEditionManager::ChangeContext(const UIContext* context) {
    if (_uiContextsManager != nullptr)
        _uiContextsManager->ChangeContext(context);
    else
        _currentContextWithoutManager = context;
}

bool ThemeEditionManager::IsInMainContext() const {
    const UIContext* current = _uiContextsManager != nullptr ? _uiContextsManager->GetCurrentContext()
                                                             : _currentContextWithoutManager;
    return current == _mainUIContext;
}

// An empty name means no sound is assigned and is skipped.
void ThemeEditionManager::Play(const std::string& sound) {
    if (!sound.empty())
        SoundManager::Play(sound);
}

}  // namespace sw
