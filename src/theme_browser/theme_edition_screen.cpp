#include <algorithm>
#include <string>

#include "data/player_data_manager.h"
#include "data/scene_loader.h"
#include "localization/localization_manager.h"
#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_builder.h"
#include "theme_browser/theme_model_scene.h"
#include "theme_browser/theme_screen_parts.h"
#include "theme_browser/theme_screens.h"
#include "theme_browser/theme_selection_manager.h"
#include "themes/theme_color_button.h"
#include "themes/theme_edition_manager.h"
#include "themes/theme_manager.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorials_data.h"
#include "ui/ui_contexts_hierarchy.h"
#include "ui/ui_contexts_manager.h"

namespace sw {

namespace {

using namespace theme_screen;
using ui::Rt;

// The group's panel along the bottom edge, in canvas units.
constexpr float GROUP_PANEL_GAP = 20.0f;
constexpr float GROUP_PANEL_HEIGHT = 330.0f;
// Between what the camera looks at and a panel or the screen's edge, as a
// fraction of the screen's height.
constexpr float PANEL_GAP = 0.01f;

// Places the scene's views for the screen as it is now: looking at an area or
// at the environment, the group's panel covers the bottom of the screen and
// nothing covers its top.
void FrameViews(const ThemeModelScene& scene) {
    // The panel's canvas units in pixels, as the screen's canvas (a default
    // one) scales them.
    const float w = static_cast<float>(engine::Display::Width()),
                h = static_cast<float>(std::max(engine::Display::Height(), 1));
    const float scale = ui::CanvasScaler{}.ScaleFactor({w, h});
    // A tutorial's bubble stands in a column at the right of a wide screen:
    // while one is shown, the sample board keeps out from under it.
    float right = 1.0f;
    if (TutorialManager::Instance != nullptr && TutorialManager::Instance->IsTextShown())
        if (const float column = TutorialManager::WideColumnFraction(w, h); column > 0.0f)
            right = 1.0f - column - PANEL_GAP;
    scene.FrameViews((GROUP_PANEL_GAP + GROUP_PANEL_HEIGHT) * scale / h + PANEL_GAP, 1.0f - PANEL_GAP, right);
}

// Shows each panel of the editor in its contexts: the main bar with nothing
// selected, the group's row while a group is shown, the picker while a
// colour is picked.
class ThemeEditionPanels : public engine::ComponentT<ThemeEditionPanels> {
public:
    UIContextsManager* contexts = nullptr;
    engine::GameObject* mainBar = nullptr;
    engine::GameObject* groupPanel = nullptr;
    engine::GameObject* pickerLayer = nullptr;
    const UIContext* main = nullptr;
    std::vector<const UIContext*> focus, picking;

    void Start() override {
        contexts->OnContextChanged.Subscribe([this](const UIContext*, const UIContext* now) { Show(now); },
                                             this);
        Show(contexts->GetCurrentContext());
    }
    void OnDestroy() override {
        if (contexts != nullptr)
            contexts->OnContextChanged.UnsubscribeOwner(this);
    }
    void Show(const UIContext* now) {
        const auto in = [now](const std::vector<const UIContext*>& list) {
            return std::find(list.begin(), list.end(), now) != list.end();
        };
        mainBar->SetActive(now == main);
        groupPanel->SetActive(in(focus));
        pickerLayer->SetActive(in(picking));
    }
};

// Puts the theme the browser handed over on the screen once the screen's
// theme manager has started: the browser's private copy, brought exactly to
// the template of a new theme (or to the edited theme). Opened any other
// way, the editor works on a copy of the theme it started with, so a cached
// or stored theme is never written.
class EditedThemeStart : public engine::ComponentT<EditedThemeStart> {
public:
    void Start() override {
        ThemeManager* themes = ThemeManager::Instance;
        if (themes == nullptr)
            return;
        std::shared_ptr<Theme> edited = ThemeSelectionManager::ThemeToEdit;
        if (edited == nullptr && themes->m_currentTheme != nullptr)
            edited = themes->m_currentTheme->GetCopy();
        if (edited == nullptr)
            return;
        if (const std::shared_ptr<const Theme> target = ThemeSelectionManager::ThemeToEditTarget)
            edited->Lerp(*edited, *target, 1.0f, false);
        themes->m_currentTheme = edited;
        ThemeSelectionManager::ThemeToEdit = nullptr;
        ThemeSelectionManager::ThemeToEditTarget = nullptr;
        themes->RefreshVisuals(nullptr);
    }
};

// The editor's opening camera move is where its first-visit tutorial starts;
// the themes library sits beside the tutorials, so the screen passes it on.
// And when a tutorial's bubble comes or goes, the views are framed again
// around it (FrameViews) and the camera glides into the new framing.
class ThemeEditionTutorialEvents : public engine::ComponentT<ThemeEditionTutorialEvents> {
public:
    ThemeEditionManager* editor = nullptr;

    void Awake() override {
        ThemeEditionManager::OnIntroFinished.Subscribe(
            [] { TutorialManager::OnGameEvent(TutorialManager::GameEvent::ThemeEditionIntroFinished, {}); },
            this);
    }
    void Update(float) override {
        const bool shown = TutorialManager::Instance != nullptr && TutorialManager::Instance->IsTextShown();
        if (shown == m_bubbleShown)
            return;
        m_bubbleShown = shown;
        if (editor != nullptr &&
            TutorialManager::WideColumnFraction(static_cast<float>(engine::Display::Width()),
                                                static_cast<float>(engine::Display::Height())) > 0.0f)
            editor->FrameViewsAgain();
    }
    void OnDestroy() override { ThemeEditionManager::OnIntroFinished.UnsubscribeOwner(this); }

private:
    bool m_bubbleShown = false;
};

}  // namespace

void ThemeScreens::BuildThemeEdition() {
    ThemeModelScene scene = ThemeModelScene::Build();
    FrameViews(scene);
    const UIContextsHierarchy& tree = UIContextsHierarchy::Shipped();

    engine::GameObject* managers = engine::CreateGameObject("ThemeEditionManagers");
    managers->SetActive(false);
    managers->AddComponent<EditedThemeStart>();
    auto* contexts = managers->AddComponent<UIContextsManager>();
    managers->AddComponent<ThemeEditionSounds>();
    auto* editor = managers->AddComponent<ThemeEditionManager>();
    editor->_uiContextsManager = contexts;
    editor->_mainUIContext = tree.Find("Theme Edition - Main UI");
    editor->_themeGameplayColorsFocusContext = tree.Find("Theme Edition - Gameplay Colors");
    editor->_themeUIColorsFocusContext = tree.Find("Theme Edition - UI Colors");
    editor->_themeEnvironmentColorsFocusContext = tree.Find("Theme Edition - Environment Colors");
    editor->_themeGameplayColorSelectionContext = tree.Find("Theme Edition - Gameplay Color Selection");
    editor->_themeUIColorSelectionContext = tree.Find("Theme Edition - UI Color Selection");
    editor->_themeEnvironmentColorSelectionContext = tree.Find("Theme Edition - Environment Color Selection");
    contexts->_initialContext = editor->_mainUIContext;
    editor->_themeSceneFocusAreas = scene.areas;
    editor->_camera = scene.camera;
    editor->_cameraTransform = &scene.camera->GetTransform();
    editor->_cameraInitialPositionTransform = scene.overview;
    editor->_environmentFocusPositionTransform = scene.environmentView;
    engine::GameObject* browserView = engine::CreateGameObject("BrowserCameraView");
    browserView->GetTransform().SetPosition(ThemeSelectionManager::CameraPosition());
    browserView->GetTransform().SetRotation(ThemeSelectionManager::CameraRotation());
    editor->_cameraForSelectionTransform = &browserView->GetTransform();
    editor->_frameViews = [scene, browserView] {
        FrameViews(scene);
        browserView->GetTransform().SetPosition(ThemeSelectionManager::CameraPosition());
    };

    // What leaving does: the record, the created-themes file, the browser.
    editor->_themeData = ThemeSelectionManager::CurrentThemeData;
    editor->_saveCreatedThemes = [] {
        if (PlayerDataManager::Instance != nullptr)
            PlayerDataManager::Instance->m_createdThemesData.Save(true);
    };
    editor->_setLastValidThemeData = [](std::shared_ptr<ThemeData> record) {
        ThemeSelectionManager::LastValidThemeData = std::move(record);
    };
    editor->_returnToSelection = [] {
        if (SceneLoader::Instance != nullptr)
            SceneLoader::Instance->LoadScene(SceneLoader::THEME_SELECTION_SCENE);
    };

    ui::Canvas& canvas = ui::CreateCanvas("ThemeEditionUi", 0);
    engine::Transform& root = canvas.GetTransform();

    // Nothing selected: leave, or open the interface colours.
    engine::GameObject& mainBar = Panel(root, "MainBar");
    Rt(mainBar).Stretch({0, 1}, {1, 1});
    Rt(mainBar).pivot = {0.5f, 1};
    Rt(mainBar).sizeDelta = {-40, 150};
    Rt(mainBar).SetAnchoredPosition({0, -20});
    ui::Button& exit = IconButton(mainBar.GetTransform(), "Exit", "ThemeEdition/Exit", TextIcon::Icon::Exit);
    Rt(exit.GetGameObject()).Stretch({0, 0}, {0, 1}, {16, 16}, {0, 16});
    Rt(exit.GetGameObject()).sizeDelta = {120, -32};
    Rt(exit.GetGameObject()).pivot = {0, 0.5f};
    Rt(exit.GetGameObject()).SetAnchoredPosition({16, 0});
    exit.onClick.Subscribe([editor] { editor->Exit(); });
    engine::GameObject& hint = ui::CreateWidget(mainBar.GetTransform(), "Hint");
    Rt(hint).Stretch({0, 0}, {1, 1}, {160, 10}, {380, 10});
    Label(hint, "Theme Edition/Touch an element", 34);
    ui::Button& uiColors = KeyButton(mainBar.GetTransform(), "Interface", "ThemeEdition/UIColors",
                                     "Theme Edition/Interface colours");
    Rt(uiColors.GetGameObject()).Stretch({1, 0}, {1, 1}, {0, 16}, {16, 16});
    Rt(uiColors.GetGameObject()).sizeDelta = {340, -32};
    Rt(uiColors.GetGameObject()).pivot = {1, 0.5f};
    Rt(uiColors.GetGameObject()).SetAnchoredPosition({-16, 0});
    uiColors.onClick.Subscribe([editor] { editor->EditUIColors(); });

    // A group shown: back, the self-shadow switch, the hue steps, the colours.
    engine::GameObject& group = Panel(root, "GroupPanel");
    Rt(group).Stretch({0, 0}, {1, 0});
    Rt(group).pivot = {0.5f, 0};
    Rt(group).sizeDelta = {-40, GROUP_PANEL_HEIGHT};
    Rt(group).SetAnchoredPosition({0, GROUP_PANEL_GAP});
    engine::Transform& g = group.GetTransform();
    ui::Button& back = IconButton(g, "Back", "ThemeEdition/Back", TextIcon::Icon::Cross);
    Rt(back.GetGameObject()).Pin({0, 1}, {16, -16}, {120, 120});
    back.onClick.Subscribe([editor, contexts] {
        contexts->ChangeContext(editor->_mainUIContext);
        editor->ResetCamera();
    });
    engine::GameObject& shadow = ui::CreateWidget(g, "SelfShadow");
    Rt(shadow).Pin({0.5f, 1}, {0, -16}, {260, 120});
    ui::Button& shadowOn =
        IconButton(shadow.GetTransform(), "On", "ThemeEdition/SelfShadowOn", TextIcon::Icon::SelfShadowOn);
    Rt(shadowOn.GetGameObject()).Stretch({0, 0}, {0.5f, 1}, {0, 0}, {6, 0});
    ui::Button& shadowOff =
        IconButton(shadow.GetTransform(), "Off", "ThemeEdition/SelfShadowOff", TextIcon::Icon::SelfShadowOff);
    Rt(shadowOff.GetGameObject()).Stretch({0.5f, 0}, {1, 1}, {6, 0}, {0, 0});
    shadowOn.onClick.Subscribe([editor] { editor->SetNoSelfShadow(false); });
    shadowOff.onClick.Subscribe([editor] { editor->SetNoSelfShadow(true); });
    editor->_selfShadowPanel = &shadow;
    // The "on" background is the switch's state with self-shadow: accent when it is on.
    editor->_selfShadowOnBackground = shadowOn.GetGameObject().GetComponent<ThemeUiElement>();
    editor->_selfShadowOffBackground = shadowOff.GetGameObject().GetComponent<ThemeUiElement>();
    engine::GameObject& hue = ui::CreateWidget(g, "Hue");
    Rt(hue).Pin({1, 1}, {-16, -16}, {260, 120});
    ui::Button& left = IconButton(hue.GetTransform(), "Left", "ThemeEdition/HueLeft", TextIcon::Icon::Reset);
    Rt(left.GetGameObject()).Stretch({0, 0}, {0.5f, 1}, {0, 0}, {6, 0});
    ui::Button& right =
        IconButton(hue.GetTransform(), "Right", "ThemeEdition/HueRight", TextIcon::Icon::Triangle);
    Rt(right.GetGameObject()).Stretch({0.5f, 0}, {1, 1}, {6, 0}, {0, 0});
    left.onClick.Subscribe([editor] { editor->HueToTheLeft(); });
    right.onClick.Subscribe([editor] { editor->HueToTheRight(); });
    editor->_huePanel = &hue;
    engine::GameObject& row = ui::CreateWidget(g, "Colors");
    Rt(row).Stretch({0, 0}, {1, 0}, {16, 0}, {16, 0});
    Rt(row).pivot = {0.5f, 0};
    Rt(row).sizeDelta = {-32, 150};
    Rt(row).SetAnchoredPosition({0, 20});
    constexpr int BUTTONS = 8;
    for (int i = 0; i < BUTTONS; ++i) {
        engine::GameObject& b = ui::CreateWidget(row.GetTransform(), "Color" + std::to_string(i));
        const float w = 1.0f / BUTTONS;
        Rt(b).Stretch({w * i, 0}, {w * (i + 1), 1}, {6, 6}, {6, 6});
        ui::AddImage(b, "Rounded", INK, true);
        Themed(b, ThemeUiElement::ThemeColor::Outline);
        ui::Button* press = b.AddComponent<ui::Button>();
        press->id = "ThemeEdition/Color" + std::to_string(i);
        engine::GameObject& swatch = ui::CreateWidget(b.GetTransform(), "Swatch");
        Rt(swatch).Stretch({0, 0}, {1, 1}, {8, 8}, {8, 8});
        auto* colorButton = b.AddComponent<ThemeColorButton>();
        colorButton->_colorImage = &ui::AddImage(swatch, "Rounded", {1, 1, 1, 1}, true);
        colorButton->_colorImage->raycastTarget = false;
        press->onClick.Subscribe([colorButton] { colorButton->OnClick(); });
        editor->_themeColorButtons.push_back(colorButton);
    }

    // Picking one colour, over everything.
    ui::Canvas& pickerCanvas = ui::CreateCanvas("ThemeEditionPicker", 5);
    engine::GameObject& pickerLayer = ui::CreateWidget(pickerCanvas.GetTransform(), "Layer");
    Rt(pickerLayer).Stretch();
    ui::AddImage(pickerLayer, "White", {0, 0, 0, 0.3f});
    ui::ColorPicker& picker = ui::BuildColorPicker(
        pickerLayer.GetTransform(), "ThemeEdition/Picker",
        {LocalizationManager::Text("Picker/Confirm"), LocalizationManager::Text("Picker/Cancel"),
         LocalizationManager::Text("Picker/Not a colour")});
    // Done or cancelled: back to the group.
    picker.onConfirm.Subscribe([contexts](engine::Color) { contexts->GoToPreviousContext(); });
    picker.onCancel.Subscribe([contexts] { contexts->GoToPreviousContext(); });
    editor->_colorPicker = &picker;

    auto* panels = managers->AddComponent<ThemeEditionPanels>();
    panels->contexts = contexts;
    panels->mainBar = &mainBar;
    panels->groupPanel = &group;
    panels->pickerLayer = &pickerLayer;
    panels->main = editor->_mainUIContext;
    panels->focus = {editor->_themeGameplayColorsFocusContext, editor->_themeUIColorsFocusContext,
                     editor->_themeEnvironmentColorsFocusContext};
    panels->picking = {editor->_themeGameplayColorSelectionContext, editor->_themeUIColorSelectionContext,
                       editor->_themeEnvironmentColorSelectionContext};
    group.SetActive(false);
    pickerLayer.SetActive(false);
    managers->AddComponent<ThemeEditionTutorialEvents>()->editor = editor;
    TutorialManager::Build(TutorialsData::Shipped().ForScreen(SceneLoader::THEME_EDITION_SCENE));
    managers->SetActive(true);
}

}  // namespace sw
